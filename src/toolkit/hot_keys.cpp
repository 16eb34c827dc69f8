// Hot keys of a window: the key runs its action while the window is active,
// before the focused control sees it, also while a drop-down of the window
// (a calendar, a context menu) has the keyboard.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <vector>

#include "definitions.h"
#include "faults.h"
#include "registry.h"

namespace drevalon::toolkit {
namespace {

struct HotKey {
    QPointer<QWidget> window;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Action action;
};

Qt::Key qtKey(int virtualKey) {
    switch (virtualKey) {
        case KEY_ESCAPE:
            return Qt::Key_Escape;
        default:
            definitionError("hot key with virtual-key code " + std::to_string(virtualKey));
    }
}

Qt::KeyboardModifiers qtModifiers(int modifiers) {
    Qt::KeyboardModifiers qt;
    if (modifiers & MOD_ALT) qt |= Qt::AltModifier;
    if (modifiers & MOD_CONTROL) qt |= Qt::ControlModifier;
    if (modifiers & MOD_SHIFT) qt |= Qt::ShiftModifier;
    return qt;
}

// The window whose keyboard the widget's window serves: a popup stands in
// for the window that opened it.
QWidget* keyboardOwner(QWidget* widget) {
    QWidget* window = widget->window();
    while (window->windowType() == Qt::Popup && window->parentWidget() != nullptr)
        window = window->parentWidget()->window();
    return window;
}

// The window is active, or a popup of it has the keyboard.
bool isActive(const QWidget* window) {
    if (QApplication::activeWindow() == window) return true;
    QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr && keyboardOwner(popup) == window;
}

class HotKeyDispatcher : public QObject {
  public:
    void add(HotKey hotKey) {
        std::erase_if(hotKeys_, [](const HotKey& old) { return old.window.isNull(); });
        hotKeys_.push_back(std::move(hotKey));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* owner = keyboardOwner(static_cast<QWidget*>(watched));
        if (!isActive(owner)) return false;
        for (const HotKey& hotKey : hotKeys_) {
            if (hotKey.window == owner && hotKey.key == key->key() &&
                hotKey.modifiers == (key->modifiers() & ~Qt::KeypadModifier)) {
                // What the user did before the key still counts: the
                // events already waiting are handled first. They may
                // define hot keys, so the action is taken out beforehand.
                const Action action = hotKey.action;
                QCoreApplication::processEvents();
                runProgramCode(action);
                return true;
            }
        }
        return false;
    }

  private:
    std::vector<HotKey> hotKeys_;
};

HotKeyDispatcher& dispatcher() {
    static auto* theDispatcher = [] {
        auto* created = new HotKeyDispatcher;
        QCoreApplication::instance()->installEventFilter(created);
        return created;
    }();
    return *theDispatcher;
}

}  // namespace

void DEFINEHOTKEY(const std::string& window, int modifiers, int key, Action action) {
    dispatcher().add({&windowNamed(window), qtKey(key), qtModifiers(modifiers), std::move(action)});
}

}  // namespace drevalon::toolkit
