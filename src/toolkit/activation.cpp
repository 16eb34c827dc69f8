// Activation of windows, the active window, and the message loop.
#include <QApplication>
#include <QLineEdit>

#include "application.h"
#include "registry.h"

namespace drevalon::toolkit {
namespace {

// The first control in the tab order, as a dialog box starts.
void focusFirstTabStop(QWidget& window) {
    if (window.focusWidget() != nullptr) return;
    for (QWidget* next = window.nextInFocusChain(); next != &window;
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
            next->isVisibleTo(&window)) {
            next->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(next)) edit->selectAll();
            return;
        }
    }
}

}  // namespace

void ACTIVATEWINDOW(std::initializer_list<std::string> windows) {
    for (const std::string& name : windows) {
        FormWindow& window = windowNamed(name);
        focusFirstTabStop(window);
        window.show();
        window.activateWindow();
    }
    QApplication::exec();
}

std::uintptr_t GETACTIVEWINDOW() {
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? static_cast<std::uintptr_t>(active->winId()) : 0;
}

}  // namespace drevalon::toolkit
