/*
 * Switches SIGPIPE and SIGXFSZ between ignored and default, with a scoped guard that puts back
 * whatever handlers it replaced when destroyed.
 */
#include "write_signals.h"

#include <csignal>

namespace drevalon::toolkit {

void ignoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

WriteSignalsAtDefault::WriteSignalsAtDefault()
    : pipe_(std::signal(SIGPIPE, SIG_DFL)), fileSize_(std::signal(SIGXFSZ, SIG_DFL)) {}

WriteSignalsAtDefault::~WriteSignalsAtDefault() {
    std::signal(SIGPIPE, pipe_);
    std::signal(SIGXFSZ, fileSize_);
}

}  // namespace drevalon::toolkit
