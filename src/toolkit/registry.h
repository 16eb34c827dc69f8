// Finding windows and controls by name, and the faults of definitions.
#pragma once

#include <QWidget>

#include <string>

#include "form_window.h"

namespace drevalon::toolkit {

// Window names match without regard to case; nullptr when there is none.
FormWindow* findWindow(const std::string& name);

// As above, but an unknown name is a fault of the program.
FormWindow& windowNamed(const std::string& name);
QWidget& controlNamed(const std::string& window, const std::string& control);

// Names of properties and methods, which match without regard to case.
bool sameName(const std::string& a, const char* b);

[[noreturn]] void definitionError(const std::string& what);

}  // namespace drevalon::toolkit
