/*
 * Filters text to the shape of a number and keeps the caret near its place, counting characters,
 * not UTF-16 units, so surrogate pairs stay whole.
 */
#include "numeric_filter.h"

#include <QChar>
#include <QStringView>

#include <algorithm>

namespace drevalon::toolkit {
namespace {

// Unit offset of the character that starts at character index.
int unitOffset(QStringView text, int index) {
    int units = 0;
    // Stops at the text's end, so an index past it gives the full length.
    for (int i = 0; i < index && units < text.size(); ++i) {
        units += QChar::isHighSurrogate(text[units].unicode()) && units + 1 < text.size() &&
                         QChar::isLowSurrogate(text[units + 1].unicode())
                     ? 2
                     : 1;
    }
    return units;
}

}  // namespace

bool isDigitCharacter(char32_t c) {
    // Numbers of any script count as digits; letters never do.
    return QChar::isLetterOrNumber(c) && !QChar::isLetter(c);
}

FilteredText filterNumericText(const QString& text, int caret) {
    FilteredText result;
    result.text.reserve(text.size());
    int firstNonBlank = -1;
    int caretIndex = 0;  // the caret in characters
    int index = 0;
    bool point = false;
    for (int units = 0; units < text.size(); ++index) {
        const bool pair = QChar::isHighSurrogate(text[units].unicode()) &&
                          units + 1 < text.size() &&
                          QChar::isLowSurrogate(text[units + 1].unicode());
        const char32_t c =
            pair ? QChar::surrogateToUcs4(text[units], text[units + 1]) : text[units].unicode();
        if (units < caret) ++caretIndex;
        if (firstNonBlank < 0 && c != U' ') firstNonBlank = index;

        bool keep = isDigitCharacter(c);
        if (c == U'-') keep = index == firstNonBlank;
        // A '.' or ',' is kept only until a '.' has been kept; a comma does not set point.
        if (c == U'.' || c == U',') keep = !point;
        if (c == U'.') point = point || keep;

        if (keep) {
            result.text += text.mid(units, pair ? 2 : 1);
        } else {
            result.dropped = true;
        }
        units += pair ? 2 : 1;
    }
    // Anything dropped moves the caret back one character, however many went: "1a2" with the caret
    // after 'a' becomes "12" with it after '1'.
    if (result.dropped) caretIndex = std::max(caretIndex - 1, 0);
    result.caret = unitOffset(result.text, caretIndex);
    return result;
}

}  // namespace drevalon::toolkit
