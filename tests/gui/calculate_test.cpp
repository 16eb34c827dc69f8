// The road of one Calculate request through the window: completed
// requests write the report the engine writes for the same loan, rejected
// ones reset the inputs and touch no file.
#include <QSignalSpy>

#include <filesystem>
#include <fstream>

#include "program_window.h"
#include "recorded_viewer.h"
#include "typed_request.h"

using drevalon::Number;
using drevalon::testing::ProgramWindow;
using drevalon::testing::readFile;
using drevalon::testing::TempWorkDir;
using drevalon::testing::viewerLaunches;

namespace {

// The report that the engine writes for a loan as the inputs show it.
std::string engineReport(const QString& amount, const QString& rate, const QString& payment,
                         const QString& limit, QDate date) {
    // The engine writes Drevalon.txt into the current directory, so it runs inside its own
    // temporary work directory, which keeps its copy apart from the window's report; the readFile
    // below runs before `elsewhere` goes out of scope at return.
    TempWorkDir elsewhere;
    // A fresh state, so nothing the window's run left behind reaches the engine's run.
    drevalon::LoanState state;
    drevalon::LOAN_VAR(state);
    // Only the year and month of the date reach the engine; the day is dropped, as it is in the
    // report rows.
    drevalon::testing::calculateTyped(
        state, {amount.toStdString(), rate.toStdString(), payment.toStdString(),
                limit.toStdString(), date.year(), date.month()});
    return readFile("Drevalon.txt");
}

// Counts the entries of /proc/self/fd, so this only works on Linux; any descriptor the iteration
// itself holds shows up in both counts alike, so the comparison in the leak test is unaffected.
long openFileDescriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

#ifdef __SANITIZE_ADDRESS__
// The address sanitizer holds freed memory back, so resident memory grows
// without a leak.
constexpr bool kResidentMemoryTellsLeaks = false;
#else
// When false, the memory check in the leak test always passes and only the descriptor count is
// compared.
constexpr bool kResidentMemoryTellsLeaks = true;
#endif

// The second field of statm is the resident size in pages, and it is scaled by the page size in
// kilobytes: with 4096-byte pages, 2500 pages read as 10000 kB.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    // `size` is read only to step past the first field.
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

// Each slot runs between init and cleanup, so every test starts from a freshly started program
// dated 15 March 2024, with new spies on the five inputs.
class CalculateTest : public QObject {
    Q_OBJECT

    ProgramWindow program;
    // Built in init after program.start() and cleared in cleanup before stop, so no spy outlives
    // the run whose controls it watches.
    std::vector<std::unique_ptr<QSignalSpy>> changeEvents;

    // How often CALC_DATE has run as the change action of an input since
    // the last call.
    int changeActionsSinceLastAsked() {
        int count = 0;
        for (auto& spy : changeEvents) {
            count += static_cast<int>(spy->count());
            // Clearing means the next call counts only new events; tests call this once just to
            // throw away what fill caused.
            spy->clear();
        }
        return count;
    }

    const QDate march15 = QDate(2024, 3, 15);

  private slots:
    void initTestCase() { drevalon::testing::recordViewerLaunches(); }

    void init() {
        // Reset for each test, because initTestCase installs the recording only once for the whole
        // class.
        viewerLaunches = 0;
        QVERIFY(program.start());
        // The date is set before the spies exist, so setting it adds nothing to their counts.
        program.date()->setDate(march15);
        changeEvents.clear();
        for (const char* name : {"V1", "V2", "V3", "V4", "V5"}) {
            changeEvents.push_back(std::make_unique<QSignalSpy>(
                drevalon::testing::controlNamed("Form_1", name), SIGNAL(changed())));
        }
    }
    void cleanup() {
        // The spies go before the program stops.
        changeEvents.clear();
        program.stop();
    }

    void workedExampleWritesTheReportAndASecondPressTheSame() {
        program.fill("1000.00", "12", "100.00", "");
        // Throws away the change actions caused by filling, so that the check after the press sees
        // only what the press did.
        changeActionsSinceLastAsked();
        program.press();
        const std::string report = readFile("Drevalon.txt");
        // 1281 is 511 + 11 × 70: eleven schedule rows of 70 bytes each, which matches K == 11
        // below.
        QCOMPARE(report.size(), 1281u);
        QVERIFY(report == engineReport("1000.00", "12", "100.00", "", march15));
        // The first row shows interest of 10.00, which is 1% of the 1000.00 amount at a 12 rate
        // split over twelve months, so 90.00 repays the amount and leaves 910.00.
        QVERIFY(report.find("\r\n        100.00      90.00      10.00       910.00      2024  3"
                            "     1\r\n") != std::string::npos);
        // The last row pays only 58.98 to clear the 58.40 left; 11 months over 12 show as 0.92
        // years.
        QVERIFY(
            report.ends_with("\r\n         58.98      58.40       0.58         0.00      2025"
                             "  1    11\r\n   ----------------------------------------------"
                             "-----------------------\r\n\r\n        Total                I"
                             "nterest                   Years\r\n   ----------------------"
                             "-----------------------------------------------\r\n       1"
                             "058.98                 58.98                     0.92\r\n\r\n"
                             "\r\n\x1a"));
        QCOMPARE(viewerLaunches, 1);
        QCOMPARE(changeActionsSinceLastAsked(), 0);  // a press runs no change action
        // What the schedule leaves in the loan state.
        QVERIFY(loanState.LOAN == Number::real(58.40));
        QVERIFY(loanState.PMT == Number::real(58.98));
        // LMONTH is 700 because the limit was left empty, just as a limit typed as -0 becomes 700
        // in the data rows below.
        QVERIFY(loanState.LMONTH == 700);
        QCOMPARE(loanState.K, 11);
        // LCOUNT is one less than the row count K, and MNTH is one month past the last row's 2025
        // 1.
        QCOMPARE(loanState.LCOUNT, 10);
        QCOMPARE(loanState.KYEAR, 2025);
        QCOMPARE(loanState.MNTH, 2);
        // The window shows the same inputs, ready for the next request.
        QCOMPARE(program.input("V1")->text(), "1000.00");
        QCOMPARE(program.input("V3")->text(), "100.00");
        QCOMPARE(program.date()->date(), march15);

        // Removing the file means the second press has to write it again, so the comparison proves
        // that the first press left nothing behind that changes the report.
        std::filesystem::remove("Drevalon.txt");
        program.press();
        QVERIFY(readFile("Drevalon.txt") == report);
        QCOMPARE(viewerLaunches, 2);
    }

    void completedRequestWritesWhatTheEngineWrites_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QDate>("date");
        // Each expected size is 511 plus 70 bytes per schedule row: zero rate gives 10 rows (1000
        // / 100), a limit of 3 gives 3 rows, 5.5 gives 6 rows, and "1,000" reads as 1 and gives 1
        // row.
        QTest::addColumn<int>("size");
        // clang-format off
        QTest::newRow("limit typed as minus zero becomes 700") << "1000.00" << "12" << "100.00" << "-0" << QDate(2024, 3, 15) << 1281;
        QTest::newRow("loan date 1 January 1900 passes") << "1000" << "12" << "100" << "" << QDate(1900, 1, 1) << 1281;
        QTest::newRow("rate of zero passes") << "1000" << "0" << "100" << "" << QDate(2024, 3, 1) << 511 + 10 * 70;
        QTest::newRow("amount below half a cent writes no row") << "0.004" << "12" << "100" << "" << QDate(2024, 3, 15) << 512;
        QTest::newRow("payment below half a cent passes and pays 0.00 up to the limit") << "100" << "0" << "0.004" << "3" << QDate(2024, 3, 15) << 511 + 3 * 70;
        QTest::newRow("limit of 5.5 stays a fraction") << "1000" << "12" << "100" << "5.5" << QDate(2024, 3, 15) << 511 + 6 * 70;
        QTest::newRow("comma cuts the amount short") << "1,000" << "12" << "100" << "" << QDate(2024, 3, 15) << 511 + 70;
        // clang-format on
    }

    void completedRequestWritesWhatTheEngineWrites() {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, payment);
        QFETCH(QString, limit);
        QFETCH(QDate, date);
        program.fill(amount, rate, payment, limit);
        program.date()->setDate(date);
        program.press();
        const std::string report = readFile("Drevalon.txt");
        // The report must match the engine's byte for byte as well as in size, for every row.
        QTEST(static_cast<int>(report.size()), "size");
        QVERIFY(report == engineReport(amount, rate, payment, limit, date));
        QCOMPARE(viewerLaunches, 1);
    }

    void rejectedRequestResetsTheInputsAndTouchesNoFile_data() {
        // V4 is neither filled by these rows nor read back.
        QTest::addColumn<QStringList>("inputs");  // V1, V2, V3, V5
        QTest::addColumn<QStringList>("after");
        // Counts the inputs whose text the reset changes, because a write that leaves the text as
        // it was runs no change action: "0.00" stays, and 12 and 100 become 0, which gives 2.
        QTest::addColumn<int>("changeActions");
        // When true, a completed press writes a report first, and the rejected press must leave
        // that report exactly as it was.
        QTest::addColumn<bool>("earlierReport");
        // clang-format off
        QTest::newRow("all empty right after start creates no file") << QStringList{"", "", "", ""} << QStringList{"", "", "", ""} << 0 << false;
        QTest::newRow("amount 1500, payment -5: the two set to 0, the empty ones stay") << QStringList{"1500", "", "-5", ""} << QStringList{"0", "", "0", ""} << 2 << true;
        QTest::newRow("negative amount, payment 100") << QStringList{"-5", "", "100", ""} << QStringList{"0", "", "0", ""} << 2 << true;
        QTest::newRow("amount 0.00 keeps its text") << QStringList{"0.00", "12", "100", ""} << QStringList{"0.00", "0", "0", ""} << 2 << true;
        QTest::newRow("lone minus reads zero and keeps its text") << QStringList{"-", "12", "100", "7"} << QStringList{"-", "0", "0", "0"} << 3 << true;
        QTest::newRow("zero rate passes, zero payment fails") << QStringList{"1000", "0", "0", "7"} << QStringList{"0", "0", "0", "0"} << 2 << true;
        QTest::newRow("negative rate") << QStringList{"1000", "-1", "100", ""} << QStringList{"0", "0", "0", ""} << 3 << true;
        QTest::newRow("negative payment resets amount and rate with it") << QStringList{"1000", "12", "-100", "12"} << QStringList{"0", "0", "0", "0"} << 4 << true;
        // clang-format on
    }

    void rejectedRequestResetsTheInputsAndTouchesNoFile() {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, after);
        QFETCH(bool, earlierReport);
        std::string earlier;
        if (earlierReport) {
            program.fill("1000.00", "12", "100.00", "");
            program.press();
            earlier = readFile("Drevalon.txt");
            QCOMPARE(earlier.size(), 1281u);
        }
        program.fill(inputs[0], inputs[1], inputs[2], inputs[3]);
        // The fill's change actions are dropped, so only the resets done by the press are counted.
        changeActionsSinceLastAsked();
        const int launches = viewerLaunches;

        program.press();

        QStringList shown;
        for (const char* name : {"V1", "V2", "V3", "V5"}) shown << program.input(name)->text();
        QCOMPARE(shown, after);
        QTEST(changeActionsSinceLastAsked(), "changeActions");
        // A rejected press neither creates nor rewrites the report.
        QCOMPARE(std::filesystem::exists("Drevalon.txt"), earlierReport);
        if (earlierReport) QVERIFY(readFile("Drevalon.txt") == earlier);
        QCOMPARE(viewerLaunches, launches);
        QCOMPARE(program.date()->date(), march15);
        // The loan state is back at its start; the date only when a write
        // changed an input and so ran CALC_DATE.
        QFETCH(int, changeActions);
        // A change action copies the window's date (2024, 3) into the state after the reset; with
        // none, the year and month stay at zero.
        QCOMPARE(loanState.KYEAR, changeActions > 0 ? 2024 : 0);
        QCOMPARE(loanState.MNTH, changeActions > 0 ? 3 : 0);
        QVERIFY(loanState.LOAN == 0 && loanState.RATE == 0 && loanState.PMT == 0);
        QVERIFY(loanState.LMONTH == 0 && loanState.TINT == 0 && loanState.TPAY == 0);
        QCOMPARE(loanState.K, 0);
        QCOMPARE(loanState.LCOUNT, 0);
    }

    // The first reject writes 0 into the inputs; the second finds the text already at 0, so no
    // change action runs and the reset leaves the date at zero.
    void secondRejectFindsEveryInputAtZero() {
        program.fill("1500", "", "-5", "");
        program.press();
        // The first reject's writes did run CALC_DATE.
        QCOMPARE(loanState.KYEAR, 2024);
        changeActionsSinceLastAsked();
        program.press();
        QCOMPARE(changeActionsSinceLastAsked(), 0);
        QCOMPARE(loanState.KYEAR, 0);
        QCOMPARE(loanState.MNTH, 0);
    }

    void typingIntoAnInputCopiesTheDate() {
        // One keystroke is enough to run the change action; a later date change also updates the
        // state.
        QTest::keyClick(program.input("V2"), Qt::Key_7);
        QCOMPARE(loanState.KYEAR, 2024);
        QCOMPARE(loanState.MNTH, 3);
        program.date()->setDate(QDate(2023, 11, 2));
        QCOMPARE(loanState.KYEAR, 2023);
        QCOMPARE(loanState.MNTH, 11);
    }

    // Nothing of a request stays behind: no open file, no memory.
    void thousandPressesLeaveFileDescriptorsAndMemoryFlat() {
        program.fill("1000.00", "12", "100.00", "");
        // 100 warm-up presses come before the baseline, so growth that happens only once does not
        // count as a leak.
        for (int i = 0; i < 100; ++i) program.press();
        const long descriptors = openFileDescriptors();
        const long resident = residentKilobytes();
        for (int i = 0; i < 1000; ++i) program.press();
        QCOMPARE(openFileDescriptors(), descriptors);
        // Up to 1 MB of growth is allowed over 1000 presses.
        QVERIFY2(!kResidentMemoryTellsLeaks || residentKilobytes() - resident < 1024,
                 qPrintable(QString("grew by %1 kB").arg(residentKilobytes() - resident)));
        // 1100 is the 100 warm-up presses plus the 1000 measured ones; each press launches the
        // viewer once.
        QCOMPARE(viewerLaunches, 1100);
        QCOMPARE(readFile("Drevalon.txt").size(), 1281u);
    }
};

DREVALON_GUI_TEST_MAIN(CalculateTest)
#include "calculate_test.moc"
