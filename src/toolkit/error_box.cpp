#include "error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace drevalon::toolkit {
namespace {

void showBox(QMessageBox::Icon icon, const char* title, const std::string& text) {
    QString shown = QString::fromStdString(text);
    while (shown.endsWith('\n')) shown.chop(1);
    QMessageBox box(icon, QString::fromUtf8(title), shown, QMessageBox::Ok,
                    QApplication::activeWindow());
    // A file name in the message is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    // Nothing of the program takes input while the box is up. X11 knows no
    // system-modal windows; the box stays above the program's windows.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

void showProgramError(const std::string& text) {
    // The box is a window, which only the GUI thread may show; a failure
    // elsewhere is logged alone.
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) return;
    showBox(QMessageBox::Critical, "Program Error", text);
}

void showWarning(const char* title, const std::string& text) {
    showBox(QMessageBox::Warning, title, text);
}

}  // namespace drevalon::toolkit
