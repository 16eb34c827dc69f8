// The two ways the program ends once it runs: the release of the main
// window, and the runtime-error path with its error log. Both end the
// process at once with exit code 0.
#pragma once

#include <string>
#include <string_view>

namespace drevalon {

// Ends the process at once with exit code 0. Runs no clean-up and closes no
// file of the program's own: a caller holding the report open closes it
// first.
[[noreturn]] void releaseMainWindow();

enum class FailureKind {
    ZeroDivisor,
    OpenError,
    AppendLockFailed,
    CreateError,
    WriteError,
    ProgramFault
};
enum class Severity { Warning, Error };

struct FailureRecord {
    FailureKind kind = FailureKind::CreateError;
    Severity severity = Severity::Error;
    std::string subsystem;
    int subcode = 0;
    std::string fileName;
    std::string operation;
    int osError = 0;  // errno of the failed call, 0 when there is none
    bool mayDefault = false;
};

std::string_view describe(FailureKind kind);

// The failures of the report file.
FailureRecord createError(std::string fileName, int osError);
FailureRecord writeError(std::string fileName, int osError);

// Where the window layer caught a fault of the program's own code; the
// subcode of the failure.
enum class FaultSource {
    ProgramCode = 1001,   // an exception escaped the program's code, or a call it needs failed
    Terminate = 1002,     // std::terminate, the last net
    WindowSystem = 1003,  // a fatal message of the window system once the program runs
};

// "Error TOOLKIT/1001  Program fault: no control V9 in window Form_1": what
// names the fault, as the exception or the message told it.
FailureRecord programFault(FaultSource source, std::string what);

// "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)".
std::string messageLine(const FailureRecord& failure);

// Shows the failure to the user and returns once the user has closed it.
// It is called on the thread that met the failure. The window layer
// installs one; without it the path logs and ends.
using ErrorPresenter = void (*)(const std::string& text);
void setErrorPresenter(ErrorPresenter presenter);

// Returns only for the failures that give up quietly; for every other one
// it hands back the reserve (reserve.h), appends an entry to
// "ErrorLog.Htm", shows the failure and ends the process with exit code 0.
// A failure met while another one is being logged or shown ends the
// process at once.
void runtimeError(const FailureRecord& failure);

// Marks a routine on the chain of calls that an error log entry lists as
// its "Called from" lines, innermost first. The line is the caller's;
// __builtin_LINE rather than std::source_location, which clang 14 (the
// fuzz build) cannot compile with this standard library.
class CallFrame {
  public:
    explicit CallFrame(const char* routine, unsigned line = __builtin_LINE());
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;
};

}  // namespace drevalon
