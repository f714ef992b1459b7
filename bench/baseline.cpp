// The start-up benchmark's baseline: a bare Qt Widgets window of the main window's size with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(506, 289);
    QLabel label(QStringLiteral("Система Тессариона"), &window);
    window.show();
    return app.exec();
}
