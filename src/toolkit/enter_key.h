// The Enter option: Enter in an input moves the focus on as Tab does.
#pragma once

#include <QKeyEvent>

namespace drevalon::toolkit {

// Enter or Return, on the main keyboard or the keypad, with no modifier,
// while the option is on.
bool movesFocusOn(const QKeyEvent& event);

}  // namespace drevalon::toolkit
