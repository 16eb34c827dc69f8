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

// Any character of a number category: the ASCII digits and the digits of
// other scripts.
bool isDigitCharacter(char32_t c);

}  // namespace drevalon::toolkit
