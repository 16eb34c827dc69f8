// The viewer launch through real Calculate presses: which editor starts,
// with what, and that a failed start is not followed by another attempt.
// The editors are small scripts that record every launch.
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>

#include "program_window.h"

using drevalon::testing::ProgramWindow;
using drevalon::testing::readFile;
using drevalon::testing::TempWorkDir;
using drevalon::testing::writeFile;

namespace fs = std::filesystem;

namespace {

// Twenty seconds, the limit on waiting for a launch to reach the log.
constexpr int kTimeout = 20000;

// Appends "name<TAB>working directory<TAB>arguments..." to the log, the
// whole line in one write, so that a reader never sees half of it.
std::string fakeEditor(const fs::path& log) {
    // basename of $0 logs the name the script was started by, so a link is logged under its own
    // name, and $PWD logs the directory it was started in.
    return "#!/bin/sh\n"
           "line=\"$(basename \"$0\")\t$PWD\"\n"
           "for a in \"$@\"; do line=\"$line\t$a\"; done\n"
           "printf '%s\\n' \"$line\" >> '" +
           log.string() + "'\n";
}

// Writes the script and makes it runnable for everyone, or readable and writable by its owner
// alone when executable is false.
void install(const fs::path& path, const std::string& script, bool executable = true) {
    writeFile(path, script);
    fs::permissions(path, executable ? fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec
                                     : fs::perms::owner_read | fs::perms::owner_write);
}

// The log's lines with empty ones dropped, so a log that is missing or empty gives an empty list.
QStringList lines(const fs::path& log) {
    return QString::fromStdString(readFile(log)).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

// The real window with each editor replaced by a logging script; every launch leaves exactly one
// line, so the log tells which editor started and how often.
class ViewerTest : public QObject {
    Q_OBJECT

    ProgramWindow program;
    // The editors and their log live outside the working directory, which
    // holds only what a case puts there.
    std::unique_ptr<TempWorkDir> outside;
    fs::path bin;
    fs::path log;
    QByteArray savedPath;

    // The expected log line: the editor's name, the working directory it started in, and the
    // single argument Drevalon.txt.
    QString launch(const QString& editor) const {
        return editor + '\t' + QDir::currentPath() + "\tDrevalon.txt";
    }

    void pressWorkedExample() {
        // The limit is left blank; this example writes the 1281-byte report the checks below
        // expect.
        program.fill("1000.00", "12", "100.00", "");
        program.press();
    }

  private slots:
    void init() {
        // Creating outside moves into it, so the earlier working directory is saved here and put
        // back before start makes the program's own.
        const fs::path work = fs::current_path();
        outside = std::make_unique<TempWorkDir>();
        bin = outside->path() / "bin";
        log = outside->path() / "launches";
        fs::create_directory(bin);
        // xdg-open is always in bin, so even with no other editor a launch is logged.
        install(bin / "xdg-open", fakeEditor(log));
        fs::current_path(work);
        savedPath = qgetenv("PATH");
        // Only bin and the system directories are searched, so the machine's own editors cannot be
        // chosen.
        qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":/usr/bin:/bin");
        QVERIFY(program.start());
    }
    // The reverse of init: the window goes first, then PATH is restored, then outside with its
    // editors and log is removed.
    void cleanup() {
        program.stop();
        qputenv("PATH", savedPath);
        outside.reset();
    }

    void choosesTheEditorFromWhatExists_data() {
        QTest::addColumn<QString>("here");  // what the working directory holds
        QTest::addColumn<bool>("notePadOnPath");
        QTest::addColumn<QString>("started");
        // clang-format off
        QTest::newRow("nothing: the desktop's opener") << "" << false << "xdg-open";
        QTest::newRow("NotePad.exe on the search path") << "" << true << "NotePad.exe";
        // A lower-case akelpad.exe in the working directory wins over NotePad.exe on the path.
        QTest::newRow("akelpad.exe in lower case, before NotePad.exe") << "file akelpad.exe" << true << "akelpad.exe";
        QTest::newRow("AkelPad.Exe spelt as tested") << "file AkelPad.Exe" << false << "AkelPad.Exe";
        // The log shows AKELPAD.EXE, the link's name, not the name of the script it points to.
        QTest::newRow("a link to an editor counts") << "link AKELPAD.EXE" << true << "AKELPAD.EXE";
        QTest::newRow("a link to nothing does not count") << "dangling AkelPad.exe" << false << "xdg-open";
        QTest::newRow("a directory does not count") << "directory AkelPad.Exe" << true << "NotePad.exe";
        QTest::newRow("a directory alone gives the desktop's opener") << "directory AKELPAD.EXE" << false << "xdg-open";
        // Only the name itself, in any case, counts; a longer name such as one ending in .bak does
        // not.
        QTest::newRow("another name does not count") << "file AkelPad.exe.bak" << true << "NotePad.exe";
        // clang-format on
    }
    void choosesTheEditorFromWhatExists() {
        QFETCH(QString, here);
        QFETCH(bool, notePadOnPath);
        QFETCH(QString, started);
        if (notePadOnPath) install(bin / "NotePad.exe", fakeEditor(log));
        const QStringList words = here.split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            const fs::path name = words[1].toStdString();
            // The file in the working directory is itself a logging script, so its launch is
            // recorded.
            if (words[0] == "file") install(name, fakeEditor(log));
            if (words[0] == "directory") fs::create_directory(name);
            if (words[0] == "link") {
                install(bin / "editor", fakeEditor(log));
                fs::create_symlink(bin / "editor", name);
            }
            if (words[0] == "dangling") fs::create_symlink(bin / "missing", name);
        }

        pressWorkedExample();
        // The script may write its line after the press returns, so the test waits for the first
        // line; the compare then demands exactly one.
        QTRY_VERIFY_WITH_TIMEOUT(!lines(log).isEmpty(), kTimeout);
        QCOMPARE(lines(log), QStringList{launch(started)});
        QCOMPARE(readFile("Drevalon.txt").size(), 1281u);  // complete before the launch
    }

    // akelpad.exe is found but cannot run, and NotePad.exe is on the path; the failed start must
    // not be followed by a start of NotePad.exe.
    void failedStartIsNotFollowedByAnotherEditor() {
        install(bin / "NotePad.exe", fakeEditor(log));
        install("akelpad.exe", fakeEditor(log), /*executable=*/false);
        pressWorkedExample();
        QCOMPARE(readFile("Drevalon.txt").size(), 1281u);
        QVERIFY(program.form()->isVisible());

        // The next request works, and the log holds its launch alone.
        fs::permissions("akelpad.exe", fs::perms::owner_exec, fs::perm_options::add);
        // With the execute bit added, the same inputs are requested again; a log holding only this
        // launch shows that the first press started nothing.
        program.press();
        QTRY_VERIFY_WITH_TIMEOUT(!lines(log).isEmpty(), kTimeout);
        QCOMPARE(lines(log), QStringList{launch("akelpad.exe")});
    }

    void everyCompletedRequestLaunchesOnce() {
        pressWorkedExample();
        program.press();
        // Both launches are waited for, since either may log after its press returns.
        QTRY_COMPARE_WITH_TIMEOUT(lines(log).size(), 2, kTimeout);
        QCOMPARE(lines(log), QStringList({launch("xdg-open"), launch("xdg-open")}));

        // A rejected request launches nothing.
        program.fill("0", "12", "100.00", "");
        program.press();
        // The count stays at 2: the rejected request added no launch.
        QCOMPARE(lines(log).size(), 2);
    }
};

DREVALON_GUI_TEST_MAIN(ViewerTest)
#include "viewer_test.moc"
