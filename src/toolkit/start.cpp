// The toolkit's start: everything the program relies on before its first
// statement.
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "application.h"
#include "default_font.h"
#include "device_pixels.h"
#include "error_box.h"
#include "faults.h"
#include "program_end.h"
#include "reserve.h"
#include "write_signals.h"

namespace drevalon::toolkit {
namespace {

// A standard descriptor that the program was started without (`2>&-`)
// would be the next file opened: the reserve's first, and once the reserve
// is handed back the error log, where whatever Qt writes to standard error
// would land after the entry. Each closed one gets /dev/null for good, as
// Unix programs do, and the programs started from here inherit it.
void openClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lower ones are open by now, so this one takes fd.
            ::open("/dev/null", O_RDWR);
        }
}

// The name Qt knows the program by when the process was started without one.
char kProgramName[] = "Drevalon";

// A window system that refuses the program at start-up (no display, no
// platform plugin) is one more way out: no box can be shown, so the reason
// goes to standard error, and the process ends with exit code 0 as on every
// other way out.
void endWhenRefused(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::_Exit(0);
}

}  // namespace

void prepareEnvironment() {
    holdScalingOff();
    ignoreWriteSignals();
}

void initialise() {
    giveScalingBack();
    QApplication::setFont(defaultFont());
    setErrorPresenter(showProgramError);
}

int START(int argc, char** argv, void (*programMain)()) {
    catchTerminate();
    openClosedStandardDescriptors();
    // Before anything else takes a descriptor, so that the reserve's
    // descriptors have the lowest numbers.
    holdReserve();
    prepareEnvironment();
    // The program reads no command line: Qt would act on its own options
    // (-platform, -reverse, -qwindowtitle, -geometry ...), so it is given
    // the program's name alone. Both must outlive the application object.
    int argumentCount = 1;
    char* arguments[] = {argc > 0 && argv[0] != nullptr ? argv[0] : kProgramName, nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(endWhenRefused);
    QApplication application(argumentCount, arguments);
    qInstallMessageHandler(previous);
    initialise();
    catchFatalMessages();
    catchMemoryShortage();
    runProgramCode(programMain);
    return 0;
}

}  // namespace drevalon::toolkit
