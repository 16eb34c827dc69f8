#include "faults.h"

#include <QAbstractEventDispatcher>

#include <cerrno>
#include <exception>
#include <new>
#include <string>

#include "program_end.h"
#include "reserve.h"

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

[[noreturn]] void endWithFault(const FailureRecord& fault) {
    runtimeError(fault);
    releaseMainWindow();  // not reached: a program fault is never passed over
}

[[noreturn]] void endOnTerminate() {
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
        fault = std::current_exception();
    }
    // Out of the handler first: the box runs an event loop of its own.
    endWithFault(programFault(FaultSource::ProgramCode, whatOf(fault)));
}

void endWithFailedCall(const std::string& call, int error) {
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
    // The event loop of the GUI thread, about to wait or just woken, at
    // every level, the box's own included.
    const QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, endOnMemoryShortage);
    QObject::connect(loop, &QAbstractEventDispatcher::awake, endOnMemoryShortage);
}

}  // namespace drevalon::toolkit
