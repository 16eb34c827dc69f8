// What the drivers of child-process tests share: lines for the watching
// parent, the end of a scenario that should have ended the process, and a
// user who reads every box and closes it with OK.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace drevalon::testing {

inline void say(const QString& line) {
    std::puts(qPrintable(line));
    std::fflush(stdout);
}

// The way out did not end the process: exit code 3.
[[noreturn]] inline void wentOn(const QString& after) {
    say("still running after " + after);
    std::_Exit(3);
}

inline QString iconName(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Critical:
            return "critical";
        case QMessageBox::Warning:
            return "warning";
        default:
            return QString::number(icon);
    }
}

// Reports each box as "box: TITLE | ICON | BUTTONS | MODALITY" and one
// "box text:" line per line of its text, runs `beforeOk` while it is up,
// when given, then closes it with OK.
inline void closeBoxesWhenShown(void (*beforeOk)() = nullptr) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [beforeOk] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        const bool onlyOk = box->buttons().size() == 1 && box->button(QMessageBox::Ok) != nullptr;
        say(QString("box: %1 | %2 | %3 | %4")
                .arg(box->windowTitle(), iconName(box->icon()), onlyOk ? "OK" : "other buttons",
                     box->windowModality() == Qt::ApplicationModal ? "modal" : "not modal"));
        for (const QString& line : box->text().split('\n')) say("box text: " + line);
        if (beforeOk != nullptr) beforeOk();
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(10);
}

}  // namespace drevalon::testing
