// The program's window after start-up: its controls, the tab order, the
// Enter key and the focus.
#include <QLabel>
#include <QScreen>

#include <filesystem>

#include "program_window.h"
#include "recorded_viewer.h"
#include "toolkit.h"

using drevalon::testing::ProgramWindow;
using drevalon::testing::viewerLaunches;

// Each test slot gets a freshly started window from init and drops it in cleanup, so no test sees
// focus, text or files left by another.
class ProgramWindowTest : public QObject {
    Q_OBJECT

    ProgramWindow program;

    // Gives the object name of the widget holding the application's focus, or an empty string when
    // none has it, so a comparison with a name fails instead of dereferencing null.
    QString focused() const {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName() : QString();
    }

  private slots:
    // Runs once before every test slot: from here on a completed request only raises
    // viewerLaunches, so no editor starts during these tests.
    void initTestCase() { drevalon::testing::recordViewerLaunches(); }

    // The counter is zeroed before start so each test counts only its own launches; start also
    // makes a fresh working directory, so no Drevalon.txt from an earlier test is there.
    void init() {
        viewerLaunches = 0;
        QVERIFY(program.start());
    }
    void cleanup() { program.stop(); }

    void startsEmptyWithTheFocusInTheAmount() {
        for (const char* name : {"V1", "V2", "V3", "V5"})
            QVERIFY2(program.input(name)->text().isEmpty(), name);
        // Unlike the text inputs, the date control is not empty: it starts on today's date.
        QCOMPARE(program.date()->date(), QDate::currentDate());
        QCOMPARE(focused(), "V1");
        // B1 has no default look at start; only the focus reaching it by Enter or a click gives it
        // one, as the tests below check.
        QVERIFY(!program.calculate()->isDefault());
        // LOAN_CLEAR found every input at zero: no change action has run.
        QCOMPARE(loanState.KYEAR, 0);
        QCOMPARE(loanState.MNTH, 0);
        QVERIFY(loanState.LOAN == 0 && loanState.PMT == 0 && loanState.LMONTH == 0);
        // The toolkit option that the Enter tests below depend on is on from the start.
        QVERIFY(drevalon::toolkit::options().enterMovesFocus);
    }

    void windowHasItsTitleFrameAndButtons() {
        QWidget* form = program.form();
        QCOMPARE(form->windowTitle(), "Drevalon -- Ver 3.0");
        // Without a window manager there is no frame: the client area is the
        // whole 540 x 400.
        QCOMPARE(form->frameGeometry(), QRect(100, 100, 540, 400));
        // Minimize and close hints on, maximize off, and equal minimum and maximum sizes keep the
        // window at one fixed size.
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(QApplication::activeWindow() == form);
        // The toolkit's own active-window query must give the native id of the window Qt reports
        // as active.
        QVERIFY(drevalon::toolkit::GETACTIVEWINDOW() == form->winId());
    }

    // One row per control, named by its object name, with its class name, its geometry within the
    // form, its text property and whether its font is bold.
    void controlsHaveTheirNamesTextsAndPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        const QString label = "QLabel";
        const QString box = "drevalon::toolkit::NumericTextBox";
        // The row name doubles as the first column's value, so each control is listed once.
        auto row = [](const char* name, const QString& kind, QRect geometry, const QString& text,
                      bool bold) {
            // clang-format off
            QTest::newRow(name) << name << kind << geometry << text << bold;
            // clang-format on
        };
        row("L1", label, {35, 100, 100, 24}, "Loan Amount ", true);
        row("V1", box, {160, 97, 80, 24}, "", false);
        row("L100", label, {280, 100, 225, 24}, "No comma,  Must be > 0,  Decimals", true);
        row("L2", label, {35, 150, 150, 24}, "Rate as Percent", true);
        row("V2", box, {180, 147, 60, 24}, "", false);
        row("L110", label, {280, 150, 225, 24}, "( 3.75 .not. 0.0375 ),  >= 0,  Decimals", true);
        row("L3", label, {35, 200, 150, 24}, "Monthly Payment", true);
        row("V3", box, {170, 197, 70, 24}, "", false);
        row("L112", label, {280, 200, 225, 24}, "No comma,  Pay < 50-Years,  Decimals", true);
        row("L4", label, {35, 250, 150, 24}, "Loan Date", true);
        // The date text is expected in the C locale as "d MMM yyyy", for example "15 Mar 2024",
        // built from today's date like the control's own.
        row("V4", "drevalon::toolkit::DatePick", {119, 247, 120, 24},
            QLocale::c().toString(QDate::currentDate(), "d MMM yyyy"), false);
        row("L113", label, {280, 250, 225, 24}, "Default Curent Date,  Pick a Real Date", true);
        row("L5", label, {35, 300, 100, 24}, "Limit - Months", true);
        row("V5", box, {160, 297, 80, 24}, "", false);
        row("L114", label, {280, 300, 225, 24}, "Month's or Blank", true);
        row("B1", "drevalon::toolkit::PushButton", {210, 25, 100, 28}, "Calculate", true);
    }

    void controlsHaveTheirNamesTextsAndPlaces() {
        QFETCH(QString, name);
        QWidget* control = drevalon::testing::controlNamed("Form_1", name);
        QVERIFY(control != nullptr);
        // QTEST compares the value with the named column of the current row.
        QTEST(QString(control->metaObject()->className()), "kind");
        QTEST(control->geometry(), "geometry");
        QTEST(control->property("text").toString(), "text");
        QVERIFY(control->isVisible());
        const QFont font = control->font();
        QCOMPARE(font.family(), "Arial");
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        // Nine points turned into pixels at the screen's logical DPI: at 96 dpi, 9 * 96 / 72 = 12
        // pixels; the cast truncates any fraction.
        QCOMPARE(font.pixelSize(), static_cast<int>(9 * dpi / 72));
        QTEST(font.bold(), "bold");
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
        // Labels never take the focus; inputs and the button are tab stops.
        QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), !name.startsWith('L'));
    }

    // Each hint label must hold its whole text: the text's horizontal advance in pixels, in the
    // label's own font, is at most the label's width.
    void hintTextsFitTheirLabels() {
        for (const char* name : {"L100", "L110", "L112", "L113", "L114"}) {
            auto* label = drevalon::testing::controlNamed<QLabel>("Form_1", name);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
        }
    }

    // Starting from V1, which has the focus after start, six presses pass each of the six tab
    // stops once and end back on V1; Shift+Tab runs the same ring the other way.
    void tabVisitsTheInputsAndTheButtonInOrder_data() {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QStringList>("visited");
        // clang-format off
        QTest::newRow("Tab") << false << QStringList{"V2", "V3", "V4", "V5", "B1", "V1"};
        QTest::newRow("Shift+Tab") << true << QStringList{"B1", "V5", "V4", "V3", "V2", "V1"};
        // clang-format on
    }

    void tabVisitsTheInputsAndTheButtonInOrder() {
        QFETCH(bool, backwards);
        QStringList visited;
        for (int i = 0; i < 6; ++i) {
            // The key goes to whichever widget holds the focus at that moment, so each press
            // starts where the last one left the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            visited << focused();
        }
        QTEST(visited, "visited");
    }

    void enterMovesTheFocusOnAndPressesOnlyTheButton_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("report");
        // clang-format off
        QTest::newRow("Enter in V1 moves to V2 with its text selected") << "V1" << "V2" << "12" << false;
        QTest::newRow("Enter in V3 moves to the date") << "V3" << "V4" << "" << false;
        QTest::newRow("Enter in V4 moves to V5 with its text selected") << "V4" << "V5" << "600" << false;
        QTest::newRow("Enter in V5 moves to B1, which looks default") << "V5" << "B1" << "" << false;
        // Enter on the focused B1 runs a complete request: the report is written and one viewer
        // launch is counted.
        QTest::newRow("Enter on B1 presses it") << "B1" << "B1" << "" << true;
        // clang-format on
    }

    void enterMovesTheFocusOnAndPressesOnlyTheButton() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The worked example: 1000 at 12 percent with 100 a month, limited to 600 months, dated 15
        // March 2024.
        program.fill("1000", "12", "100", "600");
        program.date()->setDate(QDate(2024, 3, 15));
        loanState.KYEAR = 0;  // so that a change action would show
        // The focus is set directly, not by Tab, so each row starts from its own control.
        drevalon::testing::controlNamed("Form_1", from)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), to);
        // Only a line edit has a selection to compare; for V4 and B1 the selected column is never
        // read.
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            QTEST(box->selectedText(), "selected");
        if (to == "B1") QVERIFY(program.calculate()->isDefault());
        QFETCH(bool, report);
        // The fresh working directory holds Drevalon.txt only if the request ran.
        QCOMPARE(std::filesystem::exists("Drevalon.txt"), report);
        QCOMPARE(viewerLaunches, report ? 1 : 0);
        // Enter runs no change action; only a request copies the date, and
        // its schedule leaves the month after the last row (January 2025).
        QCOMPARE(loanState.KYEAR, report ? 2025 : 0);
    }

    // A click with all inputs empty still moves the focus to B1 and gives it the default look; the
    // request is rejected, so no report appears and the window stays shown.
    void clickGivesTheButtonTheFocusAndKeepsTheWindowOpen() {
        program.press();  // empty inputs: rejected
        QCOMPARE(focused(), "B1");
        QVERIFY(program.calculate()->isDefault());
        QVERIFY(program.form()->isVisible());
        QVERIFY(!std::filesystem::exists("Drevalon.txt"));
    }

    void focusComesBackToItsControlAfterAnotherWindowWasActive() {
        program.type("V3", "100");
        program.input("V3")->setFocus(Qt::OtherFocusReason);
        // The cursor is put after the first digit, so a return of the focus that moved the cursor
        // or reselected the text would show in the check below.
        program.input("V3")->setCursorPosition(1);
        // A plain top-level widget that takes the activation away; it is destroyed when the test
        // ends.
        QWidget other;
        other.show();
        other.activateWindow();
        // The wait returns false if the window is not reported active before the timeout, which
        // fails the test here.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        program.form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(program.form()));
        QCOMPARE(focused(), "V3");
        QCOMPARE(program.input("V3")->cursorPosition(), 1);
        QCOMPARE(program.input("V3")->text(), "100");
    }
};

DREVALON_GUI_TEST_MAIN(ProgramWindowTest)
#include "program_window_test.moc"
