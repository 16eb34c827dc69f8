// Opening the finished report in a text editor.
#pragma once

void LOAN_VIEWER();
