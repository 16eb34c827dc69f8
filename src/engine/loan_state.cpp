#include "loan_state.h"

#include <cmath>

namespace drevalon {

void LOAN_VAR(LoanState& state) {
    restartCounters(state);
    state.LOAN = Number::real(0.0, 2);
    state.RATE = Number::real(0.0, 3);
    state.PMT = Number::real(0.0, 2);
    state.KYEAR = 0;
    state.MNTH = 0;
    state.LMONTH = 0;
}

void restartCounters(LoanState& state) {
    state.TINT = Number::real(0.0, 1);
    state.TPAY = Number::real(0.0, 1);
    state.K = 0;
    // KK's display (3 decimals) reaches the totals line of a report that
    // has no rows, so it matters which zero it starts as.
    state.KK = Number::real(0.0, 3);
    state.LCOUNT = 0;
}

namespace {

// A text of more than about 309 digits reads as infinity. No schedule can
// be worked out from it: its interest would be NaN, and the report would
// look complete and be wrong.
bool finite(const Number& x) {
    return std::isfinite(x.exact());
}

bool positive(const Number& x) {
    return x > 0 && finite(x);
}

bool notNegative(const Number& x) {
    return !(x < 0) && finite(x);
}

}  // namespace

bool passesFirstCheck(const std::function<Number(Input)>& read) {
    return positive(read(Input::Amount)) && notNegative(read(Input::Rate)) &&
           positive(read(Input::Payment));
}

bool passesSecondCheck(const LoanState& state) {
    return state.KYEAR >= kEarliestLoanYear && !(state.LMONTH < 0);
}

}  // namespace drevalon
