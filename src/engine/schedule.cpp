#include "schedule.h"

#include "program_end.h"
#include "report.h"

namespace drevalon {
namespace {

constexpr std::int64_t kMonthsInYear = 12;
// A separator line follows every twelfth regular row: a year of payments.
constexpr std::int64_t kRowsPerBlock = 12;

// RATE / 100 / 12 in two divisions, as every month works it out.
Number monthlyRate(const LoanState& s) {
    return s.RATE / 100 / kMonthsInYear;
}

// The elapsed years after payment K.
Number yearsAfter(std::int64_t K) {
    return Number(K) / kMonthsInYear;
}

void nextCalendarMonth(LoanState& s) {
    s.MNTH = s.MNTH + 1;
    if (s.MNTH > kMonthsInYear) {
        s.MNTH = 1;
        s.KYEAR = s.KYEAR + 1;
    }
}

// Pays off what is left: the balance plus its interest for one more month.
// It has no guard and no limit test, and does not count towards the twelve
// rows of a block.
void finalPayment(LoanState& s, Number& BAL, const Number& RR) {
    s.LOAN = BAL;
    s.K = s.K + 1;
    s.KK = yearsAfter(s.K);
    const Number INT = NUM_ROUND(s.LOAN * RR, 2);
    s.PMT = BAL + INT;
    const Number PRINC = NUM_ROUND(BAL, 2);
    BAL = Number::real(0.0, 2);
    writeRow(s, PRINC, INT, BAL);
    s.TINT = s.TINT + INT;
    s.TPAY = s.TPAY + s.PMT;
    nextCalendarMonth(s);
}

}  // namespace

void runSchedule(LoanState& s, Number BAL) {
    // The rate stays as it is for the whole schedule, so its monthly rate
    // is the same every month: worked out once, not 602 times.
    const Number RR = monthlyRate(s);
    while (BAL > 0 && s.K < s.LMONTH) {
        s.K = s.K + 1;
        s.KK = yearsAfter(s.K);
        s.LOAN = BAL;
        const Number INT = NUM_ROUND(s.LOAN * RR, 2);
        const Number PRINC = NUM_ROUND(s.PMT - INT, 2);
        BAL = NUM_ROUND(s.LOAN - PRINC, 2);
        if (s.K >= kGuardPayment) {
            REPORT_CLOSE();
            releaseMainWindow();
        }
        writeRow(s, PRINC, INT, BAL);
        s.LCOUNT = s.LCOUNT + 1;
        if (s.LCOUNT == kRowsPerBlock) {
            writeSeparator();
            s.LCOUNT = 0;
        }
        s.TINT = s.TINT + INT;
        s.TPAY = s.TPAY + s.PMT;
        nextCalendarMonth(s);
        if (BAL > 0 && BAL < s.PMT) finalPayment(s, BAL, RR);
    }
}

}  // namespace drevalon
