// A single-line input that holds the text of a number.
#pragma once

#include <QLineEdit>

#include "numbers.h"

namespace drevalon::toolkit {

class NumericTextBox : public QLineEdit {
    Q_OBJECT

  public:
    explicit NumericTextBox(QWidget* parent);

    // NUM_VAL of the whole text as shown.
    Number value() const;
    // Does nothing when the box already reads value.
    void writeValue(const Number& value);

  signals:
    // The box's change event, once the filter has run: it carries the
    // change action. A rewrite by the filter raises a second one, nested
    // inside the first.
    void changed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void filterAfterChange();
};

}  // namespace drevalon::toolkit
