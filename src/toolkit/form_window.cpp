#include "form_window.h"

#include <QCloseEvent>
#include <QWindow>

#include "program_end.h"

namespace drevalon::toolkit {
namespace {

Qt::WindowFlags flagsFor(const WindowSettings& settings) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (settings.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (settings.maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

}  // namespace

FormWindow::FormWindow(const WindowSettings& settings)
    : QWidget(nullptr, flagsFor(settings)),
      outerSize_(settings.width, settings.height),
      sizable_(settings.sizable),
      main_(settings.main) {
    setObjectName(QString::fromStdString(settings.name));
    setWindowTitle(QString::fromStdString(settings.title));
    setAutoFillBackground(true);
    move(settings.x, settings.y);  // places the outer frame
    fitClientToFrame();
}

bool FormWindow::createPlatformWindow() {
    winId();
    return windowHandle() != nullptr && windowHandle()->handle() != nullptr;
}

// The size given is the outer one. Only a shown window knows the frame that
// the window manager puts round it, so the client area is fitted again
// whenever the window is shown, moved or activated.
void FormWindow::fitClientToFrame() {
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    const QSize client = outerSize_.shrunkBy(frame);
    if (sizable_) {
        resize(client);
    } else {
        setFixedSize(client);
    }
}

bool FormWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::WindowActivate:
            fitClientToFrame();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

// The close box, Alt+F4 and Close in the window menu ask nothing: closing
// the main window releases it, which ends the program.
void FormWindow::closeEvent(QCloseEvent* event) {
    if (main_) releaseMainWindow();
    QWidget::closeEvent(event);
}

}  // namespace drevalon::toolkit
