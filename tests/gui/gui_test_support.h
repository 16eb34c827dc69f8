// What the window tests share: a main that sets the toolkit up as the
// program's start does, and finding windows and controls by name.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <initializer_list>
#include <string>

#include "application.h"

namespace drevalon::testing {

// Windows are found by their names, as the program addresses them.
inline QWidget* windowNamed(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name) return widget;
    return nullptr;
}

template <typename Control = QWidget>
Control* controlNamed(const QString& window, const QString& name) {
    QWidget* form = windowNamed(window);
    return form != nullptr ? form->findChild<Control*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

// Runs activate, which enters the message loop, and leaves the loop again
// once the loop has started; then waits until the window is active. (quit()
// would first close every window, which for the main window is a close
// request that ends the program.)
template <typename Activate>
bool activateAndLeaveLoop(const QString& window, Activate activate) {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    activate();
    QWidget* form = windowNamed(window);
    return form != nullptr && QTest::qWaitForWindowActive(form);
}

}  // namespace drevalon::testing

#define DREVALON_GUI_TEST_MAIN(TestClass)        \
    int main(int argc, char** argv) {            \
        drevalon::toolkit::prepareEnvironment(); \
        QApplication application(argc, argv);    \
        drevalon::toolkit::initialise();         \
        QLocale::setDefault(QLocale::c());       \
        TestClass test;                          \
        return QTest::qExec(&test, argc, argv);  \
    }
