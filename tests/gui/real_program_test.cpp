// The Drevalon executable itself on an X server of its own (Xvfb), driven
// by real key presses through xdotool: the start, the Enter key, a request,
// the Program Error box and Escape, each way out with exit code 0.
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

#include "gui_test_support.h"
#include "temp_dir.h"

using drevalon::testing::readFile;
using drevalon::testing::TempWorkDir;

namespace {

constexpr int kTimeout = 20000;

// Runs xdotool to its end and gives its output.
QString xdotool(const QString& display, const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(kTimeout)) {
        tool.kill();
        tool.waitForFinished();
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

}  // namespace

class RealProgramTest : public QObject {
    Q_OBJECT

    QProcess server;
    QString display;

    // The first window whose whole title is title, once it is shown.
    QString windowTitled(const QString& title) {
        return xdotool(display, {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"})
            .section('\n', 0, 0);
    }

    void keys(const QString& window, const QStringList& keys) {
        xdotool(display,
                QStringList{"windowfocus", "--sync", window, "key", "--delay", "20"} + keys);
    }

    bool startProgram(QProcess& program) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.remove("QT_QPA_PLATFORM");
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QDir::currentPath());
        program.start(DREVALON_EXECUTABLE, QStringList());
        return program.waitForStarted(kTimeout);
    }

    static bool endedWithExitCodeZero(QProcess& program) {
        if (!program.waitForFinished(kTimeout)) {
            program.kill();
            program.waitForFinished();
            return false;
        }
        return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    // Types the worked example, moving on with Enter, and presses Calculate
    // with Enter once the focus has reached it.
    void typeWorkedExampleAndPress(const QString& window) {
        keys(window, {"1", "0", "0", "0", "Return", "1", "2", "Return", "1", "0", "0", "Return",
                      "Return", "Return", "Return"});
    }

  private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs Xvfb and xdotool");
        // Xvfb picks a free display and says which on its standard output.
        server.start("Xvfb",
                     {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        QVERIFY(server.waitForStarted(kTimeout));
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), kTimeout);
        display = ":" + QString::fromUtf8(server.readLine()).trimmed();
    }

    void cleanupTestCase() {
        if (server.state() == QProcess::NotRunning) return;
        server.terminate();
        if (!server.waitForFinished(kTimeout)) server.kill();
    }

    void requestThenEscape() {
        TempWorkDir dir;
        QProcess program;
        QVERIFY(startProgram(program));
        const QString window = windowTitled("Drevalon -- Ver 3.0");
        QVERIFY(!window.isEmpty());
        QCOMPARE(xdotool(display, {"getwindowgeometry", window}).section('\n', 1, 2).simplified(),
                 "Position: 100,100 (screen: 0) Geometry: 540x400");

        typeWorkedExampleAndPress(window);
        QTRY_COMPARE_WITH_TIMEOUT(std::filesystem::exists("Drevalon.txt") &&
                                      std::filesystem::file_size("Drevalon.txt") == 1281,
                                  true, kTimeout);
        QCOMPARE(program.state(), QProcess::Running);

        keys(window, {"Escape"});
        QVERIFY(endedWithExitCodeZero(program));
        QCOMPARE(readFile("Drevalon.txt").size(), 1281u);
    }

    void programErrorBoxThenExitCodeZero() {
        TempWorkDir dir;
        std::filesystem::create_directory("Drevalon.txt");
        QProcess program;
        QVERIFY(startProgram(program));
        const QString window = windowTitled("Drevalon -- Ver 3.0");
        QVERIFY(!window.isEmpty());

        typeWorkedExampleAndPress(window);
        const QString box = windowTitled("Program Error");
        QVERIFY(!box.isEmpty());
        QCOMPARE(program.state(), QProcess::Running);  // waiting for the user
        keys(box, {"Return"});

        QVERIFY(endedWithExitCodeZero(program));
        const std::string log = readFile("ErrorLog.Htm");
        QVERIFY(log.find("\nError TERM/2013  Create error: Drevalon.txt (DOS Error 21)<br>\n") !=
                std::string::npos);
    }
};

DREVALON_GUI_TEST_MAIN(RealProgramTest)
#include "real_program_test.moc"
