// The program as its executable starts it, with one scenario played on its
// window from inside the message loop, for a parent process to watch how
// it ends. Usage: drevalon_ways_out_driver SCENARIO [--as-nobody]
//
// It reports on standard output: "viewer" for a viewer launch, and "box:"
// lines for every box, which it closes with OK. It ends with exit code 3
// when the program went on after the way out, and 4 when the scenario never
// finished.
#include <unistd.h>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <map>
#include <string>

#include "Drevalon_30.h"
#include "application.h"
#include "driver_support.h"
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
    {"guard",
     [] {
         // The interest eats the whole payment: the loan is never paid off.
         type("V1", "100000");
         type("V2", "12");
         type("V3", "1000");
         press();
         wentOn("the guard");
     }},
    {"report-not-created",
     [] {
         fillWorkedExample();
         press();
         wentOn("the runtime error");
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
    setViewerLauncher([](const std::string&, const std::string&) { say("viewer"); });
    return drevalon::toolkit::START(argc, argv, [] {
        closeBoxesWhenShown();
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
