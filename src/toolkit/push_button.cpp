#include "push_button.h"

#include <utility>

#include "faults.h"

namespace drevalon::toolkit {

PushButton::PushButton(const QString& caption, Action onClick, QWidget* parent)
    : QPushButton(caption, parent), onClick_(std::move(onClick)) {
    // Outside a dialog only an auto-default button takes Enter, and taking
    // the focus gives it the default-button look.
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, &PushButton::runClickAction);
}

void PushButton::runClickAction() {
    // The user sees the button as pressed and default before the action,
    // which may take a while or end the program.
    setFocus(Qt::OtherFocusReason);
    repaint();
    if (onClick_) runProgramCode(onClick_);
}

}  // namespace drevalon::toolkit
