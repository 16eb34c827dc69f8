// Running a driver in a child process and reading what it left: the tests
// of the ways out, which end the process.
#pragma once

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <string>

#include "temp_dir.h"

namespace drevalon::testing {

struct ChildRun {
    int exitCode = -1;  // -1: the child crashed or never ended
    QStringList output;
};

// Runs the driver in the current directory and waits up to a minute;
// `inChild`, when given, runs in the child just before the driver starts.
inline ChildRun runChild(const QString& driver, const QStringList& arguments,
                         const QProcessEnvironment& environment,
                         const std::function<void()>& inChild = {}) {
    QProcess child;
    child.setProcessEnvironment(environment);
    if (inChild) child.setChildProcessModifier(inChild);
    child.setWorkingDirectory(QDir::currentPath());
    child.start(driver, arguments);
    ChildRun run;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

// The lines of the error log in the current directory, without their
// line-end markup.
inline QStringList errorLogLines() {
    QStringList lines = QString::fromStdString(readFile("ErrorLog.Htm")).split('\n');
    for (QString& line : lines)
        if (line.endsWith("<br>")) line.chop(4);
    return lines;
}

}  // namespace drevalon::testing
