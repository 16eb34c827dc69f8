#include "request.h"

#include "schedule.h"

namespace drevalon {

RequestOutcome calculateRequest(LoanState& state, const RequestInputs& inputs) {
    if (!passesFirstCheck(inputs.read)) return RequestOutcome::Rejected;
    state.LOAN = inputs.read(Input::Amount);
    state.RATE = inputs.read(Input::Rate);
    state.PMT = inputs.read(Input::Payment);
    state.LMONTH = inputs.read(Input::MonthLimit);
    inputs.takeLoanDate();  // every schedule starts from the date shown now
    restartCounters(state);
    if (!passesSecondCheck(state)) return RequestOutcome::FailedSecondCheck;
    writeReport(state);
    return RequestOutcome::Reported;
}

}  // namespace drevalon
