/*
 * Looks up windows among Qt's top-level widgets by object name and controls among a window's
 * direct children; a failed lookup becomes a thrown std::logic_error through definitionError.
 */
#include "registry.h"

#include <QApplication>

#include <stdexcept>

namespace drevalon::toolkit {

FormWindow* findWindow(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<FormWindow*>(widget);
        // Top-level widgets that are not a FormWindow are skipped; of two windows whose names
        // differ only in case, the first one listed wins.
        if (window != nullptr && window->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
            return window;
    }
    return nullptr;
}

FormWindow& windowNamed(const std::string& name) {
    FormWindow* window = findWindow(name);
    if (window == nullptr) definitionError("no window named " + name);
    return *window;
}

QWidget& controlNamed(const std::string& window, const std::string& control) {
    // Only direct children are searched, so a control inside a nested container is not found, and
    // findChild matches the control name exactly, unlike window names.
    auto* found = windowNamed(window).findChild<QWidget*>(QString::fromStdString(control),
                                                          Qt::FindDirectChildrenOnly);
    if (found == nullptr) definitionError("no control " + control + " in window " + window);
    return *found;
}

bool sameName(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

void definitionError(const std::string& what) {
    throw std::logic_error(what);
}

}  // namespace drevalon::toolkit
