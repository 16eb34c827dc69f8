// The yardsticks for how fast Drevalon starts and how much memory it takes
// to get there. With no argument, the least a Qt Widgets program can be that
// shows a window: it maps before it has loaded any font. With "label", the
// window holds one label in the program's font (Arial at 9 points), whose
// font is loaded and whose text is laid out before the window maps, as
// Drevalon's controls are.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(540, 400);
    if (argc > 1 && std::strcmp(argv[1], "label") == 0) {
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(9);
        auto* label = new QLabel(QStringLiteral("Amount of the loan"), &window);
        label->setFont(font);
        const QFontMetrics metrics(font);
        label->setGeometry(QRect(QPoint(20, 20), metrics.size(0, label->text())));
    }
    window.show();
    return QApplication::exec();
}
