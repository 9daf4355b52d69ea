#include "Program.h"

#include <QApplication>
#include <QIcon>

#include <memory>

#include "frmEchowell.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtNotifyArea.h"
#include <zemtocsock/QtTcpSocket.h>

namespace echowell {

int RunProgram(int argc, char** argv, const std::function<void(QWidget&)>& beforeShow)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Echowell"));
    QApplication::setApplicationVersion(QStringLiteral("3.0"));
    QApplication::setDesktopFileName(QStringLiteral("echowell"));
    const QIcon icon(QStringLiteral(":/echowell.png"));
    QApplication::setWindowIcon(icon);
    // The program ends only when its window closes: hidden in the notification
    // area, the last message box to close must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    platform::QtNotifyArea shell(icon);
    platform::QtDialogs dialogs;
    frmEchowell window(std::make_unique<platform::QtTcpSocket>(), shell, dialogs);
    dialogs.SetParent(&window);
    if (beforeShow)
        beforeShow(window);
    window.show();
    return QApplication::exec();
}

} // namespace echowell
