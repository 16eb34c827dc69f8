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

constexpr int kTimeout = 20000;

// Appends "name<TAB>working directory<TAB>arguments..." to the log, the
// whole line in one write, so that a reader never sees half of it.
std::string fakeEditor(const fs::path& log) {
    return "#!/bin/sh\n"
           "line=\"$(basename \"$0\")\t$PWD\"\n"
           "for a in \"$@\"; do line=\"$line\t$a\"; done\n"
           "printf '%s\\n' \"$line\" >> '" +
           log.string() + "'\n";
}

void install(const fs::path& path, const std::string& script, bool executable = true) {
    writeFile(path, script);
    fs::permissions(path, executable ? fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec
                                     : fs::perms::owner_read | fs::perms::owner_write);
}

QStringList lines(const fs::path& log) {
    return QString::fromStdString(readFile(log)).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

class ViewerTest : public QObject {
    Q_OBJECT

    ProgramWindow program;
    // The editors and their log live outside the working directory, which
    // holds only what a case puts there.
    std::unique_ptr<TempWorkDir> outside;
    fs::path bin;
    fs::path log;
    QByteArray savedPath;

    QString launch(const QString& editor) const {
        return editor + '\t' + QDir::currentPath() + "\tDrevalon.txt";
    }

    void pressWorkedExample() {
        program.fill("1000.00", "12", "100.00", "");
        program.press();
    }

  private slots:
    void init() {
        const fs::path work = fs::current_path();
        outside = std::make_unique<TempWorkDir>();
        bin = outside->path() / "bin";
        log = outside->path() / "launches";
        fs::create_directory(bin);
        install(bin / "xdg-open", fakeEditor(log));
        fs::current_path(work);
        savedPath = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":/usr/bin:/bin");
        QVERIFY(program.start());
    }
    void cleanup() {
        program.stop();
        qputenv("PATH", savedPath);
        outside.reset();
    }

    void choosesTheEditorFromWhatExists_data() {
        QTest::addColumn<QString>("akelPad");  // what stands in the working directory
        QTest::addColumn<bool>("notePadOnPath");
        QTest::addColumn<QString>("started");
        QTest::newRow("AkelPad in lower case in the working directory")
            << "akelpad.exe" << true << "akelpad.exe";
        QTest::newRow("AkelPad spelt as tested") << "AkelPad.Exe" << true << "AkelPad.Exe";
        QTest::newRow("a link to an editor counts") << "link:AKELPAD.EXE" << true << "AKELPAD.EXE";
        QTest::newRow("a directory named AkelPad does not count")
            << "dir:AkelPad.Exe" << true << "NotePad.exe";
        QTest::newRow("another name does not count") << "AkelPad.exe.bak" << true << "NotePad.exe";
        QTest::newRow("NotePad on the search path") << "" << true << "NotePad.exe";
        QTest::newRow("neither gives the desktop opener") << "" << false << "xdg-open";
    }
    void choosesTheEditorFromWhatExists() {
        QFETCH(QString, akelPad);
        QFETCH(bool, notePadOnPath);
        QFETCH(QString, started);
        if (notePadOnPath) install(bin / "NotePad.exe", fakeEditor(log));
        if (akelPad.startsWith("dir:")) {
            fs::create_directory(akelPad.mid(4).toStdString());
        } else if (akelPad.startsWith("link:")) {
            install(bin / "editor", fakeEditor(log));
            fs::create_symlink(bin / "editor", akelPad.mid(5).toStdString());
        } else if (!akelPad.isEmpty()) {
            install(akelPad.toStdString(), fakeEditor(log));
        }

        pressWorkedExample();
        QTRY_VERIFY_WITH_TIMEOUT(!lines(log).isEmpty(), kTimeout);
        QCOMPARE(lines(log), QStringList{launch(started)});
        QCOMPARE(readFile("Drevalon.txt").size(), 1281u);  // complete before the launch
    }

    void failedStartIsNotFollowedByAnotherEditor() {
        install(bin / "NotePad.exe", fakeEditor(log));
        install("akelpad.exe", fakeEditor(log), /*executable=*/false);
        pressWorkedExample();
        QCOMPARE(readFile("Drevalon.txt").size(), 1281u);
        QVERIFY(program.form()->isVisible());

        // The next request works, and the log holds its launch alone.
        fs::permissions("akelpad.exe", fs::perms::owner_exec, fs::perm_options::add);
        program.press();
        QTRY_VERIFY_WITH_TIMEOUT(!lines(log).isEmpty(), kTimeout);
        QCOMPARE(lines(log), QStringList{launch("akelpad.exe")});
    }

    void everyCompletedRequestLaunchesOnce() {
        pressWorkedExample();
        program.press();
        QTRY_COMPARE_WITH_TIMEOUT(lines(log).size(), 2, kTimeout);
        QCOMPARE(lines(log), QStringList({launch("xdg-open"), launch("xdg-open")}));

        // A rejected request launches nothing.
        program.fill("0", "12", "100.00", "");
        program.press();
        QCOMPARE(lines(log).size(), 2);
    }
};

DREVALON_GUI_TEST_MAIN(ViewerTest)
#include "viewer_test.moc"
