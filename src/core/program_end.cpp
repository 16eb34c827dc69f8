#include "program_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "file_lock.h"
#include "reserve.h"
#include "write_all.h"

namespace drevalon {
namespace {

constexpr const char* kLogName = "ErrorLog.Htm";
// The head of a new log; every entry joins its body.
constexpr std::string_view kLogHead =
    "<html>\n"
    "<head><title>HMG Errorlog File</title></head>\n"
    "<body>\n"
    "<h1>HMG Errorlog File</h1>\n"
    "<hr>\n";

struct Frame {
    const char* routine;
    unsigned line;
};
constexpr int kMaxFrames = 32;
Frame frames[kMaxFrames];
int frameCount = 0;

std::atomic<ErrorPresenter> presenter{nullptr};

bool passesQuietly(const FailureRecord& failure) {
    switch (failure.kind) {
        case FailureKind::ZeroDivisor:
            return true;
        case FailureKind::OpenError:
            return failure.osError == 32 && failure.mayDefault;
        case FailureKind::AppendLockFailed:
            return failure.mayDefault;
        default:
            return false;
    }
}

// The log keeps what the user reads in the box; markup characters in it are
// escaped so that a file name can never become markup.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Appends the entry, after the log's head when the log is new or there but
// empty (its creation met a full disk). It goes to the file in one write,
// so it is whole before the box appears, or not there at all: what a failed
// write left of it (a file-size limit, a full disk) is cut away again. A
// FIFO cannot be cut; it loses the entry. The log is opened non-blocking,
// so that a FIFO whose reader does not read loses the entry instead of
// holding up the box.
//
// Copies of the program in one directory share the log. From its length to
// the end of the write or the cut it is locked, so that no copy cuts away
// another's entry or gives the log a second head. A copy that cannot have
// the lock in time, or a file system that keeps none, writes unlocked: the
// entry matters more than the race. Either way the length is taken just
// before the write, and a cut goes no further back: what another copy
// appended while this one waited stays.
void appendToLog(std::string_view entry) {
    const int fd = ::open(kLogName, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return;
    struct stat status {};
    const bool isFile = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const bool locked =
        isFile && lockBy(fd, std::chrono::steady_clock::now() + kLockWait) == LockOutcome::Locked;
    // Another copy may have written since the open.
    if (isFile && ::fstat(fd, &status) != 0) {
        ::close(fd);
        return;
    }
    std::string bytes;
    if (isFile && status.st_size == 0) bytes = kLogHead;
    bytes += entry;
    if (!writeAll(fd, bytes) && isFile && ::ftruncate(fd, status.st_size) != 0) {
        // Nothing more can be done for the log; the box still shows.
    }
    // Other copies may write while this one's box is up.
    if (locked) unlock(fd);
    // The log stays open for the process end to close: the document is
    // never ended, so the next entry joins the same body.
}

// The chain of calls, innermost first: "Called from LOAN_GOOD(108)".
std::vector<std::string> calledFromLines() {
    std::vector<std::string> lines;
    for (int i = std::min(frameCount, kMaxFrames) - 1; i >= 0; --i)
        lines.push_back("Called from " + std::string(frames[i].routine) + '(' +
                        std::to_string(frames[i].line) + ')');
    return lines;
}

std::string dateLine() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "Date:%Y-%m-%d  Time: %H:%M:%S", &local);
    return text;
}

}  // namespace

[[noreturn]] void releaseMainWindow() {
    std::_Exit(0);
}

std::string_view describe(FailureKind kind) {
    switch (kind) {
        case FailureKind::ZeroDivisor:
            return "Zero divisor";
        case FailureKind::OpenError:
            return "Open error";
        case FailureKind::AppendLockFailed:
            return "Append lock failed";
        case FailureKind::CreateError:
            return "Create error";
        case FailureKind::WriteError:
            return "Write error";
        case FailureKind::ProgramFault:
            return "Program fault";
    }
    return "Unknown error";
}

FailureRecord createError(std::string fileName, int osError) {
    return {FailureKind::CreateError,
            Severity::Error,
            "TERM",
            2013,
            std::move(fileName),
            "",
            osError,
            true};
}

FailureRecord writeError(std::string fileName, int osError) {
    return {FailureKind::WriteError,
            Severity::Error,
            "TERM",
            2016,
            std::move(fileName),
            "",
            osError,
            true};
}

FailureRecord programFault(FaultSource source, std::string what) {
    return {FailureKind::ProgramFault,
            Severity::Error,
            "TOOLKIT",
            static_cast<int>(source),
            "",
            std::move(what),
            0,
            false};
}

std::string messageLine(const FailureRecord& failure) {
    std::string line = failure.severity == Severity::Error ? "Error" : "Warning";
    line += ' ' + failure.subsystem + '/' + std::to_string(failure.subcode) + "  ";
    line += describe(failure.kind);
    if (!failure.fileName.empty()) {
        line += ": " + failure.fileName;
    } else if (!failure.operation.empty()) {
        line += ": " + failure.operation;
    }
    if (failure.osError != 0) line += " (DOS Error " + std::to_string(failure.osError) + ')';
    return line;
}

void setErrorPresenter(ErrorPresenter p) {
    presenter = p;
}

void runtimeError(const FailureRecord& failure) {
    if (passesQuietly(failure)) return;
    // A second failure while the first is being logged or shown (from the
    // box's own event loop, or another thread) ends the process at once:
    // the first one's entry stands, and no second box stacks on the first.
    static std::atomic_flag reporting;
    if (reporting.test_and_set()) releaseMainWindow();
    releaseReserve();
    // A shortage that an allocation met earlier would end the program from
    // the box's own event loop, taking the box away; the failure reported
    // here ends it anyway, once the user has read it.
    clearMemoryShortage();

    const std::string message = messageLine(failure);
    const std::vector<std::string> calledFrom = calledFromLines();

    std::string entry = escapeHtml(dateLine()) + "<br>\n" + escapeHtml(message) + "<br>\n";
    for (const std::string& line : calledFrom) entry += escapeHtml(line) + "<br>\n";
    appendToLog(entry + "<hr>\n");

    if (const ErrorPresenter show = presenter; show != nullptr) {
        std::string text = message + "\n";
        for (const std::string& line : calledFrom) text += "\n" + line;
        show(text);
    }
    std::_Exit(0);
}

CallFrame::CallFrame(const char* routine, unsigned line) {
    if (frameCount < kMaxFrames) frames[frameCount] = {routine, line};
    ++frameCount;
}

CallFrame::~CallFrame() {
    --frameCount;
}

}  // namespace drevalon
