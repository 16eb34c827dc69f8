// Whole reports, byte for byte, from the loan as a request hands it over.
#include "report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "failing_call.h"
#include "loan_state.h"
#include "named_rows.h"
#include "schedule.h"
#include "temp_dir.h"
#include "typed_request.h"

namespace drevalon {
namespace {

using drevalon::PrintTo;  // rows print as their names

using testing::readFile;
using testing::TempWorkDir;
using testing::writeFile;

// The column heading; it is 68 characters long like every schedule row, so rowsOf has to exclude
// it by name.
constexpr const char* kHeading =
    "       Payment   Principal   Interest    Balance       yyyy/mm     #";
// The rule line: header() puts it under the column heading, and totals() puts it above and below
// the totals heading.
constexpr const char* kDash =
    "   ---------------------------------------------------------------------";
// The guard test checks that this line is absent, which shows that a report cut at row 601 never
// reached its totals.
constexpr const char* kTotalsHeading =
    "        Total                Interest                   Years";

using Loan = testing::TypedLoan;

// A whole request as the window hands it over; every loan here passes both
// checks.
void calculate(const Loan& loan) {
    // Each call builds its own LoanState, so one request's state never leaks into the next test's
    // request.
    LoanState s;
    LOAN_VAR(s);
    // A request that is refused fails here, before any byte comparison could point at the wrong
    // cause.
    EXPECT_EQ(testing::calculateTyped(s, loan), RequestOutcome::Reported);
}

// Every output line starts with CR LF; the file ends with 0x1A.
std::string reportOf(const std::vector<std::string>& lines, bool complete = true) {
    // Every line gets its CR LF in front, so a leading "" line becomes a bare "\r\n". For example,
    // {"", "a"} gives "\r\n\r\na\x1a", and the 0x1A is left off only when complete is false.
    std::string bytes;
    for (const std::string& line : lines) bytes += "\r\n" + line;
    return complete ? bytes + "\x1a" : bytes;
}

// Eight lines: a blank, loan, rate and payment, two blanks, the heading and the rule. The
// arguments arrive already padded, e.g. "  1000.000" in a 10-wide field.
std::vector<std::string> header(const char* loan, const char* rate, const char* pmt) {
    return {"",
            std::string("       Loan: ") + loan,
            std::string("       Rate:     ") + rate + "  %",
            std::string("       Pmt : ") + pmt,
            "",
            "",
            kHeading,
            kDash};
}

// Eight lines: rule, blank, totals heading, rule, the totals line, then three blanks. With a
// 61-character totals line they take 282 bytes.
std::vector<std::string> totals(const std::string& totalsLine) {
    return {kDash, "", kTotalsHeading, kDash, totalsLine, "", "", ""};
}

// Flattens the parts in the order given, so a report reads header, rows, totals.
std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The schedule rows of a report: its 68-character lines but the heading.
std::vector<std::string> rowsOf(const std::string& report) {
    // Each line runs from the byte after a CR LF to the next CR, the 0x1A, or the end of the text.
    // That last case covers a report written without its 0x1A.
    std::vector<std::string> rows;
    size_t start = 0;
    while ((start = report.find("\r\n", start)) != std::string::npos) {
        start += 2;
        size_t end = report.find_first_of("\r\x1a", start);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(start, end - start);
        // Only length picks rows: header, rule and totals lines have other lengths, and separators
        // are empty.
        if (line.size() == 68 && line != kHeading) rows.push_back(line);
    }
    return rows;
}

// 1000.00 at 12% a year is 1% a month, so row 1 has 10.00 interest, 90.00 principal and a balance
// of 910.00. Row 11 pays the remaining 58.40 plus 0.58 interest, 58.98 in all. Loans given without
// a year and month start at 2024 3.
const std::vector<std::string> kWorkedExampleRows = {
    "        100.00      90.00      10.00       910.00      2024  3     1",
    "        100.00      90.90       9.10       819.10      2024  4     2",
    "        100.00      91.81       8.19       727.29      2024  5     3",
    "        100.00      92.73       7.27       634.56      2024  6     4",
    "        100.00      93.65       6.35       540.91      2024  7     5",
    "        100.00      94.59       5.41       446.32      2024  8     6",
    "        100.00      95.54       4.46       350.78      2024  9     7",
    "        100.00      96.49       3.51       254.29      2024 10     8",
    "        100.00      97.46       2.54       156.83      2024 11     9",
    "        100.00      98.43       1.57        58.40      2024 12    10",
    "         58.98      58.40       0.58         0.00      2025  1    11",
};

// Every test reads the report by the relative name Drevalon.txt, within the directory this fixture
// holds.
class Report : public ::testing::Test {
  protected:
    TempWorkDir dir;
};

// Amount, yearly rate in percent, and payment; the later fields are a month limit and a start year
// and month.
const Loan kWorkedExample = {"1000.00", "12", "100.00"};

// The totals are 10 × 100.00 + 58.98 = 1058.98 paid, 58.98 interest, and 11 / 12 = 0.9167 shown as
// 0.92 years.
std::string workedExampleReport() {
    return reportOf(
        join({header("  1000.000", "12.000", "   100.000"), kWorkedExampleRows,
              totals("       1058.98                 58.98                     0.92")}));
}

// The report is 1281 bytes: 511 fixed bytes plus 11 rows of 70 bytes (68 plus CR LF). There is no
// separator, since fewer than twelve rows.
TEST_F(Report, WorkedExampleIsExactToTheByte) {
    calculate(kWorkedExample);
    const std::string bytes = readFile("Drevalon.txt");
    EXPECT_EQ(bytes, workedExampleReport());
    ASSERT_EQ(bytes.size(), 1281u);
    // The report opens with two CR LFs because the first header line is blank.
    EXPECT_EQ(bytes.substr(0, 16), std::string("\r\n\r\n       Loan:"));
    EXPECT_EQ(bytes.substr(bytes.size() - 11), std::string("0.92\r\n\r\n\r\n\x1a"));
}

// This loan is 1250.00 at 0% with 100.00 a month from 2024 1. Twelve regular rows leave 50.00,
// then a blank separator line, then the final 50.00 in 2025 1. The size is 511 + 13 × 70 + 2 =
// 1423, and the years are 13 / 12 shown as 1.08.
TEST_F(Report, SeparatorStandsBetweenTwelfthRowAndFinalPayment) {
    calculate({"1250.00", "0", "100.00", "", 2024, 1});
    std::vector<std::string> rows;
    for (int k = 1; k <= 12; ++k) {
        char row[80];
        std::snprintf(row, sizeof row,
                      "        100.00     100.00       0.00  %11s      2024 %2d   %3d",
                      k == 12 ? "50.00" : (std::to_string(1250 - 100 * k) + ".00").c_str(), k, k);
        rows.push_back(row);
    }
    rows.push_back("");
    rows.push_back("         50.00      50.00       0.00         0.00      2025  1    13");
    const std::string bytes = readFile("Drevalon.txt");
    EXPECT_EQ(
        bytes,
        reportOf(join({header("  1250.000", " 0.000", "   100.000"), rows,
                       totals("       1250.00                  0.00                     1.08")})));
    EXPECT_EQ(bytes.size(), 1423u);
}

// 0.004 shows as 0.000, and no row is written. The totals line's last field is "0.000", one
// character wider than usual, hence 512 bytes rather than 511.
TEST_F(Report, AmountRoundingToZeroWritesNoRow) {
    calculate({"0.004", "12", "100.00"});
    const std::string bytes = readFile("Drevalon.txt");
    EXPECT_EQ(bytes, reportOf(join({header("     0.000", "12.000", "   100.000"),
                                    totals("          0.00                  0.00"
                                           "                     0.000")})));
    EXPECT_EQ(bytes.size(), 512u);
}

// 601 rows of 100.00 leave 50.00, and row 602 in 2074 4 pays it. The size is 511 + 602 × 70 + 50
// separators × 2 = 42751, with 602 / 12 shown as 50.17 years.
TEST_F(Report, LongestCompletedReportEndsWithFinalPayment602) {
    calculate({"60150.00", "0", "100.00"});
    const std::string bytes = readFile("Drevalon.txt");
    EXPECT_EQ(bytes.size(), 42751u);
    const auto rows = rowsOf(bytes);
    ASSERT_EQ(rows.size(), 602u);
    EXPECT_EQ(rows[600], "        100.00     100.00       0.00        50.00      2074  3   601");
    EXPECT_EQ(rows[601], "         50.00      50.00       0.00         0.00      2074  4   602");
    EXPECT_TRUE(bytes.ends_with(
        reportOf(totals("      60150.00                  0.00                    50.17"))));
}

// Interest is 0.5% a month, so row 1 has exactly 500.00 interest. The last balance, 597.01, plus
// 2.99 interest gives a final payment of 600.00, above the regular 599.55. Row 360 is that final
// payment and gets no separator after it, although it is the 360th row; a regular row that pays
// off at row 12 keeps its separator (see TwelfthRowPaysItOff).
TEST_F(Report, FinalPaymentAboveRegularPayment) {
    calculate({"100000.00", "6", "599.55"});
    const std::string bytes = readFile("Drevalon.txt");
    const auto rows = rowsOf(bytes);
    ASSERT_EQ(rows.size(), 360u);
    EXPECT_EQ(rows[0], "        599.55      99.55     500.00     99900.45      2024  3     1");
    EXPECT_EQ(rows[358], "        599.55     593.60       5.95       597.01      2054  1   359");
    EXPECT_EQ(rows[359], "        600.00     597.01       2.99         0.00      2054  2   360");
    EXPECT_TRUE(bytes.ends_with(
        reportOf(totals("     215838.45             115838.45                    30.00"))));
    // Separators after rows 12, 24 ... 348: 29 of them.
    EXPECT_EQ(bytes.size(), 511u + 360u * 70u + 29u * 2u);
}

// The first interest is 123000 × 2.546% / 12 = 260.965, a half-cent tie. The report shows 260.96,
// leaving 739.04 as principal, and the limit of "1" keeps the output to that one row.
TEST_F(Report, HalfCentTieOfTheFirstInterestRoundsDown) {
    calculate({"123000.00", "2.546", "1000.00", "1"});
    EXPECT_EQ(rowsOf(readFile("Drevalon.txt")).front(),
              "       1000.00     739.04     260.96    122260.96      2024  3     1");
}

// Interest is 1.00, so principal is 200.00 − 1.00 = 199.00; it is not capped at the balance. The
// balance goes to −99.00, and the schedule ends after that one row.
TEST_F(Report, OverpaymentGivesOneNegativeBalanceRow) {
    calculate({"100.00", "12", "200.00"});
    const std::string bytes = readFile("Drevalon.txt");
    const auto rows = rowsOf(bytes);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "        200.00     199.00       1.00       -99.00      2024  3     1");
    EXPECT_TRUE(bytes.ends_with(
        reportOf(totals("        200.00                  1.00                     0.08"))));
}

// "1000000.000" needs 11 characters in the loan's 10-wide field, and "150.000" needs 7 in the
// rate's 6. Both become asterisks of the field's width. The row's wider fields still hold
// 125000.00 interest (1000000 × 150% / 12) and −124999.00 principal.
TEST_F(Report, WideValuesBecomeAsterisksAndKeepTheLayout) {
    calculate({"1000000.00", "150", "1", "1", 9999, 12});
    const std::string bytes = readFile("Drevalon.txt");
    EXPECT_NE(bytes.find("\r\n       Loan: **********\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n       Rate:     ******  %\r\n"), std::string::npos);
    const auto rows = rowsOf(bytes);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "          1.00 -124999.00  125000.00   1124999.00      9999 12     1");
}

// Starting at 9999 12, row 2 falls in year 10000, which does not fit four digits and prints as
// "****". The month still reads 1.
TEST_F(Report, YearPastNineThousandNineHundredNinetyNine) {
    calculate({"1000.00", "0", "100.00", "2", 9999, 12});
    const auto rows = rowsOf(readFile("Drevalon.txt"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "        100.00     100.00       0.00       800.00      ****  1     2");
}

// The 42751-byte report written first must not leave its tail behind the 1281-byte one. A repeated
// request must then give the same bytes.
TEST_F(Report, LongerOldFileIsCutAndRepeatsGiveTheSameFile) {
    calculate({"60150.00", "0", "100.00"});
    calculate({"1000.00", "12", "100.00"});
    const std::string once = readFile("Drevalon.txt");
    EXPECT_EQ(once.size(), 1281u);
    calculate({"1000.00", "12", "100.00"});
    EXPECT_EQ(readFile("Drevalon.txt"), once);
}

// How a schedule that returns ends: paid off, or cut by the month limit.
struct EndRow {
    const char* name;
    Loan loan;
    size_t rows;
    // Each entry is one whole output line: a schedule row, or "" for the blank separator after a
    // twelfth row.
    std::vector<std::string> lastLines;  // directly before the totals; "" a separator
    const char* totalsLine;
};

// Combines the Report fixture's working directory with a table row.
class ScheduleEnd : public Report, public ::testing::WithParamInterface<EndRow> {};

TEST_P(ScheduleEnd, LastLinesStandDirectlyBeforeTheTotals) {
    const EndRow& row = GetParam();
    calculate(row.loan);
    const std::string bytes = readFile("Drevalon.txt");
    ASSERT_EQ(rowsOf(bytes).size(), row.rows);
    EXPECT_TRUE(bytes.ends_with(reportOf(join({row.lastLines, totals(row.totalsLine)}))));
    // 511 fixed bytes, 70 per row, and 2 for each separator after a twelfth row. No row in the
    // table ends on a final payment that falls on a multiple of twelve.
    EXPECT_EQ(bytes.size(), 511 + 70 * row.rows + 2 * (row.rows / 12));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScheduleEnd,
    ::testing::Values(
        EndRow{"LimitFive",
               {"1000.00", "12", "100.00", "5"},
               5,
               {kWorkedExampleRows[4]},
               "        500.00                 40.91                     0.42"},
        EndRow{"LimitFiveAndAHalfGivesSix",
               {"1000.00", "12", "100.00", "5.5"},
               6,
               {kWorkedExampleRows[5]},
               "        600.00                 46.32                     0.50"},
        EndRow{"LimitPointFourGivesOne",
               {"1000.00", "12", "100.00", "0.4"},
               1,
               {kWorkedExampleRows[0]},
               "        100.00                 10.00                     0.08"},
        EndRow{"LimitTenStillGetsTheFinalPayment",
               {"1000.00", "12", "100.00", "10"},
               11,
               {kWorkedExampleRows[10]},
               "       1058.98                 58.98                     0.92"},
        EndRow{"LimitSixHundredOneStopsBeforeTheGuard",
               {"1000.00", "12", "5.00", "601"},
               601,
               {"          5.00   -1957.85    1962.85    198242.42      2074  3   601"},
               "       3005.00             200247.42                    50.08"},
        EndRow{"LimitMinusZeroMeansNoLimit",
               {"1000.00", "12", "100.00", "-0"},
               11,
               {kWorkedExampleRows[10]},
               "       1058.98                 58.98                     0.92"},
        // The payment rounds to 0.00: nothing is paid, the balance stays.
        EndRow{"PaymentBelowHalfACentPaysNothingUntilTheLimit",
               {"100.00", "0", "0.004", "3"},
               3,
               {"          0.00       0.00       0.00       100.00      2024  3     1",
                "          0.00       0.00       0.00       100.00      2024  4     2",
                "          0.00       0.00       0.00       100.00      2024  5     3"},
               "          0.00                  0.00                     0.25"},
        EndRow{"TwelfthRowPaysItOffAndKeepsItsSeparator",
               {"1200.00", "0", "100.00"},
               12,
               {"        100.00     100.00       0.00         0.00      2025  2    12", ""},
               "       1200.00                  0.00                     1.00"},
        // A balance equal to the payment is not below it: one more regular
        // month, and the final payment only after that.
        EndRow{"BalanceEqualToThePaymentIsNotYetTheFinalPayment",
               {"1000.00", "12", "505.00"},
               3,
               {"        505.00     495.00      10.00       505.00      2024  3     1",
                "        505.00     499.95       5.05         5.05      2024  4     2",
                "          5.10       5.05       0.05         0.00      2024  5     3"},
               "       1015.10                 15.10                     0.25"},
        // One cent below the payment is below it: the final payment follows.
        EndRow{"BalanceOneCentBelowThePaymentIsTheFinalPayment",
               {"199.99", "0", "100"},
               2,
               {"        100.00     100.00       0.00        99.99      2024  3     1",
                "         99.99      99.99       0.00         0.00      2024  4     2"},
               "        199.99                  0.00                     0.17"}),
    RowName());

// row601 is the last schedule line the cut report must end with.
struct GuardRow {
    const char* name;
    Loan loan;
    const char* row601;
};

class ReportGuardDeathTest : public Report, public ::testing::WithParamInterface<GuardRow> {};

// The process ends with exit code 0 from inside the request. The file must still end with 0x1A
// straight after row 601, and no totals heading may follow. The size is 228 header bytes + 601 ×
// 70 + 50 separators × 2 + 1 = 42399.
TEST_P(ReportGuardDeathTest, ClosesTheFileAtRow601AndEndsWithExitCodeZero) {
    EXPECT_EXIT(calculate(GetParam().loan), ::testing::ExitedWithCode(0), "");
    const std::string bytes = readFile("Drevalon.txt");
    ASSERT_EQ(bytes.size(), 42399u);
    EXPECT_TRUE(bytes.ends_with(std::string("\r\n") + GetParam().row601 + "\x1a"));
    EXPECT_EQ(rowsOf(bytes).size(), 601u);
    EXPECT_EQ(bytes.find(kTotalsHeading), std::string::npos);
}

// Payment 5.00 against 10.00 interest gives a negative principal, so the balance only grows. No
// limit of 601.5 or above stops the schedule before the guard.
constexpr const char* kGrowingRow601 =
    "          5.00   -1957.85    1962.85    198242.42      2074  3   601";

INSTANTIATE_TEST_SUITE_P(
    Table, ReportGuardDeathTest,
    ::testing::Values(
        GuardRow{"NoLimit", {"1000.00", "12", "5.00"}, kGrowingRow601},
        GuardRow{"LimitSixHundredOneAndAHalf", {"1000.00", "12", "5.00", "601.5"}, kGrowingRow601},
        GuardRow{"LimitSixHundredTwo", {"1000.00", "12", "5.00", "602"}, kGrowingRow601},
        // "1" and 310 zeros reads as infinity: a limit above 601 like any other.
        GuardRow{"LimitReadsAsInfinity",
                 {"1000.00", "12", "5.00", "1" + std::string(310, '0')},
                 kGrowingRow601},
        GuardRow{"PaymentEqualToInterest",
                 {"1000.00", "12", "10.00"},
                 "         10.00       0.00      10.00      1000.00      2074  3   601"}),
    RowName());

// Two copies of the program in one working directory, or another program
// that holds the report while it writes it.
class ReportLock : public Report {};
using ReportLockDeathTest = ReportLock;

// The longest report that still reaches its totals: 602 rows, 42751 bytes.
const Loan kLongest = {"60150.00", "0", "100.00"};

// The exit code of a copy whose request wrote its report; a copy that
// gives up ends with exit code 0.
constexpr int kReported = 7;

// The exit code tells a written report (kReported) apart from any other outcome (3). std::_Exit
// ends the child without running atexit handlers or the test framework's teardown.
[[noreturn]] void calculateAndExit(const Loan& loan) {
    LoanState s;
    LOAN_VAR(s);
    std::_Exit(testing::calculateTyped(s, loan) == RequestOutcome::Reported ? kReported : 3);
}

// A copy of the program, in a child: once every writer of the pipe `go`
// has closed it, it waits `delay` and runs one whole request.
pid_t startCopy(const int go[2], const Loan& loan, std::chrono::nanoseconds delay) {
    // The parent gets the child's pid and returns at once; the child never returns from here.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::close(go[1]);
    char byte;
    // Only an interrupted read is retried; end of file returns 0 and ends the wait.
    while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    // Waited out busily: a sleep this short would last tens of microseconds.
    const auto start = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < start) {
    }
    calculateAndExit(loan);
}

// True only for a normal exit with kReported. Exit 0 (giving up) or 3 count as not reported.
bool reported(pid_t copy) {
    int status = 0;
    return ::waitpid(copy, &status, 0) == copy && WIFEXITED(status) &&
           WEXITSTATUS(status) == kReported;
}

// The short report starts later by a delay that sweeps across the long
// one's run and a little past it, so that its open and its write fall at
// every point of that run.
TEST_F(ReportLock, TwoCopiesAtOnceLeaveOneWholeReport) {
    // The first run is untimed; only the second run gives longRun.
    calculate(kLongest);  // warms up, so that the second run times the long copy
    const auto started = std::chrono::steady_clock::now();
    calculate(kLongest);
    const auto longRun = std::chrono::steady_clock::now() - started;
    const std::string longest = readFile(kReportName);
    const std::string worked = workedExampleReport();

    constexpr int kTries = 300;
    int torn = 0;
    for (int i = 0; i < kTries; ++i) {
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        const pid_t longCopy = startCopy(go, kLongest, {});
        // The delay grows from 0 to 1.5 × longRun over the tries. For example, try 150 of 300
        // waits 0.75 × longRun.
        const pid_t shortCopy = startCopy(go, kWorkedExample, longRun * 3 / 2 * i / kTries);
        ::close(go[0]);
        ::close(go[1]);  // releases both
        ASSERT_TRUE(reported(longCopy));
        ASSERT_TRUE(reported(shortCopy));
        const std::string bytes = readFile(kReportName);
        // A report is torn when it equals neither whole report, e.g. short bytes left over the
        // long report's tail.
        if (bytes != longest && bytes != worked) ++torn;
    }
    EXPECT_EQ(torn, 0) << "of " << kTries << " tries";
}

// Another process that has the report locked from its start until `hold`
// has passed; halfway through it runs `midway`, if given.
class LockHolder {
  public:
    // The child creates the report if needed without cutting it, so the 2000 'e' bytes stay until
    // the waiting copy writes.
    explicit LockHolder(std::chrono::milliseconds hold, void (*midway)() = nullptr) {
        int ready[2];
        if (::pipe(ready) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(kReportName, O_WRONLY | O_CREAT, 0666);
            // The byte on ready is sent only once the lock is held. Any failure exits without
            // sending it, so the parent's read gets end of file and aborts.
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "", 1) != 1) ::_exit(1);
            std::this_thread::sleep_for(hold / 2);
            if (midway != nullptr) midway();
            std::this_thread::sleep_for(hold / 2);
            ::_exit(0);
        }
        char byte;
        ::close(ready[1]);
        // Blocks until the child holds the lock, so the test's request always finds the report
        // already locked.
        if (::read(ready[0], &byte, 1) != 1) std::abort();
        ::close(ready[0]);
    }
    // Reaps the child, so a test does not end while the lock holder still runs.
    ~LockHolder() { ::waitpid(pid_, nullptr, 0); }
    // Copies would wait on the same pid twice.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

  private:
    pid_t pid_;
};

TEST_F(ReportLockDeathTest, ReportHeldForLessThanTheWaitIsWaitedFor) {
    writeFile(kReportName, std::string(2000, 'e'));
    constexpr auto kHold = std::chrono::milliseconds(300);
    const LockHolder other(kHold);
    const auto started = std::chrono::steady_clock::now();
    // The 300 ms hold is shorter than the copy's wait, so the copy must get the lock and write.
    EXPECT_EXIT(calculateAndExit(kWorkedExample), ::testing::ExitedWithCode(kReported), "");
    // It waited for the other copy instead of writing at once.
    EXPECT_GE(std::chrono::steady_clock::now() - started, kHold * 2 / 3);
    // The 2000 'e' bytes are gone: the copy cut the file before writing the worked example.
    EXPECT_EQ(readFile(kReportName), workedExampleReport());
}

// As an editor saves through a temporary file: the locked file loses its
// name to a new one while the copy waits.
TEST_F(ReportLockDeathTest, ReportReplacedDuringTheWaitGoesToTheFileOfItsName) {
    // Halfway through the hold, the holder renames a new file over the report's name.
    writeFile(kReportName, std::string(2000, 'e'));
    const LockHolder other(std::chrono::milliseconds(300), [] {
        writeFile("Drevalon.tmp", "saved by an editor");
        if (::rename("Drevalon.tmp", kReportName) != 0) ::_exit(1);
    });
    EXPECT_EXIT(calculateAndExit(kWorkedExample), ::testing::ExitedWithCode(kReported), "");
    // Neither "saved by an editor" nor the 'e' bytes may remain: the report goes to the file that
    // carries the name after the wait.
    EXPECT_EQ(readFile(kReportName), workedExampleReport());
}

TEST_F(ReportLockDeathTest, FileSystemWithoutLocksStillGetsTheReport) {
    writeFile(kReportName, std::string(2000, 'e'));
    // In the child, flock is made to fail with ENOLCK, yet the request must still write the whole
    // report.
    EXPECT_EXIT(
        {
            testing::failSystemCall(SYS_flock, ENOLCK);
            calculateAndExit(kWorkedExample);
        },
        ::testing::ExitedWithCode(kReported), "");
    EXPECT_EQ(readFile(kReportName), workedExampleReport());
}

// With no report open, REPORT_LINE and REPORT_CLOSE touch nothing, and no file is created.
TEST(ReportLine, WritesNothingWhileClosed) {
    TempWorkDir dir;
    REPORT_LINE({"lost"});
    REPORT_CLOSE();
    EXPECT_FALSE(std::filesystem::exists("Drevalon.txt"));
}

TEST(ReportLine, JoinsItemsWithOneBlankAndKeepsTheirBlanks) {
    TempWorkDir dir;
    REPORT_OPEN("Drevalon.txt");
    // The items are joined by one blank each, and " a " keeps its own blanks. Number(0) takes ten
    // characters, "         0".
    REPORT_LINE({" a ", "b", Number(0)});
    // An empty line still writes its CR LF. REPORT_CLOSE then adds only the 0x1A, with no line end
    // of its own.
    REPORT_LINE({});
    REPORT_CLOSE();
    EXPECT_EQ(readFile("Drevalon.txt"), std::string("\r\n a  b          0\r\n\x1a"));
}

// Items made from temporaries and written later: a text short enough to
// live inside its string, one that does not, and a number.
TEST(ReportLine, KeptItemsWriteWhatTheyWereMadeFrom) {
    // Each item outlives the temporary it was made from and is read only when REPORT_LINE writes
    // it.
    TempWorkDir dir;
    const ReportItem shortText = NUM_STR(Number::real(12.5, 1), 6, 2);
    const ReportItem longText = std::string(40, 'k');
    const ReportItem number = Number::real(0.25, 2);
    REPORT_OPEN("Drevalon.txt");
    REPORT_LINE({shortText, longText, number});
    REPORT_CLOSE();
    // NUM_STR with width 6 and 2 decimals gives " 12.50". The last line has no CR LF after it, so
    // the 0x1A follows the number directly.
    EXPECT_EQ(readFile("Drevalon.txt"),
              "\r\n 12.50 " + std::string(40, 'k') + "          0.25\x1a");
}

struct NameRow {
    const char* name;
    const char* given;
    const char* written;
};

class ReportName : public ::testing::TestWithParam<NameRow> {};

// "dir.d" exists so that the last row can test a point that stands only in the directory part of
// the name.
TEST_P(ReportName, KeepsAnExtensionAndAddsTxtWhereThereIsNone) {
    TempWorkDir dir;
    std::filesystem::create_directory("dir.d");
    REPORT_OPEN(GetParam().given);
    REPORT_CLOSE();
    // An opened and closed report holds just its 0x1A. The file read tells which name the report
    // actually got.
    EXPECT_EQ(readFile(GetParam().written), "\x1a");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportName,
    ::testing::Values(NameRow{"WithExtension", "Drevalon.txt", "Drevalon.txt"},
                      NameRow{"OtherExtension", "Drevalon.lst", "Drevalon.lst"},
                      NameRow{"WithoutExtension", "Drevalon", "Drevalon.txt"},
                      NameRow{"PointOnlyInTheDirectory", "dir.d/Drevalon", "dir.d/Drevalon.txt"}),
    RowName());

}  // namespace
}  // namespace drevalon
