// The boxes of the toolkit's own ways out: the "Program Error" box of the
// runtime-error path, and the warning of a window the platform refused.
#pragma once

#include <string>

namespace drevalon::toolkit {

// Both show text in a modal box owned by the active window, if any, and
// return once the user has closed it. The "Program Error" box shows only on
// the GUI thread; on any other it returns at once.
void showProgramError(const std::string& text);
void showWarning(const char* title, const std::string& text);

}  // namespace drevalon::toolkit
