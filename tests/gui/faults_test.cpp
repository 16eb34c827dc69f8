// A fault in the program's code, or below it once the program runs, takes
// the runtime-error path: an entry in the error log that names it, the
// "Program Error" box, and exit code 0 once the box is closed. Each fault is
// played in a child process on a small window of the toolkit's own.
#include "child_run.h"
#include "gui_test_support.h"
#include "temp_dir.h"

using drevalon::testing::ChildRun;
using drevalon::testing::errorLogLines;
using drevalon::testing::runChild;
using drevalon::testing::TempWorkDir;

// One data-driven test: each row runs the faults driver as a child process with the row's scenario
// as its argument, then checks the exit code, the "box" lines the driver printed, and the error
// log left behind.
class FaultsTest : public QObject {
    Q_OBJECT

  private slots:
    // "scenario" must be a key the driver knows. "logged" is one exact line, expected both among
    // the driver's "box text:" lines and as the log's only "Error " line.
    void faultIsLoggedShownAndEndsWithExitCodeZero_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("logged");  // the log's message line
        QTest::addColumn<bool>("boxed");      // only the GUI thread shows a box

        // clang-format off
        QTest::newRow("click action naming a control that does not exist") << "click-naming-a-missing-control" << "Error TOOLKIT/1001  Program fault: no control V9 in window Form_1" << true;
        QTest::newRow("exception from a text box's change action") << "typing-into-the-text-box" << "Error TOOLKIT/1001  Program fault: the text box's change action failed" << true;
        QTest::newRow("exception from the date field's change action") << "changing-the-date" << "Error TOOLKIT/1001  Program fault: the date field's change action failed" << true;
        QTest::newRow("exception of no standard type from a hot key's action") << "pressing-the-hot-key" << "Error TOOLKIT/1001  Program fault: an exception of unknown type" << true;
        QTest::newRow("definition fault before the message loop") << "window-defined-twice-at-start-up" << "Error TOOLKIT/1001  Program fault: window Form_1 defined twice" << true;
        QTest::newRow("exception thrown through Qt's event loop, out of the message loop") << "timer-throwing-through-the-event-loop" << "Error TOOLKIT/1001  Program fault: thrown through the event loop" << true;
        QTest::newRow("std::terminate called by an action") << "click-calling-terminate" << "Error TOOLKIT/1002  Program fault: terminate called without an exception" << true;
        QTest::newRow("exception through a noexcept function reaches the terminate net") << "click-throwing-through-noexcept" << "Error TOOLKIT/1002  Program fault: thrown where none may pass" << true;
        // With boxed false, the test demands that no output line starts with "box" at all, so a
        // box raised from another thread would fail it.
        QTest::newRow("exception on another thread is logged without a box") << "click-throwing-on-another-thread" << "Error TOOLKIT/1002  Program fault: thrown on a thread of its own" << false;
        // The driver holds the first box up for a second so that the second fault meets it. Only
        // the first fault's line is expected, and the check that the log holds exactly one "Error
        // " line shows that the second fault added none.
        QTest::newRow("a fault on another thread while the first fault's box is up ends at once") << "second-fault-on-another-thread-while-the-box-is-up" << "Error TOOLKIT/1001  Program fault: the first fault" << true;
        QTest::newRow("Qt fatal message after start-up") << "click-raising-a-fatal-message" << "Error TOOLKIT/1003  Program fault: the window system gave up" << true;
        // clang-format on
    }

    void faultIsLoggedShownAndEndsWithExitCodeZero() {
        QFETCH(QString, scenario);
        QFETCH(QString, logged);
        QFETCH(bool, boxed);
        // A local object that lives until the test ends, so the directory outlasts both the child
        // run and the log reads below.
        TempWorkDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform lets the child create and activate windows without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");

        const ChildRun run = runChild(DREVALON_FAULTS_DRIVER, {scenario}, environment);

        // The driver's own failures are exit code 3 (still running after the fault) and 4
        // (timeout). The message prints the whole output on one line so either case can be read
        // from the failure.
        QVERIFY2(run.exitCode == 0, qPrintable(QString("exit code %1 (-1: crashed), output: %2")
                                                   .arg(run.exitCode)
                                                   .arg(run.output.join(" / "))));
        if (boxed) {
            // Exactly one "box:" line is allowed. It must show the title Program Error, a critical
            // icon, only an OK button and application modality, in the format the driver prints.
            QCOMPARE(run.output.filter(QRegularExpression("^box: ")),
                     QStringList{"box: Program Error | critical | OK | modal"});
            QVERIFY(run.output.contains("box text: " + logged));
        } else {
            QVERIFY(run.output.filter(QRegularExpression("^box")).isEmpty());
        }
        const QStringList log = errorLogLines();
        // A duplicate entry, or an entry from a second fault, makes this list longer than one line
        // and fails.
        QCOMPARE(log.filter(QRegularExpression("^Error ")), QStringList{logged});
        // An index above zero guarantees that a line comes before the entry, and that line must
        // start with "Date:".
        QVERIFY(log.indexOf(logged) > 0 && log[log.indexOf(logged) - 1].startsWith("Date:"));
    }
};

DREVALON_GUI_TEST_MAIN(FaultsTest)
#include "faults_test.moc"
