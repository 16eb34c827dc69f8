#include "faults.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <cerrno>
#include <exception>
#include <new>
#include <string>

#include "memory_reserve.h"
#include "program_end.h"

namespace drevalon::toolkit {
namespace {

std::string whatOf(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

bool onGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

[[noreturn]] void endWithFault(const FailureRecord& fault) {
    // The box is a window, which only the GUI thread may show; elsewhere the
    // fault is logged alone.
    if (!onGuiThread()) setErrorPresenter(nullptr);
    runtimeError(fault);
    releaseMainWindow();  // not reached: a program fault is never passed over
}

[[noreturn]] void endOnTerminate() {
    // The fault may be memory running out where no allocation asked for
    // the reserve (Qt's checks of malloc throw std::bad_alloc themselves):
    // the entry and the box need it back.
    releaseMemoryReserve();
    const std::exception_ptr current = std::current_exception();
    endWithFault(programFault(FaultSource::Terminate,
                              current ? whatOf(current) : "terminate called without an exception"));
}

QtMessageHandler passedOn = nullptr;

void endOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (passedOn != nullptr) passedOn(type, context, message);
    if (type == QtFatalMsg)
        endWithFault(programFault(FaultSource::WindowSystem, message.toStdString()));
}

void endOnMemoryShortage() {
    if (takeMemoryShortage())
        endWithFault(programFault(FaultSource::ProgramCode, std::bad_alloc().what()));
}

}  // namespace

void runProgramCode(const Action& code) {
    std::exception_ptr fault;
    try {
        code();
        return;
    } catch (...) {
        releaseMemoryReserve();  // as on std::terminate
        fault = std::current_exception();
    }
    // Out of the handler first: the box runs an event loop of its own.
    endWithFault(programFault(FaultSource::ProgramCode, whatOf(fault)));
}

void endWithFailedCall(const std::string& call, int error) {
    // Memory may have run out where no allocation asked for the reserve (a
    // plain malloc of the C library's): the entry and the box need it back.
    releaseMemoryReserve();
    if (error == ENOMEM) endWithFault(programFault(FaultSource::ProgramCode, "out of memory"));
    FailureRecord fault = programFault(FaultSource::ProgramCode, call);
    fault.osError = error;
    endWithFault(fault);
}

void catchTerminate() {
    std::set_terminate(endOnTerminate);
}

void catchFatalMessages() {
    passedOn = qInstallMessageHandler(endOnFatalMessage);
}

void catchMemoryShortage() {
    holdMemoryReserve();
    // The event loop of the GUI thread, about to wait or just woken, at
    // every level, the box's own included.
    const QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, endOnMemoryShortage);
    QObject::connect(loop, &QAbstractEventDispatcher::awake, endOnMemoryShortage);
}

}  // namespace drevalon::toolkit
