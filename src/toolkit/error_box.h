// The "Program Error" box of the runtime-error path.
#pragma once

#include <string>

namespace drevalon::toolkit {

// Shows text in a modal error box owned by the active window and returns
// once the user has closed it.
void showProgramError(const std::string& text);

}  // namespace drevalon::toolkit
