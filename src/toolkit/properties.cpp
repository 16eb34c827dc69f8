/*
 * Reads and writes a control's value and runs a window's method, each found by window and control
 * name; an unknown property, method, window, control or control kind ends in definitionError,
 * which throws std::logic_error.
 */
#include "properties.h"

#include "date_pick.h"
#include "numeric_text_box.h"
#include "program_end.h"
#include "registry.h"

namespace drevalon::toolkit {
namespace {

// Only "value" is a property, in any case of letters, so "VALUE" passes too.
void requireValue(const std::string& property) {
    if (!sameName(property, "value")) definitionError("unknown property " + property);
}

}  // namespace

Value GETPROPERTY(const std::string& window, const std::string& control,
                  const std::string& property) {
    requireValue(property);
    QWidget& found = controlNamed(window, control);
    // A numeric text box is tried before a date pick; any other kind of control falls through to
    // the error.
    if (auto* box = qobject_cast<NumericTextBox*>(&found)) return box->value();
    if (auto* pick = qobject_cast<DatePick*>(&found)) return pick->value();
    definitionError(control + " has no value");
}

void SETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                 const Number& value) {
    requireValue(property);
    // Only a numeric text box takes a number, so a date pick is refused here.
    auto* box = qobject_cast<NumericTextBox*>(&controlNamed(window, control));
    if (box == nullptr) definitionError(control + " takes no number");
    box->writeValue(value);
}

void DOMETHOD(const std::string& window, const std::string& method) {
    if (!sameName(method, "Release")) definitionError("unknown method " + method);
    FormWindow& found = windowNamed(window);
    if (found.isMain()) releaseMainWindow();
    found.deleteLater();
}

}  // namespace drevalon::toolkit
