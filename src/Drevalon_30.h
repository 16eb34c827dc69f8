// The program's routines and the loan state they share. main.cpp starts
// MAIN; the tests drive the rest through the window.
#pragma once

#include "loan_state.h"

extern drevalon::LoanState loanState;

void MAIN();
void LOAN_WIN1();
void LOAN_KEYS();
void LOAN_FIELDS();
void LOAN_BUTTONS();
void LOAN_SET();
void LOAN_CLEAR();
void CALC_DATE();
void LOAN_GOOD();
