// The filter that keeps a numeric text box in the shape of a number: an
// optional leading "-", digits and commas, and at most one "." followed by
// digits only.
#pragma once

#include <QString>

namespace drevalon::toolkit {

struct FilteredText {
    QString text;
    int caret = 0;  // in UTF-16 units, as QLineEdit counts
    bool dropped = false;
};

// text as typed, with the caret where the change left it. Positions count
// characters, so a caret never lands inside a surrogate pair. When anything
// is dropped the caret goes back by one character, however many were
// dropped; it never lies past the end.
FilteredText filterNumericText(const QString& text, int caret);

// Any character that Unicode counts as a number and not as a letter: the
// ASCII digits, the digits of other scripts, and fractions, superscripts,
// Roman numerals or circled digits (½, ², Ⅻ, ①) as well.
bool isDigitCharacter(char32_t c);

}  // namespace drevalon::toolkit
