/*
 * Carries out window and control definitions on Qt widgets. DEFINEWINDOW makes a hidden FormWindow
 * and keeps it as the window under definition until ENDWINDOW. Each control is built by create,
 * which finds its parent and refuses a name a sibling already has, and is then sized and shown by
 * place. Actions run through runProgramCode.
 */
#include "definitions.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "date_pick.h"
#include "error_box.h"
#include "faults.h"
#include "form_window.h"
#include "numeric_text_box.h"
#include "program_end.h"
#include "push_button.h"
#include "registry.h"

namespace drevalon::toolkit {
namespace {

// The window between DEFINEWINDOW and ENDWINDOW.
QPointer<FormWindow> windowUnderDefinition;

// A named parent is looked up among the windows. An empty one means the window under definition,
// and outside DEFINEWINDOW and ENDWINDOW that is a definition error.
QWidget& parentNamed(const std::string& parent) {
    if (!parent.empty()) return windowNamed(parent);
    if (windowUnderDefinition.isNull()) definitionError("a control outside a window definition");
    return *windowUnderDefinition;
}

// Makes the control known by its name; no two controls of one window share one.
template <typename Control, typename... Args>
Control* create(const std::string& name, const std::string& parentName, Args&&... args) {
    QWidget& parent = parentNamed(parentName);
    const QString objectName = QString::fromStdString(name);
    // Only direct children are searched, so the same control name may be used in another window.
    if (parent.findChild<QWidget*>(objectName, Qt::FindDirectChildrenOnly) != nullptr)
        definitionError("control " + name + " defined twice");
    // The parent goes last, after the control's own constructor arguments.
    auto* control = new Control(std::forward<Args>(args)..., &parent);
    control->setObjectName(objectName);
    return control;
}

void place(QWidget& control, int x, int y, int width, int height) {
    control.setGeometry(x, y, width, height);
    // On a hidden window the control appears once the window is shown.
    control.show();
}

// The change action of an input, run as program code.
template <typename Input>
void onChange(Input* input, const Action& action) {
    // An empty action connects nothing. Using the input as context drops the connection when the
    // input is destroyed.
    if (action)
        QObject::connect(input, &Input::changed, input, [action] { runProgramCode(action); });
}

QFont boldFont(bool bold) {
    // Starts from the application's font, so only the weight differs from other controls.
    QFont font = QApplication::font();
    font.setBold(bold);
    return font;
}

}  // namespace

void DEFINEWINDOW(const WindowSettings& settings) {
    // Both checks come before any window is made, so a refused definition leaves no window behind.
    if (findWindow(settings.name) != nullptr)
        definitionError("window " + settings.name + " defined twice");
    if (settings.main) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<FormWindow*>(widget);
            if (window != nullptr && window->isMain()) definitionError("a second main window");
        }
    }
    auto* window = new FormWindow(settings);
    // What follows a refused window is the end, as for a window system
    // that refuses the program at start-up.
    if (!window->createPlatformWindow()) {
        showWarning("Error!", "Window Creation Failed!");
        releaseMainWindow();
    }
    windowUnderDefinition = window;
}

void ENDWINDOW() {
    // Controls defined after this need an explicit parent.
    windowUnderDefinition = nullptr;
}

void DEFINELABEL(const LabelSettings& settings) {
    auto* label =
        create<QLabel>(settings.name, settings.parent, QString::fromStdString(settings.text));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);  // opaque on the window's background
    label->setFont(boldFont(settings.bold));
    place(*label, settings.x, settings.y, settings.width, settings.height);
}

void DEFINETEXTBOX(const TextBoxSettings& settings) {
    auto* box = create<NumericTextBox>(settings.name, settings.parent);
    onChange(box, settings.onChange);
    place(*box, settings.x, settings.y, settings.width, settings.height);
}

void DEFINEDATEPICK(const DatePickSettings& settings) {
    auto* pick = create<DatePick>(settings.name, settings.parent);
    onChange(pick, settings.onChange);
    place(*pick, settings.x, settings.y, settings.width, settings.height);
}

void DEFINEBUTTON(const ButtonSettings& settings) {
    auto* button = create<PushButton>(settings.name, settings.parent,
                                      QString::fromStdString(settings.caption), settings.onClick);
    button->setFont(boldFont(settings.bold));
    place(*button, settings.x, settings.y, settings.width, settings.height);
}

}  // namespace drevalon::toolkit
