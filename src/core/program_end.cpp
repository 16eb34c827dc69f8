#include "program_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "write_all.h"

namespace drevalon {
namespace {

constexpr const char* kLogName = "ErrorLog.Htm";
constexpr const char* kLogTitle = "HMG Errorlog File";

struct Frame {
    const char* routine;
    unsigned line;
};
constexpr int kMaxFrames = 32;
Frame frames[kMaxFrames];
int frameCount = 0;

ErrorPresenter presenter = nullptr;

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

// Each line goes to the file at once, so the entry is whole before the box
// appears. A log that cannot be written loses its entry without notice.
void writeLine(int fd, std::string_view text) {
    if (fd >= 0) writeAll(fd, std::string(text) + '\n');
}

// Never blocks: a FIFO of that name whose reader does not read loses the
// entry instead of holding up the box. A log that is there but empty (its
// creation met a full disk) gets its head as a new one does.
int openLog() {
    const int fd = ::open(kLogName, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0)
        return fd;
    writeLine(fd, "<html>");
    writeLine(fd, std::string("<head><title>") + kLogTitle + "</title></head>");
    writeLine(fd, "<body>");
    writeLine(fd, std::string("<h1>") + kLogTitle + "</h1>");
    writeLine(fd, "<hr>");
    return fd;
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

    const std::string message = messageLine(failure);
    const std::vector<std::string> calledFrom = calledFromLines();

    const int fd = openLog();
    writeLine(fd, escapeHtml(dateLine()) + "<br>");
    writeLine(fd, escapeHtml(message) + "<br>");
    for (const std::string& line : calledFrom) writeLine(fd, escapeHtml(line) + "<br>");
    writeLine(fd, "<hr>");
    // The log stays open for the process end to close: the document is
    // never ended, so the next entry joins the same body.

    if (presenter != nullptr) {
        std::string text = message + "\n";
        for (const std::string& line : calledFrom) text += "\n" + line;
        presenter(text);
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
