#include "numeric_text_box.h"

#include <limits>

#include "enter_key.h"
#include "numeric_filter.h"

namespace drevalon::toolkit {

NumericTextBox::NumericTextBox(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, &NumericTextBox::filterAfterChange);
}

Number NumericTextBox::value() const {
    return NUM_VAL(text().toStdString());
}

void NumericTextBox::writeValue(const Number& value) {
    if (this->value() == value) return;
    setText(QString::fromStdString(NUM_TEXT(value)).trimmed());
}

void NumericTextBox::filterAfterChange() {
    const int caret = hasSelectedText() ? selectionEnd() : cursorPosition();
    const FilteredText filtered = filterNumericText(text(), caret);
    // setText re-enters this handler at once: the second change event has
    // run to its end before the caret is put back.
    if (filtered.dropped) setText(filtered.text);
    setCursorPosition(filtered.caret);
    emit changed();
}

void NumericTextBox::keyPressEvent(QKeyEvent* event) {
    if (movesFocusOn(*event)) {
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace drevalon::toolkit
