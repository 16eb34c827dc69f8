// The boxes of the toolkit's own ways out: the "Program Error" box of the
// runtime-error path, and the warning of a window the platform refused.
#pragma once

#include <string>

namespace drevalon::toolkit {

// Both show text in a modal box owned by the active window, if any, and
// return once the user has closed it.
void showProgramError(const std::string& text);
void showWarning(const char* title, const std::string& text);

}  // namespace drevalon::toolkit
