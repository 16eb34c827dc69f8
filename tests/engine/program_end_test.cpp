#include "program_end.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "named_rows.h"
#include "report.h"
#include "temp_dir.h"

namespace drevalon {
namespace {

using testing::readFile;
using testing::TempWorkDir;
using testing::writeFile;

struct MessageRow {
    const char* name;
    FailureRecord failure;
    const char* line;
};

class MessageLine : public ::testing::TestWithParam<MessageRow> {};

TEST_P(MessageLine, NamesSubsystemCodeDescriptionFileAndOsError) {
    EXPECT_EQ(messageLine(GetParam().failure), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageLine,
    ::testing::Values(
        MessageRow{"CreateErrorAccessDenied", createError("Drevalon.txt", 5),
                   "Error TERM/2013  Create error: Drevalon.txt (DOS Error 5)"},
        MessageRow{"WriteErrorDiskFull", writeError("Drevalon.txt", 28),
                   "Error TERM/2016  Write error: Drevalon.txt (DOS Error 28)"},
        MessageRow{"ProgramFaultNamesWhatWentWrong",
                   programFault(FaultSource::ProgramCode, "no control V9 in window Form_1"),
                   "Error TOOLKIT/1001  Program fault: no control V9 in window Form_1"},
        MessageRow{"OperationWhenNoFile",
                   {FailureKind::OpenError, Severity::Warning, "BASE", 1234, "", "OPEN", 0, false},
                   "Warning BASE/1234  Open error: OPEN"},
        MessageRow{"NeitherFileNorOperation",
                   {FailureKind::CreateError, Severity::Error, "TERM", 1, "", "", 0, false},
                   "Error TERM/1  Create error"}),
    RowName());

TEST(RuntimeError, PassesOverTheFailuresThatGiveUpQuietly) {
    TempWorkDir dir;
    runtimeError({FailureKind::ZeroDivisor, Severity::Error, "BASE", 1340, "", "/", 0, false});
    runtimeError({FailureKind::OpenError, Severity::Error, "TERM", 2011, "x", "", 32, true});
    runtimeError({FailureKind::AppendLockFailed, Severity::Error, "DBFNTX", 1024, "", "", 0, true});
    EXPECT_FALSE(std::filesystem::exists("ErrorLog.Htm"));
}

// The lines of the log with their line-end markup taken off.
std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    std::string text = readFile("ErrorLog.Htm");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (line.ends_with("<br>")) line.resize(line.size() - 4);
        lines.push_back(line);
    }
    return lines;
}

size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

using RuntimeErrorDeathTest = ::testing::Test;

TEST(RuntimeErrorDeathTest, LogsEachEntryAfterTheLastAndEndsWithExitCodeZero) {
    TempWorkDir dir;
    EXPECT_EXIT(
        {
            CallFrame frame("MAIN");
            runtimeError(createError("Drevalon.txt", 21));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(runtimeError(writeError("Drevalon.txt", 28)), ::testing::ExitedWithCode(0), "");
    const auto lines = logLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "<head><title>HMG Errorlog File</title></head>");
    EXPECT_EQ(countOf(lines, "<h1>HMG Errorlog File</h1>"), 1u);
    const auto first = std::find(lines.begin(), lines.end(),
                                 "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)");
    const auto second = std::find(lines.begin(), lines.end(),
                                  "Error TERM/2016  Write error: Drevalon.txt (DOS Error 28)");
    ASSERT_NE(first, lines.end());
    ASSERT_NE(second, lines.end());
    EXPECT_LT(first, second);
    EXPECT_TRUE(first[-1].starts_with("Date:")) << first[-1];
    EXPECT_TRUE(first[1].starts_with("Called from MAIN(")) << first[1];
    EXPECT_EQ(countOf(lines, "<hr>"), 3u);  // under the heading and after each entry
}

class ReportFailureDeathTest : public ::testing::Test {
  protected:
    TempWorkDir dir;
};

TEST_F(ReportFailureDeathTest, DirectoryOfTheReportNameIsACreateError) {
    std::filesystem::create_directory("Drevalon.txt");
    EXPECT_EXIT(REPORT_OPEN("Drevalon.txt"), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(countOf(logLines(), "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)"),
              1u);
}

// Root may write a read-only file, so the child gives up root first.
TEST_F(ReportFailureDeathTest, ReadOnlyReportIsLeftUntouched) {
    writeFile("Drevalon.txt", "earlier report");
    std::filesystem::permissions("Drevalon.txt", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::abort();
            REPORT_OPEN("Drevalon.txt");
            REPORT_LINE({"must not arrive"});
            REPORT_CLOSE();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile("Drevalon.txt"), "earlier report");
    EXPECT_EQ(countOf(logLines(), "Error TERM/2013  Create error: Drevalon.txt (DOS Error 13)"),
              1u);
}

TEST_F(ReportFailureDeathTest, FullDiskIsAWriteErrorNotASilentTruncation) {
    std::filesystem::create_symlink("/dev/full", "Drevalon.txt");
    EXPECT_EXIT(
        {
            REPORT_OPEN("Drevalon.txt");
            REPORT_LINE({"more than nothing"});
            REPORT_CLOSE();
            std::_Exit(3);  // a failure passed over would arrive here
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(countOf(logLines(), "Error TERM/2016  Write error: Drevalon.txt (DOS Error 28)"), 1u);
}

// A FIFO would block the open until some reader came, freezing the window.
TEST_F(ReportFailureDeathTest, FifoOfTheReportNameIsACreateErrorNotAHang) {
    ASSERT_EQ(::mkfifo("Drevalon.txt", 0666), 0);
    EXPECT_EXIT(REPORT_OPEN("Drevalon.txt"), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(countOf(logLines(), "Error TERM/2013  Create error: Drevalon.txt (DOS Error 6)"), 1u);
}

TEST_F(ReportFailureDeathTest, UnwritableDirectoryStillEndsWithExitCodeZero) {
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::abort();
            REPORT_OPEN("Drevalon.txt");
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists("ErrorLog.Htm"));
    EXPECT_FALSE(std::filesystem::exists("Drevalon.txt"));
}

TEST(ReleaseDeathTest, EndsAtOnceWithExitCodeZeroAndRunsNothingAfter) {
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(4); });
            releaseMainWindow();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace drevalon
