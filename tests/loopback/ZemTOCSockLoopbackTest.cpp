// The control on its Qt socket against the TOC2 test server on a loopback
// port: sign-on, refusals, lost connections, and commands answered for real.
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Flap.h"
#include "LoopbackFixture.h"
#include "TocTestServer.h"
#include <zemtocsock/QtTcpSocket.h>
#include <zemtocsock/ZemTOCSock.h>

using testing_support::Printable;
using testing_support::TocTestServer;
using toc::ZemTOCSock;

namespace {

using Lines = std::vector<std::string>;

// A configuration as servers send it, in three CONFIG2 messages; the "m:"
// line comes before the groups, as it does out there.
const std::vector<std::string> kAliceConfig = {
    "m:4\ng:Buddies\nb:testbob\n",
    "b:bob:Bob Smith\nb:alice:::::Friend from work\nd:eve\n",
    "p:carol\npref:sounds\nx:1\ndone:\n",
};

class ControlOnLoopback : public testing_support::LoopbackFixture {
protected:
    // Both accounts exist before each test starts; Alice's configuration comes in the three
    // CONFIG2 parts of kAliceConfig, and Bob's is empty.
    ControlOnLoopback()
    {
        server.AddAccount({"Test Alice", "password", kAliceConfig});
        server.AddAccount({"Test Bob", "password", {}});
    }
};

TEST_F(ControlOnLoopback, SignsOnWithAConfigurationInSeveralParts)
{
    // The host publishes its profile from LoggedIn, as the window does: that
    // line must reach the server before toc_init_done.
    Events.AfterEvent = [&](const std::string& line) {
        // The profile is set from inside the LoggedIn handler, so toc_set_info is sent after the
        // login line but before toc_init_done. The ReceivedLines expectation below depends on this
        // order.
        if (line.starts_with("LoggedIn("))
            Control->SetProfile("<b>away</b>");
    };
    Login();
    ASSERT_TRUE(WaitForEvent("LoggedIn("));
    ASSERT_FALSE(server.WaitForLine("toc_init_done").empty());

    // The three CONFIG2 parts come out as one LoggedIn event. The group shows as "[group]Buddies"
    // and "alice:::::Friend from work" becomes "alice:Friend from work". "d:" fills the second
    // list and "p:" the third, "x:1" lands in the fourth, "pref:" gives "sounds", and "m:4" gives
    // the final 4.
    EXPECT_EQ(
        Events.Lines,
        (Lines{R"(ScreennameFormat("Test Alice"))",
               R"(LoggedIn("testalice", ["[group]Buddies", "testbob", "bob:Bob Smith", "alice:Friend from work"], )"
               R"(["eve"], ["carol"], ["x:1"], "sounds", 4))"}));

    EXPECT_EQ(server.Greeting(), "FLAPON\n\n");
    EXPECT_EQ(server.ReceivedLines(), (Lines{LoginLine(), "toc_set_info \"<b>away</b>\"", "toc_init_done"}));
    const auto frames = server.Received();
    // There are four frames: the sign-on on channel 1, then three channel-2 lines (login,
    // set_info, init_done). Sequence numbers start at 0 and rise by one per frame, so each one
    // equals its index.
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].Sequence, i);
        EXPECT_EQ(frames[i].Channel, i == 0 ? 1u : 2u);
    }
    EXPECT_EQ(frames[0].Payload, SignOnFramePayload());
    // Client payloads on channel 2 end in a NUL, so the length is given explicitly:
    // "toc_init_done" is 13 bytes, plus the NUL makes 14.
    EXPECT_EQ(frames[3].Payload, std::string("toc_init_done\0", 14));
    EXPECT_TRUE(server.SignedOn());
}

TEST_F(ControlOnLoopback, AWrongPasswordGivesError980AndTheCloseStaysSilent)
{
    // The refusal produces only the Error event, and the server's close afterwards adds nothing.
    // The server received just the login line.
    Login("wrong");
    ASSERT_TRUE(WaitForEvent("Error("));
    EXPECT_TRUE(TocTestServer::WaitFor([&] { return !server.IsOpen(); }));
    WaitForClientClosed();
    EXPECT_EQ(Events.Lines, Lines{R"(Error(980, "Invalid account or password"))"});
    EXPECT_EQ(server.ReceivedLines().size(), 1u);
}

TEST_F(ControlOnLoopback, AClosedPortGivesAWinsockErrorAboutTheConnection)
{
    // Listening on a free port and closing it at once leaves a port where nothing listens, so the
    // connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    LoginTo(port);
    ASSERT_TRUE(WaitForEvent("WinsockError("));
    ASSERT_EQ(Events.Lines.size(), 1u);
    std::string text = Events.Lines[0];
    // The wording comes from the socket layer, so only the lowercased text is searched for
    // "connection".
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(text.find("connection"), std::string::npos) << Events.Lines[0];
}

TEST_F(ControlOnLoopback, TheServerClosingAfterSignOnIsALostConnection)
{
    ASSERT_TRUE(SignOn());
    server.CloseConnection();
    ASSERT_TRUE(WaitForEvent("WinsockError("));
    WaitForClientClosed();
    EXPECT_EQ(Events.Lines, Lines{R"(WinsockError("Connection closed by the server"))"});
}

TEST_F(ControlOnLoopback, TheServerResettingAfterSignOnIsALostConnection)
{
    ASSERT_TRUE(SignOn());
    server.ResetConnection();
    ASSERT_TRUE(WaitForEvent("WinsockError("));
    WaitForClientClosed();
    // The message for a reset is not fixed, so only the count of events is checked.
    EXPECT_EQ(Events.Lines.size(), 1u) << Events.Lines.back();
}

TEST_F(ControlOnLoopback, TheServerClosingDuringSignOnIsALostConnectionUnlessItSaidWhy)
{
    // What the server says after toc2_login and before it hangs up.
    const std::string lost = R"(WinsockError("Connection closed by the server"))";
    // In each case the server answers toc2_login with the listed lines and then closes. With no
    // lines, or with a sign-on left unfinished, the client reports a lost connection. When the
    // server sends ERROR:983, that error is the only event.
    const std::pair<Lines, Lines> cases[] = {
        {{}, {lost}},
        {{"SIGN_ON:TOC2.0", "NICK:Test Alice", "CONFIG2:g:Buddies\nb:testbob\n"},
         {R"(ScreennameFormat("Test Alice"))", lost}},
        {{"ERROR:983"}, {R"(Error(983, "You are attempting to sign on again too soon"))"}},
    };
    for (const auto& [said, events] : cases) {
        // The hook keeps its own copy of the case's lines.
        server.LineHook = [&, said = said](int connection, const std::string& line) {
            if (!line.starts_with("toc2_login"))
                return false;
            for (const auto& text : said)
                server.SendLine(text, connection);
            server.CloseConnection(connection);
            return true;
        };
        Events.Lines.clear();
        Login();
        // Requiring a connection stops the wait from passing before the client has connected,
        // since IsOpen is false then as well.
        EXPECT_TRUE(TocTestServer::WaitFor([&] { return server.ConnectionCount() > 0 && !server.IsOpen(); }));
        WaitForClientClosed();
        EXPECT_EQ(Events.Lines, events) << said.size() << " lines";
    }
}

TEST_F(ControlOnLoopback, DataSentJustBeforeTheCloseIsStillDelivered)
{
    ASSERT_TRUE(SignOn());
    server.SendLine("IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:<b>Hello</b>: bye");
    server.CloseConnection();
    ASSERT_TRUE(WaitForEvent("WinsockError("));
    WaitForClientClosed();
    // The IM sent just before the close must come out ahead of the WinsockError.
    EXPECT_EQ(Events.Lines, (Lines{R"(InstantMessage("Test Bob", "<b>Hello</b>: bye", false, " U "))",
                                   R"(WinsockError("Connection closed by the server"))"}));
}

TEST_F(ControlOnLoopback, DataArrivingWhileAHandlerRunsANestedLoopIsDeliveredAfterIt)
{
    // A host may open a modal dialog from an event: bytes that come in
    // meanwhile, and a close right after them, must neither wait for another
    // arrival nor overtake each other.
    for (const bool thenClose : {false, true}) {
        ASSERT_TRUE(SignOn());
        // nested stops the handler from opening a second nested loop when the "second" message
        // arrives inside the first.
        bool nested = false;
        Events.AfterEvent = [&](const std::string& line) {
            if (nested || !line.starts_with("InstantMessage"))
                return;
            nested = true;
            server.SendLine("IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:second");
            if (thenClose)
                server.CloseConnection();
            // A predicate that is never true keeps an event loop running inside the handler for
            // 300 ms, standing in for a modal dialog.
            TocTestServer::WaitFor([] { return false; }, 300);
        };
        server.SendLine("IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:first");
        Lines expected{R"(InstantMessage("Test Bob", "first", false, " U "))",
                       R"(InstantMessage("Test Bob", "second", false, " U "))"};
        if (thenClose)
            expected.push_back(R"(WinsockError("Connection closed by the server"))");
        EXPECT_TRUE(TocTestServer::WaitFor([&] { return Events.Lines.size() >= expected.size(); }, 2000));
        EXPECT_EQ(Events.Lines, expected) << (thenClose ? "then a close" : "");
        // The hook is cleared so the next round, which signs on again, starts without it.
        Events.AfterEvent = nullptr;
    }
}

TEST_F(ControlOnLoopback, FramesCutAnywhereOnTheWireArriveWhole)
{
    ASSERT_TRUE(SignOn());
    const std::string longText(8000, 'x');
    std::string bytes;
    // The three frames carry sequence numbers 100, 101 and 102.
    unsigned sequence = 100;
    for (const std::string& text :
         Lines{"CLIENT_EVENT2:Test Bob:2", "IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:" + longText, "EVILED:10:"})
        bytes += testing_support::ServerLine(text, sequence++);
    // Two whole frames and part of a header, then the rest a moment later.
    const std::size_t cut = bytes.size() - 8 - 3;
    server.SendRaw(bytes.substr(0, cut));
    // The pause lets the first part arrive by itself before the rest is sent.
    TocTestServer::WaitFor([] { return false; }, 50);
    server.SendRaw(bytes.substr(cut));
    ASSERT_TRUE(WaitForEvent("Warned("));
    EXPECT_EQ(Events.Lines,
              (Lines{R"(TypingStatus("Test Bob", 2))",
                     R"(InstantMessage("Test Bob", ")" + longText + R"(", false, " U "))", R"(Warned("10", ""))"}));
}

// The server takes a frame payload of 2048 bytes and hangs up over a longer
// one; the control sends the first and refuses the second itself.
TEST_F(ControlOnLoopback, ALineAtTheServersLimitIsTakenALongerOneNeverSent)
{
    ASSERT_TRUE(SignOn());
    // toc_send_im "testalice" "<text>" and the NUL: 27 bytes around the text.
    const std::string fits = std::string(1000, '(') + std::string(2048 - 27 - 2000, 'x');
    ASSERT_EQ(ZemTOCSock::SendIMPayloadSize("Test Alice", fits, false), 2048u);
    // With one more byte the control throws CommandTooLong and sends nothing, so the connection
    // stays up. The next call still succeeds.
    EXPECT_THROW(Control->SendIM("Test Alice", fits + "y", false), toc::CommandTooLong);
    Control->SendIM("Test Alice", fits, false);
    ASSERT_TRUE(WaitForEvent("InstantMessage("));
    EXPECT_EQ(Events.Lines, Lines{"InstantMessage(\"Test Alice\", \"" + std::string(1000, '(') +
                                  std::string(2048 - 27 - 2000, 'x') + "\", false, \" U \")"});
    EXPECT_TRUE(server.IsOpen());
    EXPECT_EQ(Sock->State(), platform::TcpSocket::StateConnected);
    ASSERT_FALSE(server.Received().empty());
    // The last frame the server received is the IM, with all 2048 bytes.
    EXPECT_EQ(server.Received().back().Payload.size(), 2048u);
}

TEST_F(ControlOnLoopback, CommandsAreAnsweredByTheServer)
{
    ASSERT_TRUE(SignOn());
    struct Case {
        const char* What;
        std::function<void()> Act;
        Lines Expected;
    };
    const std::string awkward = R"(a "quoted" $word (x) [y] {z} back\slash)";
    // The cases run in order and build on each other. The join makes "Room One" known, so the chat
    // and the leave can pass id 0 and be looked up by name. The password change also stays in
    // effect for the cases after it.
    const Case cases[] = {
        {"message to oneself, escapes undone by the server",
         [&] { Control->SendIM("Test Alice", awkward, true); },
         {R"x(InstantMessage("Test Alice", "a "quoted" $word (x) [y] {z} back\\slash", true, " U "))x"}},
        {"status", [&] { Control->GetStatus("Test Bob"); }, {R"(BuddyUpdate("testbob", false, 0, 0, 0, "   "))"}},
        {"nickname",
         [&] { Control->FormatUserName("Test  Alice"); },
         {R"(ScreennameFormat("Test Alice"))", R"(ScreennameFormat("Test  Alice"))"}},
        {"password", [&] { Control->ChangePassword("password", "secret"); }, {"PasswordChanged()"}},
        {"join",
         [&] { Control->JoinChat("Room One", 4); },
         {R"(JoinedChat("Room One", 0))", R"(ChatUserUpdate("TestAlice", true, 0))"}},
        {"chat by room name",
         [&] { Control->SendChat("Room One", "hi (all)", 0); },
         {R"x(ChatMessage(0, "TestAlice", "hi (all)"))x"}},
        {"leave by room name", [&] { Control->LeaveChat("Room One", 0); }, {"LeftChat(0)"}},
        {"unknown to the server",
         [&] { Control->SendPacket(2, "toc_set_pdmode 3"); },
         {R"(Error(913, "Error code: 913"))"}},
    };
    for (const auto& c : cases) {
        Events.Lines.clear();
        c.Act();
        // Every case is followed by a command the server refuses, so its end
        // is known without waiting for silence.
        Control->SendPacket(2, "end_of_case");
        // Usually one 913 ends a case. The case that expects a 913 itself waits for two.
        EXPECT_TRUE(TocTestServer::WaitFor([&] {
            return std::count_if(Events.Lines.begin(), Events.Lines.end(), [](const std::string& l) {
                       return l.starts_with("Error(913");
                   }) == (c.Expected.empty() || !c.Expected.back().starts_with("Error(913") ? 1 : 2);
        })) << c.What;
        ASSERT_FALSE(Events.Lines.empty()) << c.What;
        // This removes the marker's own Error 913 before the comparison.
        Events.Lines.pop_back();
        EXPECT_EQ(Events.Lines, c.Expected) << c.What;
    }

    Events.Lines.clear();
    // The profile reply carries a URL whose cookie is not fixed, so only its start and end are
    // checked.
    Control->GetProfile("Test Bob");
    ASSERT_TRUE(WaitForEvent("UserProfile("));
    EXPECT_TRUE(Events.Lines[0].starts_with(R"(UserProfile("info?cookie=)")) << Events.Lines[0];
    EXPECT_TRUE(Events.Lines[0].ends_with(R"(&from=testalice&user=testbob"))")) << Events.Lines[0];
}

} // namespace
