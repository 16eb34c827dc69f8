// A small window of the toolkit's own, started as the program starts
// (START), with one fault played in it from inside the message loop, for a
// parent process to watch how it ends. Usage: drevalon_faults_driver SCENARIO
//
// It reports every box it sees ("box:" lines) and closes it with OK. It
// ends with exit code 3 when the window went on after the fault, and 4 when
// the scenario never finished.
#include <QDateEdit>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "driver_support.h"
#include "gui_test_support.h"
#include "toolkit.h"

using namespace drevalon::toolkit;
using drevalon::testing::closeBoxesWhenShown;
using drevalon::testing::controlNamed;
using drevalon::testing::say;
using drevalon::testing::wentOn;
using drevalon::testing::windowNamed;

namespace {

std::string scenario;
std::atomic<bool> firstBoxUp{false};

void callWithoutExceptions(const std::function<void()>& code) noexcept {
    code();
}

// Every control's action fails in its own way.
void defineFaultyWindow() {
    DEFINEWINDOW({.name = "Form_1",
                  .title = "Faults",
                  .x = 100,
                  .y = 100,
                  .width = 300,
                  .height = 200,
                  .main = true});
    ENDWINDOW();
    DEFINEHOTKEY("Form_1", 0, KEY_ESCAPE, [] { throw 42; });
    DEFINETEXTBOX({"T1", "Form_1", 10, 10, 80, 24,
                   [] { throw std::runtime_error("the text box's change action failed"); }});
    DEFINEDATEPICK({.name = "D1", .parent = "Form_1", .x = 10, .y = 40, .onChange = [] {
                        throw std::runtime_error("the date field's change action failed");
                    }});
    DEFINEBUTTON(
        {.name = "B1", .parent = "Form_1", .x = 10, .y = 70, .caption = "Missing", .onClick = [] {
             GETPROPERTY("Form_1", "V9", "value");
         }});
    DEFINEBUTTON({.name = "B2",
                  .parent = "Form_1",
                  .x = 10,
                  .y = 100,
                  .caption = "Terminate",
                  .onClick = [] { std::terminate(); }});
    DEFINEBUTTON(
        {.name = "B3", .parent = "Form_1", .x = 10, .y = 130, .caption = "Fatal", .onClick = [] {
             qFatal("the window system gave up");
         }});
    DEFINEBUTTON(
        {.name = "B4", .parent = "Form_1", .x = 110, .y = 70, .caption = "Noexcept", .onClick = [] {
             callWithoutExceptions([] { throw std::runtime_error("thrown where none may pass"); });
         }});
    DEFINEBUTTON(
        {.name = "B5", .parent = "Form_1", .x = 110, .y = 100, .caption = "Thread", .onClick = [] {
             std::thread([] { throw std::runtime_error("thrown on a thread of its own"); }).join();
         }});
    DEFINEBUTTON(
        {.name = "B6", .parent = "Form_1", .x = 110, .y = 130, .caption = "Two", .onClick = [] {
             std::thread([] {
                 while (!firstBoxUp.load(std::memory_order_relaxed))
                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                 throw std::runtime_error("the second fault, on a thread of its own");
             }).detach();
             throw std::runtime_error("the first fault");
         }});
}

// The box stays up a while once it is seen, for the second fault to meet it.
// The row holds the guard against a second fault: the program ends at once,
// the first fault's entry and box standing. It runs under no race detector,
// so it tells nothing of data races between the two faults' roads.
void holdTheFirstBox() {
    firstBoxUp.store(true, std::memory_order_relaxed);
    QTest::qSleep(1000);
}

void click(const char* button) {
    QTest::mouseClick(controlNamed("Form_1", button), Qt::LeftButton);
}

const std::map<std::string, void (*)()> scenarios = {
    {"click-naming-a-missing-control", [] { click("B1"); }},
    {"click-calling-terminate", [] { click("B2"); }},
    {"click-raising-a-fatal-message", [] { click("B3"); }},
    {"click-throwing-through-noexcept", [] { click("B4"); }},
    {"click-throwing-on-another-thread", [] { click("B5"); }},
    {"second-fault-on-another-thread-while-the-box-is-up", [] { click("B6"); }},
    {"typing-into-the-text-box", [] { QTest::keyClicks(controlNamed("Form_1", "T1"), "1"); }},
    {"changing-the-date",
     [] { controlNamed<QDateEdit>("Form_1", "D1")->setDate(QDate(2024, 3, 15)); }},
    {"pressing-the-hot-key", [] { QTest::keyClick(controlNamed("Form_1", "T1"), Qt::Key_Escape); }},
    {"timer-throwing-through-the-event-loop",
     [] {
         // Not code of the program's: nothing of the toolkit runs it. Qt
         // passes the exception on out of the message loop.
         QTimer::singleShot(0, [] { throw std::runtime_error("thrown through the event loop"); });
         QTest::qWait(1000);
     }},
};

void play() {
    if (!QTest::qWaitForWindowActive(windowNamed("Form_1"))) wentOn("no active window");
    const auto found = scenarios.find(scenario);
    if (found == scenarios.end()) wentOn(QString::fromStdString("unknown scenario " + scenario));
    found->second();
    wentOn(QString::fromStdString(scenario));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) scenario = argv[1];
    return START(argc, argv, [] {
        if (scenario == "second-fault-on-another-thread-while-the-box-is-up")
            closeBoxesWhenShown(holdTheFirstBox);
        else
            closeBoxesWhenShown();
        QTimer::singleShot(20000, [] {
            say("timeout");
            std::_Exit(4);
        });
        if (scenario == "window-defined-twice-at-start-up") {
            defineFaultyWindow();
            defineFaultyWindow();
            wentOn(QString::fromStdString(scenario));
        }
        defineFaultyWindow();
        QTimer::singleShot(0, play);
        ACTIVATEWINDOW({"Form_1"});
    });
}
