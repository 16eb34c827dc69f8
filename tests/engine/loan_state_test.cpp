/*
 * Tests of the loan state: LOAN_VAR's reset of every field, passesFirstCheck reading amount, rate
 * and payment in that order and stopping at the first failing one, and passesSecondCheck refusing
 * early years and negative limits. Inputs are given as text and read through NUM_VAL, so the
 * tables exercise reading as well as the checks.
 */
#include "loan_state.h"

#include <gtest/gtest.h>

#include <string>

#include "named_rows.h"

namespace drevalon {
namespace {

using drevalon::PrintTo;  // rows print as their names

TEST(LoanVar, ResetsEveryFieldToItsStartValue) {
    LoanState s;
    // Every field starts at 5.5 or 7, so any field that LOAN_VAR leaves alone fails its check
    // below.
    s.TINT = s.TPAY = s.KK = s.LOAN = s.RATE = s.PMT = s.LMONTH = Number::real(5.5, 1);
    s.K = s.KYEAR = s.MNTH = s.LCOUNT = 7;
    LOAN_VAR(s);
    // The zeros differ only in their display decimals, which NUM_TEXT shows.
    EXPECT_EQ(NUM_TEXT(s.TINT), "         0.0");
    EXPECT_EQ(NUM_TEXT(s.TPAY), "         0.0");
    EXPECT_EQ(NUM_TEXT(s.KK), "         0.000");
    EXPECT_EQ(NUM_TEXT(s.LOAN), "         0.00");
    EXPECT_EQ(NUM_TEXT(s.RATE), "         0.000");
    EXPECT_EQ(NUM_TEXT(s.PMT), "         0.00");
    // LMONTH must come back as an integer zero, not as a real zero with display decimals.
    EXPECT_TRUE(s.LMONTH.isInteger());
    EXPECT_TRUE(s.LMONTH == 0);
    EXPECT_EQ(s.K, 0);
    EXPECT_EQ(s.KYEAR, 0);
    EXPECT_EQ(s.MNTH, 0);
    EXPECT_EQ(s.LCOUNT, 0);
}

struct FirstCheckRow {
    const char* name;
    const char* amount;
    const char* rate;
    const char* payment;
    bool passes;
    const char* reads;  // the inputs read, in order
};

// "2" and 308 zeros is past the largest double (about 1.8e308), so it reads
// as infinity; "1" and 308 zeros is still a number.
const std::string kReadsAsInfinity = "2" + std::string(308, '0');
const std::string kStillFinite = "1" + std::string(308, '0');

class FirstCheck : public ::testing::TestWithParam<FirstCheckRow> {};

TEST_P(FirstCheck, ReadsInOrderAndStopsAtTheFirstFailingInput) {
    const FirstCheckRow& row = GetParam();
    std::string reads;
    // Each call of the reader appends the input's name to reads and returns NUM_VAL of the row's
    // text; the limit always reads from an empty text.
    const auto read = [&](Input input) {
        const char* names[] = {"amount", "rate", "payment", "limit"};
        const char* texts[] = {row.amount, row.rate, row.payment, ""};
        reads += std::string(reads.empty() ? "" : " ") + names[static_cast<int>(input)];
        return NUM_VAL(texts[static_cast<int>(input)]);
    };
    // Both the verdict and how far reading got are checked, so stopping early is told apart from
    // reading every input.
    EXPECT_EQ(passesFirstCheck(read), row.passes);
    EXPECT_EQ(reads, row.reads);
}

// An empty rate reads as 0 and passes, as does -0; amount and payment must be above zero, and a
// negative rate stops the check before the payment is read.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstCheck,
    ::testing::Values(
        FirstCheckRow{"WorkedExample", "1000.00", "12", "100.00", true, "amount rate payment"},
        FirstCheckRow{"RateZeroPasses", "1000", "", "100", true, "amount rate payment"},
        FirstCheckRow{"NegativeZeroRatePasses", "1000", "-0", "100", true, "amount rate payment"},
        FirstCheckRow{"SmallestAmountPasses", "0.001", "0", "0.001", true, "amount rate payment"},
        FirstCheckRow{"EmptyAmountStopsAtOnce", "", "12", "100", false, "amount"},
        FirstCheckRow{"ZeroAmount", "0.00", "12", "100", false, "amount"},
        FirstCheckRow{"NegativeAmount", "-5", "12", "100", false, "amount"},
        FirstCheckRow{"NegativeRateStopsBeforeThePayment", "1000", "-0.01", "100", false,
                      "amount rate"},
        FirstCheckRow{"ZeroPayment", "1000", "12", "0", false, "amount rate payment"},
        FirstCheckRow{"NegativePayment", "1000", "12", "-100", false, "amount rate payment"},
        // Infinity is above zero: what cannot be worked out from it is
        // refused only after the second check.
        FirstCheckRow{"AmountReadsAsInfinityPasses", kReadsAsInfinity.c_str(), "0", "100", true,
                      "amount rate payment"},
        FirstCheckRow{"RateReadsAsInfinityPasses", "1000", kReadsAsInfinity.c_str(), "100", true,
                      "amount rate payment"},
        FirstCheckRow{"PaymentReadsAsInfinityPasses", "1000", "0", kReadsAsInfinity.c_str(), true,
                      "amount rate payment"},
        FirstCheckRow{"AmountOf309DigitsPasses", kStillFinite.c_str(), "0", "100", true,
                      "amount rate payment"}),
    RowName());

struct CheckRow {
    const char* name;
    std::int64_t year;
    Number limit;
    bool passes;
};

class SecondCheck : public ::testing::TestWithParam<CheckRow> {};

// Each row starts from a reset state and sets only the year and the limit, so nothing else can
// decide the result.
TEST_P(SecondCheck, RejectsOldDatesAndNegativeLimits) {
    LoanState s;
    LOAN_VAR(s);
    s.KYEAR = GetParam().year;
    s.LMONTH = GetParam().limit;
    EXPECT_EQ(passesSecondCheck(s), GetParam().passes);
}

// 1900 is the first passing year; any limit below zero fails, even -0.001, while -0.0 passes
// because it is not below zero, and a fraction such as 0.4 passes.
INSTANTIATE_TEST_SUITE_P(
    Table, SecondCheck,
    ::testing::Values(CheckRow{"Year1899", 1899, 0, false}, CheckRow{"Year1900", 1900, 0, true},
                      CheckRow{"NegativeLimit", 2024, -1, false},
                      CheckRow{"SmallNegativeLimit", 2024, Number::real(-0.001), false},
                      CheckRow{"NegativeZeroLimit", 2024, Number::real(-0.0), true},
                      CheckRow{"FractionalLimit", 2024, Number::real(0.4), true}),
    RowName());

}  // namespace
}  // namespace drevalon
