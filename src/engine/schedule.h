// The month-by-month repayment schedule, written into the open report as it
// is worked out.
#pragma once

#include "loan_state.h"
#include "numbers.h"

namespace drevalon {

// The first regular month that would carry this payment number ends the
// program instead: the report is closed at row 601 without totals.
inline constexpr std::int64_t kGuardPayment = 602;

// Works out and writes the rows, from the opening balance, into the open
// report; leaves the counters and totals for the totals block. At the guard
// it closes the report and ends the program.
void runSchedule(LoanState& state, Number balance);

}  // namespace drevalon
