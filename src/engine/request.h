// The road of one Calculate request, from the inputs as the window shows
// them to the closed report. The window layer reads the inputs and the loan
// date for it; what the window then does (reset its inputs, end the
// program, open the report) follows from the outcome.
#pragma once

#include <cstdint>
#include <functional>

#include "loan_state.h"
#include "numbers.h"

namespace drevalon {

// A month limit of 0 (or none typed) means this many months.
inline constexpr std::int64_t kDefaultMonthLimit = 700;

struct LoanDate {
    std::int64_t year = 0;
    std::int64_t month = 0;  // 1 to 12
};

struct RequestInputs {
    // The value that an input shows at the moment it is asked for.
    std::function<Number(Input)> read;
    // The year and month of the loan date shown at the moment it is asked for.
    std::function<LoanDate()> loanDate;
};

enum class RequestOutcome {
    Rejected,           // the first check failed, or the loan is not finite: nothing was written
    FailedSecondCheck,  // the loan date or the month limit: the program ends, no file touched
    Reported,           // the report is written and closed
};

// In this order: the first check (reads stop at the first failing input);
// amount, rate, payment and month limit into the loan state; the loan
// date; the counters and totals back to zero; the second check; the
// refusal of a loan that is not finite; the report. A loan still unpaid at
// the guard ends the program inside.
RequestOutcome calculateRequest(LoanState& state, const RequestInputs& inputs);

}  // namespace drevalon
