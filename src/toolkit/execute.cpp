#include "execute.h"

#include <QProcess>
#include <QStandardPaths>

namespace drevalon::toolkit {

void EXECUTE(std::uintptr_t /*owner*/, const std::string& /*operation*/, const std::string& program,
             const std::string& parameters, const std::string& directory, int /*show*/) {
    QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(parameters)},
                            QString::fromStdString(directory));
}

bool isOnSearchPath(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

}  // namespace drevalon::toolkit
