// The program as its executable starts it, with one scenario played on its
// window from inside the message loop, for a parent process to watch how
// it ends. Usage: drevalon_ways_out_driver SCENARIO [--as-nobody]
//
// It reports on standard output: "viewer PROGRAM" for a viewer launch,
// "box:" lines for every box, which it closes with OK, "report held while
// the box is up" or "log held ..." when another copy of the program would
// find the report or the log locked meanwhile, and "working directory held
// ..." when a descriptor of the program's still has it open. It ends with
// exit code 3 when the program went on after the way out, and 4 when the
// scenario never finished.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <string_view>

#include "Drevalon_30.h"
#include "application.h"
#include "driver_support.h"
#include "failing_call.h"
#include "gui_test_support.h"
#include "viewer.h"

using drevalon::testing::closeBoxesWhenShown;
using drevalon::testing::controlNamed;
using drevalon::testing::say;
using drevalon::testing::wentOn;
using drevalon::testing::windowNamed;

namespace {

std::string scenario;

QWidget* control(const char* name) {
    return controlNamed("Form_1", name);
}

void type(const char* name, const QString& text) {
    QTest::keyClicks(control(name), text);
}

void fillWorkedExample(const QString& limit = "") {
    type("V1", "1000.00");
    type("V2", "12");
    type("V3", "100.00");
    type("V5", limit);
    controlNamed<QDateEdit>("Form_1", "V4")->setDate(QDate(2024, 3, 15));
}

void press() {
    QTest::mouseClick(control("B1"), Qt::LeftButton);
}

rlim_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) return std::stoul(line.substr(7)) * 1024;
    wentOn("no VmSize");
}

void limitAddressSpaceTo(rlim_t size) {
    const rlimit limit{size, size};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) wentOn("no address-space limit");
}

// The descriptor limit at the number of the lowest free descriptor: every
// one below it is taken, so from here on no open can have one. (A parent
// may leave some open with higher numbers; they stay.)
void leaveNoDescriptor() {
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowestFree < 0) wentOn("no descriptor to find the lowest free one by");
    ::close(lowestFree);
    const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) wentOn("no descriptor limit");
}

void* volatile heapTaken = nullptr;

// The address-space limit at the size the process has now, and the free
// memory of the heap all taken but for a block of `left` bytes: whatever
// needs more than that from here on fails to allocate.
void leaveMemory(std::size_t left) {
    void* spared = left > 0 ? std::malloc(left) : nullptr;
    limitAddressSpaceTo(addressSpaceInUse());
    // Each block holds the one before: kept, the chain cannot be optimised
    // away.
    for (std::size_t block = 1 << 20; block >= sizeof(void*); block /= 2)
        while (void* taken = std::malloc(block)) {
            *static_cast<void**>(taken) = heapTaken;
            heapTaken = taken;
        }
    std::free(spared);
}

// A press whose look for the editor in the working directory fails in
// `call` with `error`; a press that returns is followed by the close
// request.
void pressWithTheLookFailing(long call, int error, drevalon::testing::CallsWith which = {}) {
    fillWorkedExample();
    drevalon::testing::failSystemCall(call, error, which);
    press();
    windowNamed("Form_1")->close();
    wentOn("the close request");
}

// opendir opens the directory with O_DIRECTORY, which no file open uses.
constexpr drevalon::testing::CallsWith kDirectoryOpens{2, O_DIRECTORY};

// A press in a directory where the report cannot be created, with the
// limit that `limit`, if given, sets just before it.
void pressForTheCreateError(void (*limit)() = nullptr) {
    fillWorkedExample();
    if (limit != nullptr) limit();
    press();
    wentOn("the runtime error");
}

// What another copy of the program would find while a box is up: "report
// held while the box is up" for the report, "log held ..." for the log.
void sayIfHeld(const char* file, const QString& what) {
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        say(what + " held while the box is up");
    ::close(fd);
}

// Each descriptor by its number, with readlink alone: a look for the
// editor that was made to fail may have taken getdents64 or stat with it.
void sayIfTheWorkingDirectoryIsHeld() {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) return;
    for (int fd = 0; fd < 1024; ++fd) {
        char target[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length > 0 && std::string_view(target, length) == here)
            say("working directory held while the box is up");
    }
}

void sayWhatIsHeld() {
    sayIfHeld("Drevalon.txt", "report");
    sayIfHeld("ErrorLog.Htm", "log");
    sayIfTheWorkingDirectoryIsHeld();
}

// The checks of every box, then what Qt or a library may write to standard
// error while it is up.
void writeToStandardError() {
    sayWhatIsHeld();
    constexpr std::string_view kNoise = "a warning on standard error\n";
    if (::write(STDERR_FILENO, kNoise.data(), kNoise.size()) < 0) {
        // Nowhere to write it: nothing for the log to lose either.
    }
}

// Once armed, the next allocation through new of this size or more throws,
// as one does once memory has run out and the reserve is spent: the first
// is the report's buffer, taken with the report open.
constexpr std::size_t kReportBufferSize = 40 * 1024;
std::atomic<bool> failReportBuffer{false};

// Once armed, the next allocation through new finds the heap empty once, as
// under a real shortage: the new handler takes the reserve, and the
// allocation is tried again.
std::atomic<bool> meetShortage{false};

}  // namespace

// The standard operator new, but for the allocations that are made to fail.
void* operator new(std::size_t size) {
    if (size >= kReportBufferSize && failReportBuffer.exchange(false)) throw std::bad_alloc();
    bool heapEmpty = meetShortage.exchange(false);
    for (;;) {
        if (!heapEmpty)
            if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
        heapEmpty = false;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

namespace {

// The press, with memory running out part-way. The program may end only
// once its event loop runs again.
void pressLeaving(std::size_t left) {
    fillWorkedExample();
    leaveMemory(left);
    press();
    QTest::qWait(2000);
    wentOn("running out of memory");
}

const std::map<std::string, void (*)()> scenarios = {
    {"escape-in-amount",
     [] {
         type("V1", "12");
         QTest::keyClick(control("V1"), Qt::Key_Escape);
         wentOn("Escape");
     }},
    {"escape-on-button",
     [] {
         control("B1")->setFocus(Qt::TabFocusReason);
         QTest::keyClick(control("B1"), Qt::Key_Escape);
         wentOn("Escape");
     }},
    {"escape-with-calendar-open",
     [] {
         auto* date = controlNamed<QDateEdit>("Form_1", "V4");
         date->setFocus(Qt::TabFocusReason);
         QTest::keyClick(date, Qt::Key_F4);
         QWidget* calendar = date->calendarWidget()->window();
         if (!QTest::qWaitFor([&] { return calendar->isVisible(); })) wentOn("no calendar");
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         wentOn("Escape");
     }},
    {"escape-after-waiting-click",
     [] {
         fillWorkedExample();
         QWidget* button = control("B1");
         const QPointF inside(button->width() / 2.0, button->height() / 2.0);
         const QPointF global = button->mapToGlobal(inside);
         for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
             QCoreApplication::postEvent(
                 button,
                 new QMouseEvent(type, inside, global, Qt::LeftButton,
                                 type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                 Qt::NoModifier));
         }
         QTest::keyClick(control("V1"), Qt::Key_Escape);
         wentOn("Escape");
     }},
    {"close-request",
     [] {
         windowNamed("Form_1")->close();
         wentOn("the close request");
     }},
    {"close-after-report",
     [] {
         fillWorkedExample();
         press();
         windowNamed("Form_1")->close();
         wentOn("the close request");
     }},
    {"loan-date-1899",
     [] {
         fillWorkedExample();
         controlNamed<QDateEdit>("Form_1", "V4")->setDate(QDate(1899, 12, 31));
         press();
         wentOn("the second check");
     }},
    {"negative-limit",
     [] {
         fillWorkedExample("-1");
         press();
         wentOn("the second check");
     }},
    {"infinite-amount-negative-limit",
     [] {
         type("V1", "2" + QString(308, '0'));
         type("V2", "12");
         type("V3", "100");
         type("V5", "-1");
         press();
         wentOn("the second check");
     }},
    {"guard",
     [] {
         // The interest eats the whole payment: the loan is never paid off.
         type("V1", "100000");
         type("V2", "12");
         type("V3", "1000");
         press();
         wentOn("the guard");
     }},
    {"press-leaving-no-memory", [] { pressLeaving(0); }},
    {"press-leaving-20-kb", [] { pressLeaving(20000); }},
    {"press-leaving-48-kb", [] { pressLeaving(48000); }},
    {"press-losing-the-report-buffer",
     [] {
         fillWorkedExample();
         failReportBuffer = true;
         press();
         QTest::qWait(2000);
         wentOn("the report's buffer running out");
     }},
    {"report-not-created", [] { pressForTheCreateError(); }},
    // What the box needs must come from the reserve.
    {"report-not-created-at-the-memory-limit",
     [] { pressForTheCreateError([] { limitAddressSpaceTo(addressSpaceInUse() + 64 * 1024); }); }},
    {"report-not-created-at-the-descriptor-limit",
     [] { pressForTheCreateError(leaveNoDescriptor); }},
    // The first allocation of the press, in its mouse event, meets it.
    {"report-not-created-after-a-shortage-in-the-press",
     [] { pressForTheCreateError([] { meetShortage = true; }); }},
    // The parent starts it so; the box writes to standard error (see main).
    {"report-not-created-with-standard-error-closed", [] { pressForTheCreateError(); }},
    // The box of the create error meets a fault of its own (see main).
    {"fault-in-the-create-error-box", [] { pressForTheCreateError(); }},
    {"editor-look-out-of-memory",
     [] { pressWithTheLookFailing(SYS_openat, ENOMEM, kDirectoryOpens); }},
    {"editor-look-out-of-descriptors",
     [] { pressWithTheLookFailing(SYS_openat, EMFILE, kDirectoryOpens); }},
    {"editor-look-denied", [] { pressWithTheLookFailing(SYS_openat, EACCES, kDirectoryOpens); }},
    {"editor-look-unreadable", [] { pressWithTheLookFailing(SYS_getdents64, EIO); }},
    {"editor-look-stat-failing",
     [] {
         // stat of a name, not fstat of a descriptor (AT_EMPTY_PATH), which
         // the report's open needs; so does the check of the report's name
         // once it is locked, which a file system without locks skips.
         drevalon::testing::failSystemCall(SYS_flock, ENOLCK);
         pressWithTheLookFailing(SYS_newfstatat, EIO, {3, AT_EMPTY_PATH, true});
     }},
};

void play() {
    if (!QTest::qWaitForWindowActive(windowNamed("Form_1"))) wentOn("no active window");
    const auto found = scenarios.find(scenario);
    if (found == scenarios.end()) wentOn(("unknown scenario " + scenario).c_str());
    found->second();
}

// Root writes any file; a read-only report stops only another user.
void becomeNobody() {
    if (::geteuid() != 0) return;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(6);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) scenario = argv[1];
    if (argc > 2 && std::string(argv[2]) == "--as-nobody") becomeNobody();
    setViewerLauncher([](const std::string& program, const std::string&) {
        say(QString::fromStdString("viewer " + program));
    });
    return drevalon::toolkit::START(argc, argv, [] {
        if (scenario == "fault-in-the-create-error-box")
            closeBoxesWhenShown([] { qFatal("a second fault while the box is up"); });
        else
            closeBoxesWhenShown(scenario == "report-not-created-with-standard-error-closed"
                                    ? writeToStandardError
                                    : sayWhatIsHeld);
        // A window that the platform refuses never becomes active: only
        // the box is there to watch.
        if (scenario != "window-refused") QTimer::singleShot(0, play);
        QTimer::singleShot(20000, [] {
            say("timeout");
            std::_Exit(4);
        });
        MAIN();
    });
}
