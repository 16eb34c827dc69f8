// The record that the handlers share for the whole run: the loan as the
// Calculate command took it, and the counters and totals of the schedule.
#pragma once

#include <cstdint>
#include <functional>

#include "numbers.h"

namespace drevalon {

struct LoanState {
    Number TINT;              // total interest of the rows written so far
    Number TPAY;              // total of the payments of the rows written so far
    std::int64_t K = 0;       // payment number; after a row, that row's number
    Number KK;                // elapsed years, K / 12
    Number LOAN;              // amount, then the balance at the start of the month
    Number RATE;              // yearly rate in percent, never rounded
    Number PMT;               // monthly payment, replaced by the final payment
    std::int64_t KYEAR = 0;   // calendar year of the row being written
    std::int64_t MNTH = 0;    // calendar month (1 to 12) of the row being written
    std::int64_t LCOUNT = 0;  // regular rows since the last separator line
    Number LMONTH;            // month limit; 700 when it was 0
};

// Sets every field to its start value.
void LOAN_VAR(LoanState& state);

// The zero values that every request starts its totals and counters from.
void restartCounters(LoanState& state);

// The numeric inputs of a request.
enum class Input { Amount, Rate, Payment, MonthLimit };

// An amount or a payment not above zero, or a negative rate, rejects the
// request. The inputs are read in that order, each only when the ones
// before it passed. An input that reads as infinity is above zero.
bool passesFirstCheck(const std::function<Number(Input)>& read);

// The first year a loan date may fall in.
inline constexpr std::int64_t kEarliestLoanYear = 1900;

// A loan date before that year or a negative month limit ends the program.
bool passesSecondCheck(const LoanState& state);

// An amount, rate or payment that reads as infinity (a value above about
// 1.8e308) passes both checks, but no schedule can be worked out from it:
// its interest would be infinite or NaN, and the report would look complete
// and be wrong. Such a loan is refused after the second check, before any
// arithmetic.
bool loanIsFinite(const LoanState& state);

}  // namespace drevalon
