#include "loan_state.h"

#include <gtest/gtest.h>

#include "named_rows.h"

namespace drevalon {
namespace {

using drevalon::PrintTo;  // rows print as their names

TEST(LoanVar, ResetsEveryFieldToItsStartValue) {
    LoanState s;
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
    EXPECT_TRUE(s.LMONTH.isInteger());
    EXPECT_TRUE(s.LMONTH == 0);
    EXPECT_EQ(s.K, 0);
    EXPECT_EQ(s.KYEAR, 0);
    EXPECT_EQ(s.MNTH, 0);
    EXPECT_EQ(s.LCOUNT, 0);
}

struct CheckRow {
    const char* name;
    std::int64_t year;
    Number limit;
    bool passes;
};

class SecondCheck : public ::testing::TestWithParam<CheckRow> {};

TEST_P(SecondCheck, RejectsOldDatesAndNegativeLimits) {
    LoanState s;
    LOAN_VAR(s);
    s.KYEAR = GetParam().year;
    s.LMONTH = GetParam().limit;
    EXPECT_EQ(passesSecondCheck(s), GetParam().passes);
}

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
