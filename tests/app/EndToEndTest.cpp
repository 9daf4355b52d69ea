// The real window on its Qt socket against the TOC2 test server on loopback,
// with a second user on another control as the correspondent.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "FakeNotifyArea.h"
#include "LoopbackSignOn.h"
#include "RecordingEvents.h"
#include "TocTestServer.h"
#include "app/frmEchowell.h"
#include <zemtocsock/QtTcpSocket.h>

using testing_support::RecordingEvents;
using testing_support::TocTestServer;

namespace {

std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix)
{
    const auto it =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
    return it == lines.end() ? -1 : it - lines.begin();
}

// Waits until the connection has sent a line that starts with `prefix`.
bool WaitForLineFrom(TocTestServer& server, int connection, const std::string& prefix)
{
    return TocTestServer::WaitFor([&] { return IndexOf(server.ReceivedLines(connection), prefix) != -1; });
}

long CountOf(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
}

TEST(EndToEndTest, TheWindowSignsOnAnswersOncePerQuietPeriodAndGoesAway)
{
    TocTestServer server;
    ASSERT_TRUE(server.Listen());
    server.AddAccount({"Test Alice", "password", {}});
    server.AddAccount({"Test Bob", "password", {}});

    testing_support::FakeNotifyArea shell;
    testing_support::FakeDialogs dialogs;
    echowell::frmEchowell window(std::make_unique<platform::QtTcpSocket>(), shell, dialogs);
    testing_support::SignOnToLoopback(window, server.Port());

    ASSERT_TRUE(TocTestServer::WaitFor([&] { return window.lblErrors->text() == QStringLiteral("Online."); }))
        << window.lblErrors->text().toStdString();
    const int alice = 0;
    ASSERT_TRUE(WaitForLineFrom(server, alice, "toc_init_done"));
    const auto signOnLines = server.ReceivedLines(alice);
    const auto profile = IndexOf(signOnLines, "toc_set_info \"<html><body bgcolor=black>");
    ASSERT_NE(profile, -1);
    EXPECT_LT(profile, IndexOf(signOnLines, "toc_init_done"));

    // The correspondent.
    RecordingEvents bobEvents;
    toc::ZemTOCSock bob(std::make_unique<platform::QtTcpSocket>());
    bob.SetEvents(&bobEvents);
    bob.Login("Test Bob", "password", "127.0.0.1", server.Port());
    ASSERT_TRUE(TocTestServer::WaitFor([&] { return server.ConnectionCount() == 2 && server.SignedOn(1); }));
    ASSERT_TRUE(WaitForLineFrom(server, 1, "toc_init_done"));

    bob.SendIM("Test Alice", "<b>Hello</b> Alice", false);
    ASSERT_TRUE(TocTestServer::WaitFor([&] {
        return window.txtIncomingIMs->toPlainText() == "Test Bob: Hello Alice\n";
    })) << window.txtIncomingIMs->toPlainText().toStdString();
    ASSERT_TRUE(TocTestServer::WaitFor([&] {
        return std::find(bobEvents.Lines.begin(), bobEvents.Lines.end(),
                         "InstantMessage(\"Test Alice\", \"Text to auto respond with.\", true, \" U \")") !=
               bobEvents.Lines.end();
    }));
    EXPECT_EQ(CountOf(server.ReceivedLines(alice), "toc_send_im \"testbob\" \"Text to auto respond with.\" auto"), 1);

    bob.SendIM("Test Alice", "Are you there?", false);
    ASSERT_TRUE(TocTestServer::WaitFor(
        [&] { return window.txtIncomingIMs->toPlainText() == "Test Bob: Hello Alice\nTest Bob: Are you there?\n"; }));

    // Away on and off; the lines arrive in order, so by the time they are in,
    // any reply to the second message would have arrived before them.
    dialogs.Answers.push_back("Gone fishing");
    window.cmdAway->click();
    EXPECT_TRUE(WaitForLineFrom(server, alice, "toc_set_away \"<font color=red><b>Gone fishing\""));
    window.cmdAway->click();
    EXPECT_TRUE(WaitForLineFrom(server, alice, "toc_set_away \"\""));
    const auto lines = server.ReceivedLines(alice);
    EXPECT_EQ(CountOf(lines, "toc_send_im "), 1) << "the second message came inside the quiet period";
    EXPECT_EQ(CountOf(lines, "toc_set_away "), 2);
    EXPECT_LT(IndexOf(lines, "toc_set_away \"<font"), IndexOf(lines, "toc_set_away \"\""));
    EXPECT_EQ(window.cmdAway->text(), QStringLiteral("Away On?"));
}

// Two auto-responders on one server, each answering the other: a reply goes
// out marked as automatic, and neither answers a message marked so, so one
// person's message draws exactly one reply and no exchange follows.
TEST(EndToEndTest, TwoWindowsAnsweringEachOtherExchangeExactlyOneReply)
{
    TocTestServer server;
    ASSERT_TRUE(server.Listen());
    server.AddAccount({"Test Alice", "password", {}});
    server.AddAccount({"Test Bob", "password", {}});

    testing_support::FakeNotifyArea aliceShell;
    testing_support::FakeNotifyArea bobShell;
    testing_support::FakeDialogs aliceDialogs;
    testing_support::FakeDialogs bobDialogs;
    echowell::frmEchowell alice(std::make_unique<platform::QtTcpSocket>(), aliceShell, aliceDialogs);
    echowell::frmEchowell bob(std::make_unique<platform::QtTcpSocket>(), bobShell, bobDialogs);
    alice.txtAuto->setPlainText(QStringLiteral("Alice is away."));
    bob.txtAuto->setPlainText(QStringLiteral("Bob is away."));

    const int aliceConnection = 0;
    const int bobConnection = 1;
    testing_support::SignOnToLoopback(alice, server.Port());
    ASSERT_TRUE(WaitForLineFrom(server, aliceConnection, "toc_init_done"));
    testing_support::SignOnToLoopback(bob, server.Port(), QStringLiteral("password"), QStringLiteral("Test Bob"));
    ASSERT_TRUE(WaitForLineFrom(server, bobConnection, "toc_init_done"));
    ASSERT_EQ(alice.lblErrors->text(), QStringLiteral("Online."));
    ASSERT_EQ(bob.lblErrors->text(), QStringLiteral("Online."));

    // Bob, in person from another client, writes to Alice.
    server.SendLine("IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:Are you there?", aliceConnection);
    ASSERT_TRUE(TocTestServer::WaitFor([&] { return !bob.txtIncomingIMs->toPlainText().isEmpty(); }));
    // Neither quiet period may hide an answer to what comes next.
    alice.tmrRate_Timer();
    bob.tmrRate_Timer();
    // Whatever either would still send would come now.
    TocTestServer::WaitFor([] { return false; }, 500);

    EXPECT_EQ(alice.txtIncomingIMs->toPlainText(), QStringLiteral("Test Bob: Are you there?\n"));
    EXPECT_EQ(bob.txtIncomingIMs->toPlainText(), QStringLiteral("Test Alice: Alice is away.\n"));
    const auto aliceLines = server.ReceivedLines(aliceConnection);
    EXPECT_EQ(CountOf(aliceLines, "toc_send_im "), 1);
    EXPECT_NE(std::find(aliceLines.begin(), aliceLines.end(), "toc_send_im \"testbob\" \"Alice is away.\" auto"),
              aliceLines.end());
    EXPECT_EQ(CountOf(server.ReceivedLines(bobConnection), "toc_send_im "), 0);
    EXPECT_TRUE(aliceDialogs.Boxes.empty());
    EXPECT_TRUE(bobDialogs.Boxes.empty());
}

} // namespace
