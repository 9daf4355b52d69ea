// Echowell: signs one user on to a TOC2 service and answers every incoming
// instant message with the user's text.
#include <QApplication>
#include <QIcon>

#include <memory>

#include "frmEchowell.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtNotifyArea.h"
#include "platform/qt/QtTcpSocket.h"

#ifdef ECHOWELL_STARTUP_PROBE
#include "bench/StartupProbe.h"
#endif

int main(int argc, char** argv)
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
    echowell::frmEchowell window(std::make_unique<platform::QtTcpSocket>(), shell, dialogs);
    dialogs.SetParent(&window);
#ifdef ECHOWELL_STARTUP_PROBE
    // The start-up benchmark's build: report the first frame, then quit.
    StartupProbe::Watch(window);
#endif
    window.show();
    return QApplication::exec();
}
