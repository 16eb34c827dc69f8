// Opening the finished report in a text editor.
#pragma once

#include <string>

// The editor for the report, chosen afresh each time from what exists:
// "./<name as found>" when the working directory holds a file named
// "AkelPad.Exe" in any case of letters, else "NotePad.exe" when a program
// of that name is on the search path, else the desktop's own opener.
std::string VIEWER_PROGRAM();

// Starts that editor on "Drevalon.txt" and returns at once. Whether it
// starts is not looked at, and no other editor is tried.
void LOAN_VIEWER();

// What starts the editor: the toolkit's EXECUTE unless another launcher is
// set, as tests do to see a launch without starting anything. nullptr
// restores EXECUTE.
using ViewerLauncher = void (*)(const std::string& program, const std::string& report);
void setViewerLauncher(ViewerLauncher launcher);
