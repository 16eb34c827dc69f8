// The choice of the editor from what the working directory holds and what
// the search path offers, without a window and without starting anything.
#include <QtTest>

#include <filesystem>

#include "temp_dir.h"
#include "viewer.h"

using drevalon::testing::TempWorkDir;
using drevalon::testing::writeFile;

namespace fs = std::filesystem;

// Each row pairs what the working directory holds, and whether NotePad.exe is on the search path,
// with the program name VIEWER_PROGRAM returns.
class ViewerProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void choosesTheEditor_data() {
        // Written as "kind name", where kind is file, directory, link to an existing file or
        // dangling link; an empty string means the directory stays empty.
        QTest::addColumn<QString>("here");  // what the working directory holds
        QTest::addColumn<bool>("notePadOnPath");
        QTest::addColumn<QString>("program");

        QTest::newRow("nothing: the desktop's opener") << "" << false << "xdg-open";
        // An editor found in the working directory comes back as "./" plus its name spelt as on
        // disk.
        QTest::newRow("akelpad.exe in lower case")
            << "file akelpad.exe" << false << "./akelpad.exe";
        QTest::newRow("AKELPAD.EXE as a directory does not count")
            << "directory AKELPAD.EXE" << false << "xdg-open";
        QTest::newRow("a link to a file counts") << "link AkelPad.exe" << false << "./AkelPad.exe";
        QTest::newRow("a link to nothing does not count")
            << "dangling AkelPad.exe" << false << "xdg-open";
        // NotePad.exe on the search path comes back as the bare name.
        QTest::newRow("NotePad.exe on the search path") << "" << true << "NotePad.exe";
        QTest::newRow("both: AkelPad first") << "file akelpad.exe" << true << "./akelpad.exe";
        QTest::newRow("a directory and NotePad.exe")
            << "directory AKELPAD.EXE" << true << "NotePad.exe";
    }

    void choosesTheEditor() {
        QFETCH(QString, here);
        QFETCH(bool, notePadOnPath);
        QFETCH(QString, program);

        // Making a TempWorkDir moves into it, so dir, made second, is the working directory
        // searched, while outside holds the search path's bin and the link target.
        TempWorkDir outside;
        const fs::path bin = outside.path() / "bin";
        fs::create_directory(bin);
        if (notePadOnPath) {
            writeFile(bin / "NotePad.exe", "#!/bin/sh\n");
            // owner_all gives the script execute permission, so it is runnable like a real program
            // on the path.
            fs::permissions(bin / "NotePad.exe", fs::perms::owner_all);
        }
        writeFile(outside.path() / "editor", "#!/bin/sh\n");
        const QByteArray savedPath = qgetenv("PATH");
        // The search path is cut down to bin and the system directories, so a NotePad.exe
        // elsewhere on the machine cannot change the choice.
        qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":/usr/bin:/bin");

        TempWorkDir dir;
        const QStringList words = here.split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            // A relative name, so the entry lands in the working directory.
            const fs::path name = words[1].toStdString();
            if (words[0] == "file") writeFile(name, "");
            if (words[0] == "directory") fs::create_directory(name);
            if (words[0] == "link") fs::create_symlink(outside.path() / "editor", name);
            if (words[0] == "dangling") fs::create_symlink(outside.path() / "missing", name);
        }

        const QString chosen = QString::fromStdString(VIEWER_PROGRAM());
        // PATH is restored before the compare, since a failing QCOMPARE returns from the slot and
        // would skip any later line.
        qputenv("PATH", savedPath);
        QCOMPARE(chosen, program);
    }
};

// Runs without an application object, since nothing here needs a window.
QTEST_APPLESS_MAIN(ViewerProgramTest)
#include "viewer_program_test.moc"
