// Reading and writing a control's "value", and the methods of a window, by
// window name and control name.
#pragma once

#include <string>
#include <variant>

#include "numbers.h"

namespace drevalon::toolkit {

struct Date {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
};

// What a value read gives: a number for a numeric text box, a date for a
// date field.
class Value {
  public:
    Value(const Number& number) : value_(number) {}  // NOLINT
    Value(const Date& date) : value_(date) {}        // NOLINT

    // Copies, so that a value read can be kept past the read's own
    // statement. Asking a value for the other kind throws
    // std::bad_variant_access.
    Number number() const { return std::get<Number>(value_); }
    Date date() const { return std::get<Date>(value_); }

  private:
    std::variant<Number, Date> value_;
};

// A numeric text box reads as NUM_VAL of its whole text (0 when empty).
Value GETPROPERTY(const std::string& window, const std::string& control,
                  const std::string& property);

// Writing the value that a numeric text box already reads does nothing;
// any other value becomes the box's text, and its change action runs once
// before the write returns.
void SETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                 const Number& value);

// "Release": releasing the main window ends the process at once with exit
// code 0 and never returns.
void DOMETHOD(const std::string& window, const std::string& method);

}  // namespace drevalon::toolkit
