// The road of one request up to the report: which check ends it, in which
// order, for inputs that no schedule can be worked out from.
#include "request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "named_rows.h"
#include "temp_dir.h"
#include "typed_request.h"

namespace drevalon {
namespace {

using drevalon::PrintTo;  // rows print as their names

// Past the largest double: it reads as infinity.
const std::string kInfinite = "2" + std::string(308, '0');

struct OutcomeRow {
    const char* name;
    testing::TypedLoan loan;
    RequestOutcome outcome;
};

class RequestRoad : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(RequestRoad, EndsWhereTheChecksSayAndWritesNothing) {
    testing::TempWorkDir dir;
    LoanState s;
    LOAN_VAR(s);
    EXPECT_EQ(testing::calculateTyped(s, GetParam().loan), GetParam().outcome);
    EXPECT_FALSE(std::filesystem::exists("Drevalon.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestRoad,
    ::testing::Values(
        // The second check comes first: the program ends, as for any loan.
        OutcomeRow{"InfiniteAmountWithANegativeLimitEnds",
                   {kInfinite, "12", "100", "-1"},
                   RequestOutcome::FailedSecondCheck},
        OutcomeRow{"InfinitePaymentIn1899Ends",
                   {"1000", "12", kInfinite, "", 1899, 12},
                   RequestOutcome::FailedSecondCheck},
        OutcomeRow{"InfiniteAmountIsRefused", {kInfinite, "12", "100"}, RequestOutcome::Rejected},
        OutcomeRow{"InfiniteRateIsRefused", {"1000", kInfinite, "100"}, RequestOutcome::Rejected},
        OutcomeRow{
            "InfinitePaymentIsRefused", {"1000", "12", kInfinite, "3"}, RequestOutcome::Rejected}),
    RowName());

}  // namespace
}  // namespace drevalon
