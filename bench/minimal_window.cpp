// The least a Qt 6 program with one window does to show it: the yardstick
// for the program's start-up time and memory. With --label the window also
// shows one line of text, which loads the desktop's fonts as any window with
// text must.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "bench/StartupProbe.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(336, 280);
    if (QApplication::arguments().contains(QStringLiteral("--label")))
        (new QLabel(QStringLiteral("Minimal"), &window))->move(8, 8);
    StartupProbe::Watch(window);
    window.show();
    return QApplication::exec();
}
