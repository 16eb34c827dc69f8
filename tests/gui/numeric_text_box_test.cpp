// The numeric text box: its filter with the caret rule, how often its
// change action runs, and its value read and write.
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpression>

#include <random>

#include "gui_test_support.h"
#include "toolkit.h"

using namespace drevalon::toolkit;
using drevalon::testing::activateAndLeaveLoop;
using drevalon::testing::controlNamed;
using drevalon::testing::windowNamed;

namespace {

// Key_unknown with the character as the event text delivers it as typed input without a key code.
// This also works for characters that have no key and for a surrogate pair.
void typeCharacter(QWidget* box, const QString& character) {
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, character, Qt::NoModifier);
}

// Goes through the clipboard and Ctrl+V so that the line edit's own paste path runs. The clipboard
// keeps the text afterwards.
void paste(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The shape every filtered text has, written independently of the filter.
const QRegularExpression kNumberShape(QStringLiteral("^-?[\\p{N},]*(\\.\\p{N}*)?$"));

}  // namespace

// changeActions counts runs of T1's change action. box is looked up again in each init, because
// cleanup deletes the window it belongs to.
class NumericTextBoxTest : public QObject {
    Q_OBJECT

    int changeActions = 0;
    QLineEdit* box = nullptr;

    // setText itself runs the filter and the change action. Resetting the count afterwards leaves
    // only the operation under test counted. The caret is placed after setText because setText
    // moves it to the end.
    void setTextQuietly(const QString& text, int caret) {
        box->setText(text);
        box->setCursorPosition(caret);
        changeActions = 0;
    }

  private slots:
    void init() {
        DEFINEWINDOW({.name = "Test_Form", .title = "Test", .width = 300, .height = 100});
        ENDWINDOW();
        DEFINETEXTBOX({"T1", "Test_Form", 10, 10, 80, 24, [this] { ++changeActions; }});
        // The window is activated under an upper-case name, which still finds Test_Form.
        QVERIFY(activateAndLeaveLoop("Test_Form", [] { ACTIVATEWINDOW({"TEST_FORM"}); }));
        box = controlNamed<QLineEdit>("Test_Form", "T1");
        QVERIFY(box != nullptr);
        // The typing and paste helpers send keys straight to the box, but the filter behaviour
        // expected here needs the box to be focused as a user's box would be.
        QVERIFY(box->hasFocus());
        changeActions = 0;
    }

    void cleanup() { delete windowNamed("Test_Form"); }

    void filterKeepsTheShapeOfANumber_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<int>("actions");

        // clang-format off
        QTest::newRow("letter at the end of 12") << "12" << 2 << "type" << "a" << "12" << 2 << 2;
        // "actions" is 1 when the edit is kept whole and 2 when the filter rewrote it. Here "1a2"
        // runs the action once, then the restored "12" runs it again, and the caret stays at 1.
        QTest::newRow("letter between the 1 and the 2 keeps the caret there") << "12" << 1 << "type" << "a" << "12" << 1 << 2;
        QTest::newRow("minus before 12") << "12" << 0 << "type" << "-" << "-12" << 1 << 1;
        QTest::newRow("minus after 12 is dropped") << "12" << 2 << "type" << "-" << "12" << 2 << 2;
        QTest::newRow("minus before a minus is kept, the old one dropped") << "-5" << 0 << "type" << "-" << "-5" << 0 << 2;
        QTest::newRow("second point at the end of 1.5") << "1.5" << 3 << "type" << "." << "1.5" << 3 << 2;
        // "1,500" matches the number shape unchanged, so the action runs once and the caret sits
        // after the comma, at 2.
        QTest::newRow("comma after the 1 of 1500 stays") << "1500" << 1 << "type" << "," << "1,500" << 2 << 1;
        QTest::newRow("comma at the end of 1.5") << "1.5" << 3 << "type" << "," << "1.5" << 3 << 2;
        QTest::newRow("new point drops the later point and commas, caret back by one only") << "1,2.5" << 1 << "type" << "." << "1.25" << 1 << 2;
        // The blanks are dropped, leaving "1000.50" with the caret at its end, 7. That is a
        // rewrite, so the action runs twice.
        QTest::newRow("pasted blank 1 blank 000.50") << "" << 0 << "paste" << " 1 000.50" << "1000.50" << 7 << 2;
        QTest::newRow("pasted blank before a minus keeps the minus") << "" << 0 << "paste" << " -5" << "-5" << 2 << 2;
        QTest::newRow("three letters pasted leave it empty") << "" << 0 << "paste" << "abc" << "" << 0 << 2;
        QTest::newRow("deleting the whole text") << "12" << 2 << "deleteAll" << "" << "" << 0 << 1;
        // Any Unicode digit passes the filter, so this stays a single kept edit.
        QTest::newRow("Arabic-Indic digit passes") << "1" << 1 << "type" << QString::fromUtf8("\u0663") << QString::fromUtf8("1\u0663") << 2 << 1;
        // The character after "1" takes two UTF-16 units, so caret 3 sits after it. Rejecting "x"
        // must return the caret there, not into the pair.
        QTest::newRow("letter after a digit beyond the basic plane keeps the caret after it") << QString::fromUtf8("1\U0001D7D9") << 3 << "type" << "x" << QString::fromUtf8("1\U0001D7D9") << 3 << 2;
        // clang-format on
    }

    void filterKeepsTheShapeOfANumber() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, operation);
        QFETCH(QString, input);
        setTextQuietly(before, caret);

        if (operation == "type") {
            typeCharacter(box, input);
        } else if (operation == "paste") {
            paste(box, input);
        } else {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
        }

        QTEST(box->text(), "after");
        QTEST(box->cursorPosition(), "caretAfter");
        // After a filtered edit the box must hold a plain caret with nothing selected.
        QVERIFY(!box->hasSelectedText());
        QTEST(changeActions, "actions");
    }

    void valueReadIsTheNumberAtTheStartOfTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // clang-format off
        QTest::newRow("empty") << "" << 0.0;
        // The read stops at the first character that cannot continue a number, so the commas the
        // filter allows end it: "1,500" gives 1.
        QTest::newRow("1,500 stops at the comma") << "1,500" << 1.0;
        QTest::newRow("3,75 stops at the comma") << "3,75" << 3.0;
        // Texts with no digit before the read stops give 0.
        QTest::newRow("only a minus") << "-" << 0.0;
        QTest::newRow("only a point") << "." << 0.0;
        QTest::newRow("only commas") << ",,," << 0.0;
        QTest::newRow("minus zero") << "-0" << 0.0;
        QTest::newRow("negative with decimals") << "-12.5" << -12.5;
        // The filter accepts other scripts' digits, but the read does not, so "1" followed by one
        // of them reads as 1.
        QTest::newRow("digit of another script stops the read") << QString::fromUtf8("1\u0663") << 1.0;
        // clang-format on
    }

    void valueReadIsTheNumberAtTheStartOfTheText() {
        QFETCH(QString, text);
        QFETCH(double, value);
        setTextQuietly(text, 0);
        QCOMPARE(box->text(), text);
        // The read value is converted to double for comparison with the column. Names are matched
        // regardless of case here too.
        QCOMPARE(static_cast<double>(GETPROPERTY("test_form", "T1", "value").number().exact()),
                 value);
    }

    void valueWriteChangesOnlyAnotherValue_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("actions");
        // clang-format off
        QTest::newRow("zero into empty does nothing") << "" << "" << 0;
        // Writing 0 where the read already gives 0 leaves the text as it is and runs no action, so
        // "0.00" keeps its form.
        QTest::newRow("zero into 0.00 does nothing") << "0.00" << "0.00" << 0;
        QTest::newRow("zero into 5 shows 0") << "5" << "0" << 1;
        // "1,500" reads as 1, not 1500, so writing 0 replaces it with "0" and runs the action
        // once.
        QTest::newRow("zero into 1,500 shows 0") << "1,500" << "0" << 1;
        // clang-format on
    }

    void valueWriteChangesOnlyAnotherValue() {
        QFETCH(QString, before);
        setTextQuietly(before, 0);
        SETPROPERTY("Test_Form", "T1", "value", 0);
        QTEST(box->text(), "after");
        QTEST(changeActions, "actions");
    }

    void unknownNamesAreFaultsOfTheProgram() {
        // An unknown window, an unknown control, a property that cannot be written, and a second
        // T1 in the same window all throw std::logic_error.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, GETPROPERTY("Form_9", "T1", "value"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, GETPROPERTY("Test_Form", "T9", "value"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SETPROPERTY("Test_Form", "T1", "text", 0));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 DEFINETEXTBOX({"T1", "Test_Form", 0, 0, 10, 10, {}}));
    }

    // Any text typed or pasted anywhere: the result has the shape of a
    // number, the caret stays inside it, the change action runs once for a
    // change kept whole and twice for one the filter rewrote, and the value
    // read gives a number.
    void randomTextKeepsTheShape() {
        // The fixed seed gives the same inputs on every run, so a failure repeats.
        std::mt19937 random(20240315);
        // A mix of digits from several scripts, signs, separators, letters, a combining mark,
        // blanks and characters beyond the basic plane. The doubled '-' and '.' come up twice as
        // often.
        const std::vector<char32_t> pool = {
            U'0',      U'1',          U'5',          U'9',         U'-',      U'-',      U'.',
            U'.',      U',',          U' ',          U'+',         U'a',      U'Z',      U'e',
            U'$',      U'%',          U'\t',         U'\u00B2',    U'\u00BD', U'\u0663', U'\u0E51',
            U'\u2162', U'\uFF13',     U'\u00E9',     U'\u0416',    U'\u4E2D', U'\u0301', U'\u00A0',
            U'\u2212', U'\U0001D7D9', U'\U0001F600', U'\U0001D400'};
        auto randomText = [&](int length) {
            std::u32string text;
            for (int i = 0; i < length; ++i) text += pool[random() % pool.size()];
            // Characters beyond the basic plane become surrogate pairs, so the QString can be
            // longer than the number of characters drawn.
            return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
        };
        // A caret between two characters, never inside a surrogate pair.
        auto randomCaret = [&] {
            // Place 0, plus the place after each unit that is not a high surrogate. For "1"
            // followed by one pair (three units), the places are 0, 1 and 3.
            std::vector<int> places{0};
            for (int i = 0; i < box->text().size(); ++i)
                if (!box->text()[i].isHighSurrogate()) places.push_back(i + 1);
            return places[random() % places.size()];
        };

        for (int round = 0; round < 2000; ++round) {
            // Every 50 rounds the box starts again from empty, so later rounds also test short
            // texts.
            if (round % 50 == 0) setTextQuietly("", 0);
            const QString before = box->text();
            const int caret = randomCaret();
            box->setCursorPosition(caret);
            // One round in three uses 1 to 8 characters; the others use a single character.
            const QString input = randomText(random() % 3 == 0 ? 1 + random() % 8 : 1);
            changeActions = 0;
            // Short inputs are sometimes sent as the text of one key event, so the typed path and
            // the insert path both get exercised.
            if (input.size() <= 2 && random() % 2 == 0) {
                typeCharacter(box, input);
            } else {
                box->insert(input);  // what a paste does
            }
            const QString text = box->text();
            // This is the text the line edit would hold if the filter changed nothing. Equality
            // means the edit was kept whole and earns one action; anything else earns two.
            const QString unfiltered = before.left(caret) + input + before.mid(caret);
            const QByteArray where = (before + " + " + input + " -> " + text).toUtf8();

            QVERIFY2(kNumberShape.match(text).hasMatch(), where);
            QVERIFY2(box->cursorPosition() <= text.size(), where);
            QVERIFY2(
                box->cursorPosition() == 0 || !text[box->cursorPosition() - 1].isHighSurrogate(),
                where);
            // Zero runs mean the line edit took the key text in as no change at all, so the text
            // must be unchanged.
            if (changeActions == 0) {
                QCOMPARE(text, before);  // a character the line edit took no text from
            } else {
                QCOMPARE(changeActions, text == unfiltered ? 1 : 2);
            }
            const drevalon::Number value = GETPROPERTY("Test_Form", "T1", "value").number();
            // Only the ASCII digit check is made. A text whose only digits come from other scripts
            // also reads as 0, as the read rows above show.
            if (!text.contains(QRegularExpression("[0-9]"))) QVERIFY2(value == 0, where);
        }
    }
};

// The main sets the toolkit up as the program's start does, then runs this class's tests.
DREVALON_GUI_TEST_MAIN(NumericTextBoxTest)
#include "numeric_text_box_test.moc"
