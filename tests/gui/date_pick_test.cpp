// The date field: when its change action runs, its value, and how Tab and
// Enter leave it.
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>

#include "gui_test_support.h"
#include "toolkit.h"

using namespace drevalon::toolkit;
using drevalon::testing::activateAndLeaveLoop;
using drevalon::testing::controlNamed;
using drevalon::testing::windowNamed;

class DatePickTest : public QObject {
    Q_OBJECT

    int changeActions = 0;
    // Set anew in each init, once the window has been activated.
    QDateEdit* pick = nullptr;

    // The calendar's top-level window is the popup, whose visibility the tests wait on.
    QWidget* popup() const { return pick->calendarWidget()->window(); }

    bool openCalendar() {
        // F4 is the QDateEdit key that opens the calendar popup.
        QTest::keyClick(pick, Qt::Key_F4);
        return QTest::qWaitFor([this] { return popup()->isVisible(); });
    }

  private slots:
    void init() {
        // The C locale fixes the shown format, except in the test that sets its own locale.
        QLocale::setDefault(QLocale::c());
        // Off by default; only the Tab and Enter cases turn it on.
        options().enterMovesFocus = false;
        DEFINEWINDOW({.name = "Test_Form", .title = "Test", .width = 300, .height = 100});
        ENDWINDOW();
        DEFINEDATEPICK({.name = "D1", .parent = "Test_Form", .x = 10, .y = 10, .onChange = [this] {
                            ++changeActions;
                        }});
        // T2 gives Tab and Enter a field to move the focus to.
        DEFINETEXTBOX({"T2", "Test_Form", 10, 50, 80, 24, {}});
        QVERIFY(activateAndLeaveLoop("Test_Form", [] { ACTIVATEWINDOW({"Test_Form"}); }));
        pick = controlNamed<QDateEdit>("Test_Form", "D1");
        QVERIFY(pick != nullptr);
        pick->setDate(QDate(2024, 3, 15));
        // The counter is reset after setDate, so whatever setup caused is not counted.
        changeActions = 0;
    }

    // Each test gets a new window from init; tests that rebuild the window delete init's window
    // first.
    void cleanup() { delete windowNamed("Test_Form"); }

    void startsAtTodayAndReadsAsItsDate() {
        delete windowNamed("Test_Form");
        DEFINEWINDOW({.name = "Test_Form", .title = "Test", .width = 300, .height = 100});
        // Built without a date or size, so its defaults are what the checks below see.
        DEFINEDATEPICK({.name = "D1"});
        ENDWINDOW();
        const Date today = GETPROPERTY("Test_Form", "D1", "value").date();
        const QDate now = QDate::currentDate();
        QCOMPARE(QDate(today.year, today.month, today.day), now);
        // The default size when no width or height is given.
        QCOMPARE(controlNamed<QWidget>("Test_Form", "D1")->size(), QSize(120, 24));
    }

    void changeActionRuns_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("actions");
        // clang-format off
        QTest::newRow("calendar opened and closed without a pick") << "open-escape" << QDate(2024, 3, 15) << 1;
        QTest::newRow("calendar opened by its arrow and closed without a pick") << "click-escape" << QDate(2024, 3, 15) << 1;
        // Right moves the calendar's day from 15 to 16 without running the action; Return picks
        // the day and closes the popup, and only then does the action run.
        QTest::newRow("date picked in the calendar counts once, at the close") << "open-pick" << QDate(2024, 3, 16) << 1;
        // Each Up steps the selected day section and runs the action once, so 15 becomes 17 with
        // two actions.
        QTest::newRow("day stepped twice in the field") << "up-up" << QDate(2024, 3, 17) << 2;
        QTest::newRow("Tab and Enter change nothing") << "tab-enter" << QDate(2024, 3, 15) << 0;
        // clang-format on
    }

    void changeActionRuns() {
        QFETCH(QString, gesture);
        pick->setFocus(Qt::TabFocusReason);  // the first section, the day, is selected
        if (gesture == "open-escape") {
            QVERIFY(openCalendar());
            QCOMPARE(changeActions, 0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (gesture == "click-escape") {
            // The calendar is made by this first click, not before.
            QVERIFY(pick->findChild<QCalendarWidget*>() == nullptr);
            // Clicks 8 pixels in from the right edge, on the drop-down arrow.
            QTest::mouseClick(pick, Qt::LeftButton, {},
                              QPoint(pick->width() - 8, pick->height() / 2));
            QVERIFY(QTest::qWaitFor([this] { return popup()->isVisible(); }));
            QCOMPARE(changeActions, 0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (gesture == "open-pick") {
            QVERIFY(openCalendar());
            auto* days = pick->calendarWidget()->findChild<QAbstractItemView*>();
            QTest::keyClick(days, Qt::Key_Right);
            QCOMPARE(changeActions, 0);
            QTest::keyClick(days, Qt::Key_Return);
        } else if (gesture == "up-up") {
            QTest::keyClick(pick, Qt::Key_Up);
            QTest::keyClick(pick, Qt::Key_Up);
        } else {
            // With the option on, Return is expected to move focus away, as Tab does; none of
            // these keys may change the date.
            options().enterMovesFocus = true;
            QTest::keyClick(pick, Qt::Key_Tab);
            // Shift+Tab from T2 brings the focus back to the field before Return is pressed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QTest::keyClick(pick, Qt::Key_Return);
        }
        // Every gesture must end with the popup hidden before the date and the count are read.
        QVERIFY(QTest::qWaitFor([this] { return !popup()->isVisible(); }));
        QTEST(pick->date(), "date");
        QTEST(changeActions, "actions");
        // The value property must agree with the date the widget shows.
        const Date value = GETPROPERTY("Test_Form", "D1", "value").date();
        QTEST(QDate(value.year, value.month, value.day), "date");
    }

    void tabAndEnterLeaveTheField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enterOption");
        QTest::addColumn<QString>("focusAfter");
        // clang-format off
        QTest::newRow("Tab from the day section") << int(Qt::Key_Tab) << false << "T2";
        QTest::newRow("Enter with the option on") << int(Qt::Key_Return) << true << "T2";
        QTest::newRow("keypad Enter with the option on") << int(Qt::Key_Enter) << true << "T2";
        // With the option off, Enter leaves the focus on D1.
        QTest::newRow("Enter with the option off stays") << int(Qt::Key_Return) << false << "D1";
        // clang-format on
    }

    void tabAndEnterLeaveTheField() {
        QFETCH(int, key);
        QFETCH(bool, enterOption);
        options().enterMovesFocus = enterOption;
        pick->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pick, Qt::Key(key));
        QTEST(QApplication::focusWidget()->objectName(), "focusAfter");
    }

    void showsTheWholeYearInTheUsersShortFormat_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("C") << "C" << "15 Mar 2024";
        // The en_US and de_DE short formats use a two-digit year, which the field widens to four
        // digits.
        QTest::newRow("en_US two-digit year widened") << "en_US" << "3/15/2024";
        QTest::newRow("de_DE two-digit year widened") << "de_DE" << "15.03.2024";
        // clang-format on
    }

    void showsTheWholeYearInTheUsersShortFormat() {
        QFETCH(QString, locale);
        // The locale is set before the window is rebuilt, so the new field takes the format of
        // that locale.
        QLocale::setDefault(QLocale(locale));
        delete windowNamed("Test_Form");
        DEFINEWINDOW({.name = "Test_Form", .title = "Test", .width = 300, .height = 100});
        DEFINEDATEPICK({.name = "D1"});
        ENDWINDOW();
        auto* shown = controlNamed<QDateEdit>("Test_Form", "D1");
        shown->setDate(QDate(2024, 3, 15));
        QTEST(shown->text(), "shown");
    }
};

DREVALON_GUI_TEST_MAIN(DatePickTest)
#include "date_pick_test.moc"
