// What the user of the real window sees when signing on fails or the
// connection is lost, with the Qt socket against the TOC2 test server.
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "FakeNotifyArea.h"
#include "LoopbackSignOn.h"
#include "TocTestServer.h"
#include "WindowFixture.h" // how failures print QString
#include "app/frmEchowell.h"
#include "platform/Dialogs.h"
#include <zemtocsock/QtTcpSocket.h>

using testing_support::TocTestServer;

namespace {

// Each value names one way of failing that the loop below stages: a port nobody listens on, a
// rejected password, or a server that closes, resets or stays silent.
enum class Fault { RefusedPort, WrongPassword, CloseDuringSignOn, CloseAfterSignOn, ResetAfterSignOn, SilentServer };

// One row of the table: the fault to stage, and what the window must show once everything has
// settled.
struct Case {
    const char* What;
    Fault Kind;
    QString Status;     // the status line once it is over
    bool LostBox;       // the "Connection has been lost." box was shown
    bool SignOnEnabled; // Sign on can be pressed again
};

TEST(ConnectionFailureTest, EachFailureShowsAClearStatusOrTheLostConnectionBox)
{
    const Case cases[] = {
        {"refused port", Fault::RefusedPort, QStringLiteral("Offline."), true, true},
        {"wrong password", Fault::WrongPassword, QStringLiteral("Invalid account or password. Error Code: 980"), false,
         false},
        // A crashed server or some other service on the port: no reason given.
        {"server closes during sign-on without a word", Fault::CloseDuringSignOn, QStringLiteral("Offline."), true,
         true},
        {"server closes after sign-on", Fault::CloseAfterSignOn, QStringLiteral("Offline."), true, true},
        {"server resets after sign-on", Fault::ResetAfterSignOn, QStringLiteral("Offline."), true, true},
        // Another service on the port that waits for its client to speak
        // first, until the sign-on's thirty seconds are over.
        {"server takes the connection and never answers", Fault::SilentServer,
         QStringLiteral("No answer from the server."), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case gets a fresh server, window and fakes, so no connection, hook or recorded box
        // carries over into the next case.
        TocTestServer server;
        ASSERT_TRUE(server.Listen());
        server.AddAccount({"Test Alice", "password", {}});
        quint16 port = server.Port();
        // This listener accepts connections but never reads or writes, so the window's sign-on
        // gets no answer at all.
        QTcpServer silent;
        if (c.Kind == Fault::SilentServer) {
            ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
        }
        if (c.Kind == Fault::RefusedPort) {
            // The port is taken on loopback and closed again at once, so nothing listens there
            // when the window connects.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
            probe.close();
        }

        if (c.Kind == Fault::CloseDuringSignOn) {
            // The hook acts only on the toc2_login line and returns true only for it, dropping the
            // connection before the server can answer the sign-on.
            server.LineHook = [&server](int connection, const std::string& line) {
                if (!line.starts_with("toc2_login"))
                    return false;
                server.CloseConnection(connection);
                return true;
            };
        }

        testing_support::FakeNotifyArea shell;
        testing_support::FakeDialogs dialogs;
        echowell::frmEchowell window(std::make_unique<platform::QtTcpSocket>(), shell, dialogs);
        // With the status line set, each recorded box also keeps the status text shown when it
        // appeared, which is checked as "Offline." further down.
        dialogs.StatusLine = window.lblErrors;
        testing_support::SignOnToLoopback(
            window, port, c.Kind == Fault::WrongPassword ? QStringLiteral("wrong") : QStringLiteral("password"));

        // Rather than wait the thirty seconds, the test waits until the connection reaches the
        // silent listener, checks that the sign-on timer is running, and fires its handler
        // directly.
        if (c.Kind == Fault::SilentServer) {
            ASSERT_TRUE(TocTestServer::WaitFor([&] { return silent.hasPendingConnections(); }));
            ASSERT_TRUE(window.tmrSignOn->isActive());
            window.tmrSignOn_Timer();
        }
        // The window must be "Online." before the fault, so the loss hits a session that is signed
        // on rather than one still signing on.
        if (c.Kind == Fault::CloseAfterSignOn || c.Kind == Fault::ResetAfterSignOn) {
            ASSERT_TRUE(TocTestServer::WaitFor([&] { return window.lblErrors->text() == QStringLiteral("Online."); }))
                << window.lblErrors->text().toStdString();
            if (c.Kind == Fault::CloseAfterSignOn)
                server.CloseConnection();
            else
                server.ResetConnection();
        }
        EXPECT_TRUE(TocTestServer::WaitFor([&] { return window.lblErrors->text() == c.Status; }))
            << window.lblErrors->text().toStdString();
        // When no box is expected, the server seeing its side closed shows that the window has let
        // the connection go.
        if (c.LostBox)
            EXPECT_TRUE(TocTestServer::WaitFor([&] { return !dialogs.Boxes.empty(); }));
        else
            EXPECT_TRUE(TocTestServer::WaitFor([&] { return !server.IsOpen(); }));
        // Whatever might still come would come now.
        TocTestServer::WaitFor([] { return false; }, 300);

        // This is checked again after the pause, so a status that changes late still fails the
        // case.
        EXPECT_EQ(window.lblErrors->text(), c.Status);
        EXPECT_FALSE(window.blnSignedOn);
        // Sign on and Sign off are enabled the opposite way round; after the wrong password, Sign
        // on stays disabled.
        EXPECT_EQ(window.cmdSignOn->isEnabled(), c.SignOnEnabled);
        EXPECT_EQ(window.cmdSignOff->isEnabled(), !c.SignOnEnabled);
        if (c.LostBox) {
            // Exactly one box: a second report of the lost connection would fail here.
            ASSERT_EQ(dialogs.Boxes.size(), 1u);
            EXPECT_EQ(dialogs.Boxes[0].Text, "Connection has been lost.");
            EXPECT_EQ(dialogs.Boxes[0].Title, "Error");
            EXPECT_EQ(dialogs.Boxes[0].Icon, platform::MessageIcon::Warning);
            EXPECT_EQ(dialogs.Boxes[0].Buttons, platform::MessageButtons::Ok);
            EXPECT_EQ(dialogs.Boxes[0].Status, QStringLiteral("Offline.")) << "the box came before the status";
        } else {
            EXPECT_TRUE(dialogs.Boxes.empty());
        }
    }
}

} // namespace
