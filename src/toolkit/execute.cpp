#include "execute.h"

#include <QProcess>
#include <QStandardPaths>

#include "write_signals.h"

namespace drevalon::toolkit {

void EXECUTE(std::uintptr_t /*owner*/, const std::string& /*operation*/, const std::string& program,
             const std::string& parameters, const std::string& directory, int /*show*/) {
    // What the program ignores would stay ignored in the started program,
    // and Qt 6.4 runs no child process modifier for a detached start.
    const WriteSignalsAtDefault defaults;
    QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(parameters)},
                            QString::fromStdString(directory));
}

bool isOnSearchPath(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

}  // namespace drevalon::toolkit
