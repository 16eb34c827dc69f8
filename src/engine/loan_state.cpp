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

bool passesFirstCheck(const std::function<Number(Input)>& read) {
    // Not "<= 0": a value that is not a number fails "> 0" as well.
    return read(Input::Amount) > 0 && !(read(Input::Rate) < 0) && read(Input::Payment) > 0;
}

bool passesSecondCheck(const LoanState& state) {
    return state.KYEAR >= kEarliestLoanYear && !(state.LMONTH < 0);
}

bool loanIsFinite(const LoanState& state) {
    return std::isfinite(state.LOAN.exact()) && std::isfinite(state.RATE.exact()) &&
           std::isfinite(state.PMT.exact());
}

}  // namespace drevalon
