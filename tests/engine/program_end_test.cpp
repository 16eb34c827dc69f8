#include "program_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "failing_call.h"
#include "named_rows.h"
#include "report.h"
#include "temp_dir.h"

namespace drevalon {
namespace {

using drevalon::PrintTo;  // rows print as their names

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
        MessageRow{"CreateErrorAccessDenied", createError("Drevalon.txt", 13),
                   "Error TERM/2013  Create error: Drevalon.txt (DOS Error 13)"},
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

// What stands in the working directory, and what the process meets, when
// the report or the log cannot be written as usual. Each row runs a report
// in a child, with SIGPIPE and SIGXFSZ ignored as the program's start
// ignores them, and expects the failure in the box and in the log, and
// never a torn report.
struct HostileRow {
    const char* name;
    void (*prepare)(int& heldOpen);  // in the test process, before the child
    void (*beforeOpen)();            // in the child
    void (*afterOpen)();             // in the child, with the report open
    const char* shown;               // the box's message line
    bool logged;                     // false: the entry is lost without notice
    const char* reportAfter;         // the report file's bytes, or nullptr when it is no file
};

int childReader = -1;

// A FIFO whose reader never reads, full to the last byte.
int fullFifo(const char* name) {
    if (::mkfifo(name, 0666) != 0) std::abort();
    const int fd = ::open(name, O_RDWR | O_NONBLOCK);
    const std::string block(4096, 'p');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "p", 1) == 1) {
    }
    return fd;
}

void limitFileSizeTo1024() {
    const rlimit limit{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
}

void nothing() {}

// The message line as a pattern for the child's standard error.
std::string asRegex(std::string text) {
    for (size_t at = 0; (at = text.find_first_of("()", at)) != std::string::npos; at += 2)
        text.insert(at, 1, '\\');
    return text;
}

class HostileFilesDeathTest : public ::testing::TestWithParam<HostileRow> {
  protected:
    ~HostileFilesDeathTest() override {
        if (heldOpen >= 0) ::close(heldOpen);
    }
    TempWorkDir dir;
    int heldOpen = -1;
};

TEST_P(HostileFilesDeathTest, ShownLoggedExitZero) {
    const HostileRow& row = GetParam();
    row.prepare(heldOpen);
    // A FIFO is never read here: with the test holding it open, a read would
    // wait for ever.
    const bool logIsFile = !std::filesystem::exists("ErrorLog.Htm") ||
                           std::filesystem::is_regular_file("ErrorLog.Htm");
    const std::string logBefore = logIsFile ? readFile("ErrorLog.Htm") : "";
    EXPECT_EXIT(
        {
            std::signal(SIGPIPE, SIG_IGN);
            std::signal(SIGXFSZ, SIG_IGN);
            // What the log holds while the box is up.
            setErrorPresenter([](const std::string& text) {
                const bool logged =
                    std::filesystem::is_regular_file("ErrorLog.Htm") &&
                    readFile("ErrorLog.Htm").find(text.substr(0, text.find('\n'))) !=
                        std::string::npos;
                std::fprintf(stderr, "box: %s\nlogged before the box: %d", text.c_str(), logged);
            });
            row.beforeOpen();
            REPORT_OPEN("Drevalon.txt");
            row.afterOpen();
            REPORT_LINE({std::string(2000, 'x')});
            REPORT_CLOSE();
            std::_Exit(3);  // a failure passed over would arrive here
        },
        ::testing::ExitedWithCode(0),
        "box: " + asRegex(row.shown) + ".*logged before the box: " + (row.logged ? "1" : "0"));
    if (row.logged) {
        EXPECT_EQ(countOf(logLines(), row.shown), 1u);
        EXPECT_EQ(countOf(logLines(), "<h1>HMG Errorlog File</h1>"), 1u);
    } else if (logIsFile) {
        EXPECT_EQ(readFile("ErrorLog.Htm"), logBefore);
    }
    if (row.reportAfter != nullptr) {
        EXPECT_EQ(readFile("Drevalon.txt"), row.reportAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileFilesDeathTest,
    ::testing::Values(
        HostileRow{"SizeLimitLeavesNoTornReport", [](int&) {}, limitFileSizeTo1024, nothing,
                   "Error TERM/2016  Write error: Drevalon.txt (DOS Error 27)", true, ""},
        HostileRow{"SizeLimitAlsoOnTheLogLosesTheEntry",
                   [](int&) { writeFile("ErrorLog.Htm", std::string(1024, 'l')); },
                   limitFileSizeTo1024, nothing,
                   "Error TERM/2016  Write error: Drevalon.txt (DOS Error 27)", false, ""},
        // The entry would not fit whole: no fragment of it may stay behind.
        HostileRow{"SizeLimitCuttingTheLogPartWayLeavesNoTornEntry",
                   [](int&) { writeFile("ErrorLog.Htm", std::string(1000, 'l')); },
                   limitFileSizeTo1024, nothing,
                   "Error TERM/2016  Write error: Drevalon.txt (DOS Error 27)", false, ""},
        // Another copy of the program writing its report for longer than
        // this one waits.
        HostileRow{"ReportLockedPastTheWaitIsASharingViolation",
                   [](int& held) {
                       writeFile("Drevalon.txt", "earlier report");
                       held = ::open("Drevalon.txt", O_WRONLY | O_CLOEXEC);
                       if (held < 0 || ::flock(held, LOCK_EX) != 0) std::abort();
                   },
                   [] { ::alarm(10); },  // a copy that waited for ever ends here
                   nothing, "Error TERM/2013  Create error: Drevalon.txt (DOS Error 32)", true,
                   "earlier report"},
        HostileRow{"ReportThatCannotBeCutIsACreateError",
                   [](int&) { writeFile("Drevalon.txt", "earlier report"); },
                   [] { testing::failSystemCall(SYS_ftruncate, EPERM); }, nothing,
                   "Error TERM/2013  Create error: Drevalon.txt (DOS Error 1)", true,
                   "earlier report"},
        HostileRow{"FullFifoReportNoHang", [](int& held) { held = fullFifo("Drevalon.txt"); },
                   nothing, nothing, "Error TERM/2016  Write error: Drevalon.txt (DOS Error 11)",
                   true, nullptr},
        HostileRow{"FifoReportWithoutReaderNoSigpipe",
                   [](int&) {
                       if (::mkfifo("Drevalon.txt", 0666) != 0) std::abort();
                   },
                   [] { childReader = ::open("Drevalon.txt", O_RDONLY | O_NONBLOCK); },
                   [] { ::close(childReader); },
                   "Error TERM/2016  Write error: Drevalon.txt (DOS Error 32)", true, nullptr},
        HostileRow{"FullFifoLogLosesOnlyTheEntry",
                   [](int& held) {
                       std::filesystem::create_directory("Drevalon.txt");
                       held = fullFifo("ErrorLog.Htm");
                   },
                   nothing, nothing, "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)",
                   false, nullptr},
        HostileRow{"EmptyLogGetsItsHeadFirst",
                   [](int&) {
                       std::filesystem::create_directory("Drevalon.txt");
                       writeFile("ErrorLog.Htm", "");
                   },
                   nothing, nothing, "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)",
                   true, nullptr}),
    RowName());

// Copies of the program in one working directory that fail at the same
// moment share its log. Each copy is a child, released with the others by
// the close of a pipe, that logs "Create error: copy-N (DOS Error 21)" and
// ends as the program does. Copy 0 may be under a file-size limit.
class SharedLog : public ::testing::Test {
  protected:
    TempWorkDir dir;
};

[[noreturn]] void failAsCopy(int copy, bool sizeLimited) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (sizeLimited) limitFileSizeTo1024();
    setErrorPresenter(nullptr);
    runtimeError(createError("copy-" + std::to_string(copy), 21));
    std::_Exit(3);  // a failure passed over would arrive here
}

// True when every copy ended with exit code 0.
bool failAtOnce(int copies, bool firstSizeLimited) {
    int go[2];
    if (::pipe(go) != 0) return false;
    std::vector<pid_t> started;
    for (int copy = 0; copy < copies; ++copy) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char byte;
            while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
            }
            failAsCopy(copy, firstSizeLimited && copy == 0);
        }
        started.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // releases them all
    bool allZero = true;
    for (const pid_t pid : started) {
        int status = 0;
        allZero = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && allZero;
    }
    return allZero;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string entryOf(int copy) {
    return "Create error: copy-" + std::to_string(copy) + " (DOS Error 21)";
}

// The size-limited copy's entry does not fit and is cut out again; the
// other copy's, already shown in its box as logged, must stay.
TEST_F(SharedLog, ACopyCuttingItsEntryOutLeavesTheOtherCopysEntry) {
    const std::string earlier(1000, 'l');
    constexpr int kTries = 200;
    int lost = 0;
    for (int i = 0; i < kTries; ++i) {
        writeFile("ErrorLog.Htm", earlier);
        ASSERT_TRUE(failAtOnce(2, true));
        const std::string log = readFile("ErrorLog.Htm");
        if (!log.starts_with(earlier) || occurrences(log, entryOf(1)) != 1 ||
            occurrences(log, "copy-0") != 0)
            ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << kTries << " tries";
}

// Whether the log is new is decided by one copy at a time.
TEST_F(SharedLog, ManyCopiesMakingANewLogGiveItOneHeadAndEveryEntry) {
    constexpr int kCopies = 16;
    constexpr int kTries = 100;
    int spoilt = 0;
    for (int i = 0; i < kTries; ++i) {
        std::filesystem::remove("ErrorLog.Htm");
        ASSERT_TRUE(failAtOnce(kCopies, false));
        const std::string log = readFile("ErrorLog.Htm");
        bool whole = log.starts_with("<html>") && occurrences(log, "HMG Errorlog File") == 2;
        for (int copy = 0; copy < kCopies; ++copy)
            whole = whole && occurrences(log, entryOf(copy)) == 1;
        if (!whole) ++spoilt;
    }
    EXPECT_EQ(spoilt, 0) << "of " << kTries << " tries";
}

// Whether the process has the file open on a descriptor other than `besides`.
bool hasOpen(pid_t pid, const std::filesystem::path& file, int besides) {
    std::error_code error;
    for (const auto& link :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (link.path().filename() == std::to_string(besides)) continue;
        if (std::filesystem::read_symlink(link.path(), error) == file) return true;
    }
    return false;
}

// A copy stopped while it holds the lock keeps the other one waiting past
// its wait; meanwhile it appends. The waiting copy then writes unlocked,
// under a file-size limit that its entry does not fit: cutting it out again
// must not cut away what the holder appended since the open.
TEST_F(SharedLog, AnUnlockedCopyCuttingItsEntryOutLeavesTheHoldersEntry) {
    const std::string earlier(1000, 'l');
    const std::string holders = "<p>the holder's entry, past the size limit</p>\n";
    writeFile("ErrorLog.Htm", earlier);
    const int holder = ::open("ErrorLog.Htm", O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const pid_t copy = ::fork();
    if (copy == 0) failAsCopy(0, true);
    const auto log = std::filesystem::current_path() / "ErrorLog.Htm";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!hasOpen(copy, log, holder)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the copy never opened the log";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(::write(holder, holders.data(), holders.size()),
              static_cast<ssize_t>(holders.size()));
    int status = 0;
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    ::close(holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile("ErrorLog.Htm"), earlier + holders);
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
