// The push button: every kind of click gives it the focus and the
// default-button look before its action runs.
#include <QPushButton>

#include "gui_test_support.h"
#include "toolkit.h"

using namespace drevalon::toolkit;
using drevalon::testing::activateAndLeaveLoop;
using drevalon::testing::controlNamed;
using drevalon::testing::windowNamed;

// Builds a one-button form for each test and checks that every gesture runs the button's action
// exactly once, with the button already focused and looking default.
class PushButtonTest : public QObject {
    Q_OBJECT

    QPushButton* button = nullptr;
    // clicks counts the action's runs; focusedAndDefaultAtClick holds the button's state as the
    // action saw it, which a check after the gesture could not tell apart.
    int clicks = 0;
    bool focusedAndDefaultAtClick = false;

  private slots:
    void init() {
        clicks = 0;
        focusedAndDefaultAtClick = false;
        // The window, a text box T1 and then B1 are defined; T1 gives the form a second control
        // besides the button.
        DEFINEWINDOW({.name = "Test_Form", .title = "Test", .width = 300, .height = 100});
        ENDWINDOW();
        DEFINETEXTBOX({"T1", "Test_Form", 10, 10, 80, 24, {}});
        DEFINEBUTTON({.name = "B1",
                      .parent = "Test_Form",
                      .x = 10,
                      .y = 50,
                      .caption = "Go",
                      .onClick =
                          [this] {
                              ++clicks;
                              // Read inside the action, so it shows the state at the moment of the
                              // click, not after it.
                              focusedAndDefaultAtClick = button->hasFocus() && button->isDefault();
                          },
                      .bold = true});
        QVERIFY(activateAndLeaveLoop("Test_Form", [] { ACTIVATEWINDOW({"Test_Form"}); }));
        button = controlNamed<QPushButton>("Test_Form", "B1");
        // No width or height is given for B1, so 100 x 28 is the button's default size.
        QCOMPARE(button->size(), QSize(100, 28));
        QVERIFY(button->font().bold());
    }
    void cleanup() { delete windowNamed("Test_Form"); }

    void clickRunsTheActionOnceWithTheFocusAndDefaultLook_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Space on the focused button") << "space";
        QTest::newRow("Enter on the focused button") << "enter";
        QTest::newRow("keypad Enter on the focused button") << "keypad";
    }

    void clickRunsTheActionOnceWithTheFocusAndDefaultLook() {
        QFETCH(QString, gesture);
        // The button is not default before the gesture, so the check afterwards shows that the
        // gesture gave it the look.
        QVERIFY(!button->isDefault());
        if (gesture == "mouse") {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // The keyboard gestures need the button focused first, as a user would have it after
            // tabbing to it.
            button->setFocus(Qt::TabFocusReason);
            const Qt::Key key = gesture == "space"   ? Qt::Key_Space
                                : gesture == "enter" ? Qt::Key_Return
                                                     : Qt::Key_Enter;
            // The keypad's Enter arrives as Key_Enter with the keypad modifier; the main Return
            // key arrives as Key_Return.
            QTest::keyClick(button, key, gesture == "keypad" ? Qt::KeypadModifier : Qt::NoModifier);
        }
        // Exactly once: one press and release must not run the action twice.
        QCOMPARE(clicks, 1);
        QVERIFY(focusedAndDefaultAtClick);
        QVERIFY(button->hasFocus());
    }
};

DREVALON_GUI_TEST_MAIN(PushButtonTest)
#include "push_button_test.moc"
