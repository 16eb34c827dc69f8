// Every way out of the program ends the process with exit code 0, having
// written or left alone exactly what it should. Each runs the program in a
// child process.
#include <unistd.h>
#include <QRegularExpression>

#include <filesystem>
#include <functional>

#include "child_run.h"
#include "gui_test_support.h"
#include "temp_dir.h"

using drevalon::testing::ChildRun;
using drevalon::testing::errorLogLines;
using drevalon::testing::readFile;
using drevalon::testing::runChild;
using drevalon::testing::TempWorkDir;
using drevalon::testing::writeFile;

namespace {

// The bytes written as the earlier report before a run. Rows that expect the report left alone
// compare the file with this string byte for byte, so any rewrite or truncation by the child
// shows.
const std::string kEarlier = "an earlier report\r\n\x1a";

// The window system the program meets.
enum class Platform {
    // Offscreen is the default for every scenario. It needs no display, and the window still
    // becomes active, so the driver can play its scenario.
    Offscreen,
    None,      // no display at all
    Refusing,  // refuses the program's window, shows boxes
};

// Returns the child's exit code and output lines. `asNobody` adds the flag that makes the driver
// drop to an unprivileged user when it runs as root.
ChildRun runScenario(const QString& scenario, bool asNobody,
                     Platform platform = Platform::Offscreen) {
    // Starts from the test's own environment so the rest of what the child needs carries over.
    // Only the platform, PATH and display variables are changed below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // No NotePad.exe: the editor after AkelPad is the desktop's opener.
    environment.insert("PATH", "/usr/bin:/bin");
    // xcb needs a display server, and with both display variables gone it has none to reach. The
    // program then never shows its window, which the window-system row expects.
    if (platform == Platform::None) {
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
    }
    if (platform == Platform::Refusing) {
        // This insert replaces the "offscreen" value set above, since QProcessEnvironment keeps
        // one value per key. The plugin is looked up in DREVALON_TEST_PLATFORMS.
        environment.insert("QT_QPA_PLATFORM", "refusing");
        environment.insert("QT_QPA_PLATFORM_PLUGIN_PATH", DREVALON_TEST_PLATFORMS);
    }
    QStringList arguments{scenario};
    if (asNobody) arguments << "--as-nobody";
    std::function<void()> inChild;
    // The hook handed to runChild closes standard error only for scenarios whose names end so.
    // Every other scenario passes an empty function.
    if (scenario.endsWith("-with-standard-error-closed")) inChild = [] { ::close(STDERR_FILENO); };
    return runChild(DREVALON_WAYS_OUT_DRIVER, arguments, environment, inChild);
}

}  // namespace

// Each slot runs the driver in a fresh temporary working directory. It then checks the exit code,
// the output lines, and the report and log left behind.
class WaysOutTest : public QObject {
    Q_OBJECT

  private slots:
    // The only expectations are exit code 0, no output and an empty directory: no report and no
    // log are left.
    void windowSystemOutOfReachEndsWithExitCodeZero() {
        TempWorkDir dir;
        const ChildRun run = runScenario("escape-in-amount", false, Platform::None);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.output.isEmpty());  // the program never started
        QVERIFY(std::filesystem::is_empty(dir.path()));
    }

    // The refusing platform never activates the window, and the driver skips play for
    // "window-refused". So the warning box and its text are the only expected output.
    void refusedWindowIsWarnedOfAndEndsWithExitCodeZero() {
        TempWorkDir dir;
        const ChildRun run = runScenario("window-refused", false, Platform::Refusing);
        QVERIFY2(
            run.exitCode == 0,
            qPrintable(
                QString("exit code %1, output: %2").arg(run.exitCode).arg(run.output.join(" / "))));
        // The comparison is whole and in order: the box line first, then its text.
        QCOMPARE(run.output, QStringList({"box: Error! | warning | OK | modal",
                                          "box text: Window Creation Failed!"}));
        QVERIFY(std::filesystem::is_empty(dir.path()));
    }

    // Where memory runs out varies from run to run under a real limit; here
    // the heap is left with a fixed amount, and every run must end the same.
    void memoryRunningOutInAPressIsLoggedShownAndEndsWithExitCodeZero_data() {
        QTest::addColumn<QString>("scenario");
        // clang-format off
        QTest::newRow("no memory left at all, not even for the log entry") << "press-leaving-no-memory";
        QTest::newRow("20 KB left: the report's buffer in the press's own code runs out") << "press-leaving-20-kb";
        QTest::newRow("48 KB left: Qt runs out while painting the pressed button") << "press-leaving-48-kb";
        QTest::newRow("the report's buffer cannot be had with the report open") << "press-losing-the-report-buffer";
        // clang-format on
    }

    // Each row runs twenty times, because where allocation fails may vary. Every run must give
    // exit code 0, exactly one critical box, exactly one matching log line, and no report held.
    void memoryRunningOutInAPressIsLoggedShownAndEndsWithExitCodeZero() {
        QFETCH(QString, scenario);
        // Either error code 1001 or 1002 is accepted, as long as the message is std::bad_alloc.
        const QRegularExpression outOfMemory(
            "^Error TOOLKIT/100[12]  Program fault: std::bad_alloc$");
        for (int attempt = 1; attempt <= 20; ++attempt) {
            // The directory is made inside the loop so each attempt starts empty. Otherwise an
            // earlier attempt's log line would count as a second match.
            TempWorkDir dir;
            const ChildRun run = runScenario(scenario, false);
            const QString seen = QString("run %1: exit code %2, output: %3")
                                     .arg(attempt)
                                     .arg(run.exitCode)
                                     .arg(run.output.join(" / "));
            QVERIFY2(run.exitCode == 0, qPrintable(seen));
            QVERIFY2(run.output.filter(QRegularExpression("^box: ")) ==
                         QStringList{"box: Program Error | critical | OK | modal"},
                     qPrintable(seen));
            const QStringList logged = errorLogLines().filter(outOfMemory);
            QVERIFY2(logged.size() == 1, qPrintable(seen));
            // The box must show the very line that was logged, so the box and the log describe the
            // same failure.
            QVERIFY2(run.output.contains("box text: " + logged[0]), qPrintable(seen));
            // A press that got as far as the report wrote it whole, or let
            // it go cut to nothing before the box.
            QVERIFY2(!std::filesystem::exists("Drevalon.txt") ||
                         std::filesystem::file_size("Drevalon.txt") == 1281u ||
                         std::filesystem::file_size("Drevalon.txt") == 0u,
                     qPrintable(seen));
            // The driver prints this line only when its non-blocking exclusive flock on the report
            // fails with EWOULDBLOCK while the box is up.
            QVERIFY2(!run.output.contains("report held while the box is up"), qPrintable(seen));
        }
    }

    // An empty `editor` means no viewer line may appear, and an empty `logged` means no failure is
    // expected at all.
    void endsWithExitCodeZero_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("before");  // what stands in the working directory
        QTest::addColumn<QString>("report");  // what the report is afterwards
        QTest::addColumn<QString>("editor");  // the editor started, if any
        QTest::addColumn<QString>("logged");  // the log's message line, if any

        // clang-format off
        QTest::newRow("Escape in the amount") << "escape-in-amount" << "earlier report" << "earlier" << "" << "";
        QTest::newRow("Escape on the button") << "escape-on-button" << "nothing" << "none" << "" << "";
        QTest::newRow("Escape with the calendar dropped down") << "escape-with-calendar-open" << "nothing" << "none" << "" << "";
        // The press is posted as queued mouse events before Escape arrives. The full report and
        // the viewer are expected, so the click must be handled before Escape ends the program.
        QTest::newRow("Escape after a click that was waiting: the click counts first") << "escape-after-waiting-click" << "nothing" << "worked example" << "xdg-open" << "";
        QTest::newRow("close request") << "close-request" << "earlier report" << "earlier" << "" << "";
        QTest::newRow("close request after a report") << "close-after-report" << "nothing" << "worked example" << "xdg-open" << "";
        QTest::newRow("loan date in 1899 fails the second check") << "loan-date-1899" << "earlier report" << "earlier" << "" << "";
        QTest::newRow("negative limit fails the second check") << "negative-limit" << "earlier report" << "earlier" << "" << "";
        QTest::newRow("an infinite amount meets the second check first") << "infinite-amount-negative-limit" << "earlier report" << "earlier" << "" << "";
        QTest::newRow("guard at payment 602") << "guard" << "earlier report" << "guard" << "" << "";
        // The number after "DOS Error" in these rows is the errno of the failed call: 21 for a
        // directory, 13 for denied access, 24 for no descriptor left, 5 for an I/O error.
        QTest::newRow("report name taken by a directory") << "report-not-created" << "directory" << "directory" << "" << "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)";
        // This row runs the child as nobody, since a root child would write the read-only file
        // anyway.
        QTest::newRow("read-only report") << "report-not-created" << "read-only report" << "earlier" << "" << "Error TERM/2013  Create error: Drevalon.txt (DOS Error 13)";
        QTest::newRow("a create error with the address-space limit just above the size") << "report-not-created-at-the-memory-limit" << "directory" << "directory" << "" << "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)";
        QTest::newRow("a create error with no descriptor left") << "report-not-created-at-the-descriptor-limit" << "nothing" << "none" << "" << "Error TERM/2013  Create error: Drevalon.txt (DOS Error 24)";
        QTest::newRow("a create error after a memory shortage earlier in the same press") << "report-not-created-after-a-shortage-in-the-press" << "directory" << "directory" << "" << "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)";
        QTest::newRow("a create error with standard error closed, written to while the box is up") << "report-not-created-with-standard-error-closed" << "directory" << "directory" << "" << "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)";
        QTest::newRow("a second fault while the create error is shown ends at once") << "fault-in-the-create-error-box" << "directory" << "directory" << "" << "Error TERM/2013  Create error: Drevalon.txt (DOS Error 21)";
        // These rows fail the look for the editor after the report is written. They expect the
        // whole report, no viewer, and the look's failure logged.
        QTest::newRow("the look for AkelPad out of memory") << "editor-look-out-of-memory" << "AkelPad.exe" << "worked example" << "" << "Error TOOLKIT/1001  Program fault: out of memory";
        QTest::newRow("the look for AkelPad out of descriptors") << "editor-look-out-of-descriptors" << "AkelPad.exe" << "worked example" << "" << "Error TOOLKIT/1001  Program fault: opendir (DOS Error 24)";
        QTest::newRow("the look for AkelPad failing to read the directory") << "editor-look-unreadable" << "AkelPad.exe" << "worked example" << "" << "Error TOOLKIT/1001  Program fault: readdir (DOS Error 5)";
        QTest::newRow("the look for AkelPad failing to stat a match") << "editor-look-stat-failing" << "AkelPad.exe" << "worked example" << "" << "Error TOOLKIT/1001  Program fault: stat (DOS Error 5)";
        // A denied directory open counts as no editor found rather than a fault. So the fallback
        // viewer starts and nothing is logged.
        QTest::newRow("a directory that may not be read holds no AkelPad") << "editor-look-denied" << "AkelPad.exe" << "worked example" << "xdg-open" << "";
        // clang-format on
    }

    void endsWithExitCodeZero() {
        QFETCH(QString, scenario);
        QFETCH(QString, before);
        QFETCH(QString, report);
        QFETCH(QString, editor);
        QFETCH(QString, logged);
        // The directory is made before the setup below, so the relative names there land in the
        // fresh directory.
        TempWorkDir dir;
        if (before == "earlier report" || before == "read-only report")
            writeFile("Drevalon.txt", kEarlier);
        if (before == "directory") std::filesystem::create_directory("Drevalon.txt");
        // The report loses write permission for everyone. The directory gets all permissions so
        // the unprivileged child can still create its log there.
        if (before == "read-only report") {
            std::filesystem::permissions("Drevalon.txt", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
            std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
        }
        if (before == "AkelPad.exe") writeFile("AkelPad.exe", "#!/bin/sh\n");

        const ChildRun run = runScenario(scenario, before == "read-only report");

        QVERIFY2(
            run.exitCode == 0,
            qPrintable(
                QString("exit code %1, output: %2").arg(run.exitCode).arg(run.output.join(" / "))));
        // At most one viewer line is expected, naming exactly the editor in the row.
        QCOMPARE(run.output.filter(QRegularExpression("^viewer")),
                 editor.isEmpty() ? QStringList() : QStringList{"viewer " + editor});
        if (report == "none") QVERIFY(!std::filesystem::exists("Drevalon.txt"));
        if (report == "earlier") QVERIFY(readFile("Drevalon.txt") == kEarlier);
        // The worked example's report is checked by size only.
        if (report == "worked example") QCOMPARE(readFile("Drevalon.txt").size(), 1281u);
        // The directory keeps the report's name and stays empty, so nothing was created inside it.
        if (report == "directory") QVERIFY(std::filesystem::is_empty("Drevalon.txt"));
        if (report == "guard") {
            // Rows up to payment 601, then the end byte: no totals.
            const std::string bytes = readFile("Drevalon.txt");
            QCOMPARE(bytes.size(), 42399u);
            QVERIFY(bytes.ends_with(" 601\x1a"));
        }

        // With no failure expected, no log may exist and no line may mention a box, including box
        // text lines.
        if (logged.isEmpty()) {
            QVERIFY(!std::filesystem::exists("ErrorLog.Htm"));
            QVERIFY(!run.output.join('\n').contains("box"));
            return;
        }
        // One box and one entry: the failure's own.
        QCOMPARE(run.output.filter(QRegularExpression("^box: ")),
                 QStringList{"box: Program Error | critical | OK | modal"});
        QVERIFY(run.output.contains("box text: " + logged));
        // Neither a file that another copy would wait for nor the
        // directory that a failed look for the editor opened is held while
        // the box waits.
        for (const char* held : {"report", "log", "working directory"})
            QVERIFY2(!run.output.contains(QString(held) + " held while the box is up"), held);
        // Matches the handler's name and number, whether on its own line or as box text. One in
        // the output and one in the log means the entry was shown once and written once.
        const QRegularExpression calledFromTheHandler(
            "^(box text: )?Called from LOAN_GOOD\\(\\d+\\)$");
        QCOMPARE(run.output.filter(calledFromTheHandler).size(), 1);
        const QStringList log = errorLogLines();
        // A single Date line means the log holds a single entry.
        QCOMPARE(log.filter(QRegularExpression("^Date:")).size(), 1);
        QCOMPARE(log.count(logged), 1);
        QCOMPARE(log.filter(calledFromTheHandler).size(), 1);
        QVERIFY(readFile("ErrorLog.Htm").ends_with("<hr>\n"));  // nothing after the entry
    }
};

DREVALON_GUI_TEST_MAIN(WaysOutTest)
#include "ways_out_test.moc"
