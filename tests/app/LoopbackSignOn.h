#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

#include "FakeDialogs.h"
#include "FakeNotifyArea.h"
#include "TocTestServer.h"
#include "app/frmEchowell.h"
#include <zemtocsock/QtTcpSocket.h>

namespace testing_support {

// Types a sign-on to a server on this machine into the window, as a user
// would, and presses Sign on.
inline void SignOnToLoopback(echowell::frmEchowell& window, quint16 port, const QString& password = "password",
                             const QString& screenName = "Test Alice")
{
    window.cmbServers->setEditText(QStringLiteral("127.0.0.1"));
    window.txtPort->setText(QString::number(port));
    window.txtSN->setText(screenName);
    window.txtPW->setText(password);
    window.cmdSignOn->click();
}

// The real window on its Qt socket, with fake dialogs and notification
// area, and a test server on loopback that knows Test Alice.
struct LoopbackWindow {
    TocTestServer Server;
    FakeNotifyArea Shell;
    FakeDialogs Dialogs;
    echowell::frmEchowell Window{std::make_unique<platform::QtTcpSocket>(), Shell, Dialogs};

    LoopbackWindow()
    {
        listening_ = Server.Listen();
        Server.AddAccount({"Test Alice", "password", {}});
    }

    // Signs on as Test Alice, as a user would, and waits until the window
    // shows "Online." and the server has the client's toc_init_done.
    ::testing::AssertionResult SignOn()
    {
        if (!listening_)
            return ::testing::AssertionFailure() << "the test server could not listen";
        SignOnToLoopback(Window, Server.Port());
        if (!TocTestServer::WaitFor([&] { return Window.lblErrors->text() == QStringLiteral("Online."); }))
            return ::testing::AssertionFailure() << "status " << Window.lblErrors->text().toStdString();
        if (Server.WaitForLine("toc_init_done").empty())
            return ::testing::AssertionFailure() << "no toc_init_done";
        return ::testing::AssertionSuccess();
    }

private:
    bool listening_ = false;
};

} // namespace testing_support
