#include "request.h"

#include "report.h"
#include "schedule.h"

namespace drevalon {
namespace {

// From a loan state that passed both checks: rounds amount and payment to
// cents, applies the default month limit, and writes the whole report.
void writeReport(LoanState& s) {
    s.LOAN = NUM_ROUND(s.LOAN, 2);
    s.PMT = NUM_ROUND(s.PMT, 2);
    const Number BAL = s.LOAN;
    if (s.LMONTH == 0) s.LMONTH = kDefaultMonthLimit;
    try {
        REPORT_OPEN(kReportName);
        writeHeader(s);
        runSchedule(s, BAL);
        writeTotals(s);
        REPORT_CLOSE();
    } catch (...) {
        // A fault part-way (memory running out, say) ends the program in the
        // "Program Error" box, which waits for the user: the report must not
        // wait there with it, half made and locked against every other copy.
        abandonReport();
        throw;
    }
}

}  // namespace

RequestOutcome calculateRequest(LoanState& state, const RequestInputs& inputs) {
    if (!passesFirstCheck(inputs.read)) return RequestOutcome::Rejected;
    state.LOAN = inputs.read(Input::Amount);
    state.RATE = inputs.read(Input::Rate);
    state.PMT = inputs.read(Input::Payment);
    state.LMONTH = inputs.read(Input::MonthLimit);
    // Every schedule starts from the date shown now, whatever the state held.
    const LoanDate date = inputs.loanDate();
    state.KYEAR = date.year;
    state.MNTH = date.month;
    restartCounters(state);
    if (!passesSecondCheck(state)) return RequestOutcome::FailedSecondCheck;
    if (!loanIsFinite(state)) return RequestOutcome::Rejected;
    writeReport(state);
    return RequestOutcome::Reported;
}

}  // namespace drevalon
