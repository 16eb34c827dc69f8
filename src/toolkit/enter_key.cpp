/*
 * Tests a key event against the Enter option; the keypad modifier is ignored, so keypad Enter
 * counts as unmodified.
 */
#include "enter_key.h"

#include "options.h"

namespace drevalon::toolkit {

bool movesFocusOn(const QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return enter && plain && options().enterMovesFocus;
}

}  // namespace drevalon::toolkit
