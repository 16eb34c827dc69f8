// The least a Qt Widgets program can be that shows a window: the yardstick
// for how fast Drevalon starts and how much memory it takes to get there.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(540, 400);
    window.show();
    return QApplication::exec();
}
