// A window's hot key: it acts while the window (or a drop-down of it) is
// active, whichever control has the focus, and the control never sees it.
#include <QCalendarWidget>
#include <QDateEdit>

#include "gui_test_support.h"
#include "toolkit.h"

using namespace drevalon::toolkit;
using drevalon::testing::activateAndLeaveLoop;
using drevalon::testing::controlNamed;
using drevalon::testing::windowNamed;

namespace {

// Counts the Escape presses that reach a widget itself.
class EscapeSeen : public QObject {
  public:
    // Escape key presses that reached the filtered widget. Releases are not counted, so one
    // keyClick counts at most once.
    int count = 0;

  protected:
    // Returning false only watches and never swallows, so the count shows what the control itself
    // would have received.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++count;
        return false;
    }
};

}  // namespace

// init gives each test a fresh Test_Form whose Escape hot key increments hotKeyActions, and
// cleanup deletes it.
class HotKeyTest : public QObject {
    Q_OBJECT

    int hotKeyActions = 0;

  private slots:
    void init() {
        hotKeyActions = 0;
        DEFINEWINDOW({.name = "Test_Form", .title = "Test", .width = 300, .height = 200});
        ENDWINDOW();
        // The window is named in another case than in its definition, and the tests still expect
        // the hot key to act, so window names match regardless of case.
        DEFINEHOTKEY("TEST_FORM", 0, KEY_ESCAPE, [this] { ++hotKeyActions; });
        DEFINETEXTBOX({"T1", "Test_Form", 10, 10, 80, 24, {}});
        DEFINEDATEPICK({.name = "D1", .parent = "Test_Form", .x = 10, .y = 50});
        DEFINEBUTTON({.name = "B1", .parent = "Test_Form", .x = 10, .y = 90, .caption = "Go"});
        // Waits until the window is active, so the key events sent below reach a live window.
        QVERIFY(activateAndLeaveLoop("Test_Form", [] { ACTIVATEWINDOW({"Test_Form"}); }));
    }
    void cleanup() { delete windowNamed("Test_Form"); }

    void escapeActsWhicheverControlHasTheFocus_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("text box") << "T1";
        QTest::newRow("date field") << "D1";
        QTest::newRow("button") << "B1";
    }

    void escapeActsWhicheverControlHasTheFocus() {
        QFETCH(QString, control);
        QWidget* focus = controlNamed("Test_Form", control);
        focus->setFocus(Qt::TabFocusReason);
        EscapeSeen seen;
        focus->installEventFilter(&seen);
        // One action and zero presses seen show that the hot key took Escape before the focused
        // control received it.
        QTest::keyClick(focus, Qt::Key_Escape);
        QCOMPARE(hotKeyActions, 1);
        QCOMPARE(seen.count, 0);
    }

    void escapeActsWhileTheCalendarIsDroppedDown() {
        auto* pick = controlNamed<QDateEdit>("Test_Form", "D1");
        pick->setFocus(Qt::TabFocusReason);
        // F4 drops down the date field's calendar. The wait below covers the popup appearing after
        // a delay.
        QTest::keyClick(pick, Qt::Key_F4);
        QWidget* calendar = pick->calendarWidget()->window();
        QVERIFY(QTest::qWaitFor([&] { return calendar->isVisible(); }));
        // Escape is sent to the popup, which now has the focus, yet it must still count as the
        // window's hot key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(hotKeyActions, 1);
        // The hot key took the Escape, so the calendar is closed by hand.
        calendar->hide();
    }

    void otherKeysAndOtherWindowsAreLeftAlone() {
        QWidget* box = controlNamed("Test_Form", "T1");
        // The hot key was defined with no modifier, so Shift+Escape must not trigger it, and
        // neither may Return.
        QTest::keyClick(box, Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(hotKeyActions, 0);

        DEFINEWINDOW({.name = "Other_Form", .title = "Other", .width = 200, .height = 100});
        // With only a name given, the text box goes into the window still being defined. A second
        // T1 is allowed because it lives in another window.
        DEFINETEXTBOX({.name = "T1"});
        ENDWINDOW();
        QVERIFY(activateAndLeaveLoop("Other_Form", [] { ACTIVATEWINDOW({"Other_Form"}); }));
        QWidget* other = controlNamed("Other_Form", "T1");
        EscapeSeen seen;
        other->installEventFilter(&seen);
        // In a window without the hot key, Escape reaches the control once and the Test_Form
        // action stays at zero.
        QTest::keyClick(other, Qt::Key_Escape);
        QCOMPARE(hotKeyActions, 0);
        QCOMPARE(seen.count, 1);
        // cleanup deletes only Test_Form, so this window is removed here.
        delete windowNamed("Other_Form");
    }
};

DREVALON_GUI_TEST_MAIN(HotKeyTest)
#include "hot_key_test.moc"
