// The control on its Qt socket when the network or the server misbehaves:
// a host name that does not resolve, a connection that ends inside a frame,
// garbage and every channel value, a longest frame one byte at a time, and
// the host signing off and on again in the middle of an arrival.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Flap.h"
#include "LoopbackFixture.h"
#include "RecordingEvents.h"
#include "TocTestServer.h"
#include "ZemTOCSockTestPeer.h"
#include <zemtocsock/QtTcpSocket.h>
#include <zemtocsock/ZemTOCSock.h>

using testing_support::Frame;
using testing_support::RecordingEvents;
using testing_support::ServerLine;
using testing_support::TocTestServer;
using toc::ZemTOCSockTestPeer;

namespace {

using Lines = std::vector<std::string>;

const std::string kServerSignOnFrame = Frame(1, 0, std::string("\0\0\0\1", 4));

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string ImFromBob(const std::string& text)
{
    return "IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:" + text;
}

std::string ImEvent(const std::string& text)
{
    return "InstantMessage(\"Test Bob\", " + RecordingEvents::Q(text) + ", false, \" U \")";
}

std::string TypingEvent(const std::string& who)
{
    return "TypingStatus(\"" + who + "\", 1)";
}

// Bytes that end inside a frame keep the receiver waiting for the rest that
// the frame's length field announces; zeros complete that frame, so that
// whatever is sent next starts on a frame boundary again.
std::string CompleteLastFrame(std::string bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 6)
            bytes.resize(at + 6, '\0');
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        const std::size_t need = 6 + byte(4) * 256u + byte(5);
        if (bytes.size() - at < need)
            bytes.resize(at + need, '\0');
        at += need;
    }
    return bytes;
}

class FaultOnLoopback : public testing_support::LoopbackFixture {
protected:
    FaultOnLoopback() { server.AddAccount({"Test Alice", "password", {"g:Buddies\nb:testbob\ndone:\n"}}); }
};

TEST_F(FaultOnLoopback, AHostNameThatDoesNotResolveGivesOneWinsockErrorSayingSo)
{
    // Names under .invalid never resolve: this fails at once, without traffic.
    Control->Login("Test Alice", "password", "no-such-host.invalid", 5190);
    ASSERT_TRUE(WaitForEvent("WinsockError("));
    Settle();
    ASSERT_EQ(Events.Lines.size(), 1u) << Events.Lines.back();
    const std::string text = Lower(Events.Lines[0]);
    EXPECT_NE(text.find("host"), std::string::npos) << Events.Lines[0];
    EXPECT_NE(text.find("not found"), std::string::npos) << Events.Lines[0];
    EXPECT_NE(Sock->State(), platform::TcpSocket::StateConnected);
    // The sign-on stays stored; the host may try again.
    EXPECT_EQ(ZemTOCSockTestPeer::ScreenName(*Control), "testalice");
}

TEST_F(FaultOnLoopback, ANewSignOnAfterAConnectionEndedInsideAFrameStartsClean)
{
    const std::string broken = ServerLine("NICK:Somebody Else", 40);
    for (const std::size_t cut : {std::size_t{3}, std::size_t{12}}) {
        SCOPED_TRACE(cut == 3 ? "ended inside the header" : "ended inside the payload");
        server.AddAccount({"Test Alice", "password", {"g:Buddies\nb:testbob\ndone:\n"}});
        ASSERT_TRUE(SignOn());
        // An unfinished configuration, part of a frame, then the close.
        server.SendLine("CONFIG2:g:Stale\nb:stale\n");
        server.SendRaw(broken.substr(0, cut));
        ASSERT_TRUE(TocTestServer::WaitFor([&] { return ZemTOCSockTestPeer::ReceiveBuffer(*Control).size() == cut; }));
        server.CloseConnection();
        ASSERT_TRUE(WaitForEvent("WinsockError("));
        EXPECT_EQ(Events.Lines, Lines{R"(WinsockError("Connection closed by the server"))"});

        // The same control signs on again; the account's list has changed.
        server.AddAccount({"Test Alice", "password", {"g:Friends\nb:carol\ndone:\n"}});
        Events.Lines.clear();
        Events.RecordIncomingPackets = true;
        Login();
        ASSERT_TRUE(WaitForEvent("LoggedIn("));
        Events.RecordIncomingPackets = false;
        ASSERT_FALSE(Events.Lines.empty());
        EXPECT_EQ(Events.Lines[0], "IncomingPacket(" + RecordingEvents::Q(kServerSignOnFrame) + ")");
        Lines rest;
        std::copy_if(Events.Lines.begin(), Events.Lines.end(), std::back_inserter(rest),
                     [](const std::string& line) { return !line.starts_with("IncomingPacket("); });
        EXPECT_EQ(rest, (Lines{R"(ScreennameFormat("Test Alice"))",
                               R"(LoggedIn("testalice", ["[group]Friends", "carol"], [], [], [], "", 0))"}));
        EXPECT_TRUE(WaitForLine(-1, "toc_init_done"));
        Events.Lines.clear();
    }
}

TEST_F(FaultOnLoopback, EveryChannelValueGetsItsOwnAnswerAndNothingElse)
{
    ASSERT_TRUE(SignOn());
    // The sign-on line answering a second sign-on frame is not the server's
    // business once signed on; the marker tells the test that everything
    // the control sent before it has arrived.
    server.LineHook = [](int, const std::string& line) {
        return line.starts_with("toc2_login") || line == "test_marker";
    };
    const std::size_t before = server.Received().size();

    std::string bytes;
    Lines expected;
    for (unsigned channel = 0; channel <= 255; ++channel) {
        bytes += Frame(channel, 100 + channel, "frame on channel " + std::to_string(channel));
        if (channel == 0 || channel > 5)
            expected.push_back(
                "Error(0, " +
                RecordingEvents::Q("Unknown Channel Detected: " + std::string(1, static_cast<char>(channel))) + ")");
    }
    server.SendRaw(bytes);
    server.SendLine(ImFromBob("after every channel"));
    expected.push_back(ImEvent("after every channel"));

    ASSERT_TRUE(WaitForEvent("InstantMessage("));
    EXPECT_EQ(Events.Lines, expected);
    Control->SendPacket(2, "test_marker");
    ASSERT_TRUE(WaitForLine(-1, "test_marker"));

    const auto frames = server.Received();
    ASSERT_EQ(frames.size(), before + 4);
    EXPECT_EQ(frames[before].Channel, 1u);
    EXPECT_EQ(frames[before].Payload, SignOnFramePayload());
    EXPECT_EQ(frames[before + 1].Channel, 2u);
    EXPECT_EQ(frames[before + 1].Payload, LoginLine() + '\0');
    EXPECT_EQ(frames[before + 2].Channel, 5u);
    EXPECT_EQ(frames[before + 2].Payload, "");
    EXPECT_EQ(frames[before + 3].Payload, std::string("test_marker\0", 12));
    EXPECT_TRUE(server.IsOpen());
}

TEST_F(FaultOnLoopback, GarbageBytesLeaveTheControlConnectedAndReading)
{
    ASSERT_TRUE(SignOn());
    server.LineHook = [](int, const std::string& line) { return line.starts_with("toc2_login"); };
    // Each round is a run of pieces: stray bytes, which put everything after
    // them out of step, or frames on any channel with random payloads.
    std::mt19937 random(6);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto randomBytes = [&](int count) {
        std::string bytes(static_cast<std::size_t>(count), '\0');
        for (char& c : bytes)
            c = static_cast<char>(uniform(0, 255));
        return bytes;
    };
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        std::string garbage;
        for (int piece = uniform(1, 20); piece > 0; --piece) {
            if (uniform(0, 7) == 0)
                garbage += randomBytes(uniform(1, 64));
            else
                garbage += Frame(static_cast<unsigned>(uniform(0, 255)), static_cast<unsigned>(uniform(0, 0xFFFF)),
                                 randomBytes(uniform(0, 300)));
        }
        server.SendRaw(CompleteLastFrame(garbage));
        const std::string text = "after garbage " + std::to_string(round);
        server.SendLine(ImFromBob(text));
        ASSERT_TRUE(WaitForEvent(ImEvent(text))) << "round " << round;
    }
    Settle();
    EXPECT_FALSE(HasEvent("WinsockError(")) << Events.Lines.back();
    EXPECT_EQ(Sock->State(), platform::TcpSocket::StateConnected);
    EXPECT_TRUE(server.IsOpen());
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(
            std::count(Events.Lines.begin(), Events.Lines.end(), ImEvent("after garbage " + std::to_string(round))), 1)
            << "round " << round;
}

TEST_F(FaultOnLoopback, ALongestFrameInOneByteWritesIsDeliveredWholeAndOnce)
{
    ASSERT_TRUE(SignOn());
    std::string payload = ImFromBob("");
    const std::string text(65535 - payload.size(), 'x');
    payload += text;
    const std::string frame = ServerLine(payload, 9);
    ASSERT_EQ(frame.size(), 6u + 65535u);

    // Each byte is its own write, put on the wire before the next one; the
    // receiving side may still read several at once.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        server.SendRaw(frame.substr(i, 1));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(
        TocTestServer::WaitFor([&] { return ZemTOCSockTestPeer::ReceiveBuffer(*Control).size() == frame.size() - 1; }));
    EXPECT_TRUE(Events.Lines.empty()) << "delivered before its last byte";

    server.SendRaw(frame.substr(frame.size() - 1));
    ASSERT_TRUE(WaitForEvent("InstantMessage("));
    Settle();
    ASSERT_EQ(Events.Lines.size(), 1u);
    EXPECT_TRUE(Events.Lines[0] == ImEvent(text)) << Events.Lines[0].substr(0, 80);
    EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*Control), "");
}

TEST_F(FaultOnLoopback, SigningOffAndOnFromAnEventStillDeliversTheRestOfTheArrival)
{
    struct Case {
        const char* What;
        std::function<void(const std::string&)> Act; // runs after each event
        Lines Expected;                              // up to the new sign-on
    };
    const Case cases[] = {
        {"LogOff, then Login from a later frame",
         [&](const std::string& line) {
             if (line == TypingEvent("A"))
                 Control->LogOff();
             if (line == TypingEvent("C"))
                 Login();
         },
         {TypingEvent("A"), R"(LoggedOut("testalice"))", TypingEvent("B"), TypingEvent("C"), TypingEvent("D")}},
        {"Login straight from an event",
         [&](const std::string& line) {
             if (line == TypingEvent("A"))
                 Login();
         },
         {TypingEvent("A"), TypingEvent("B"), TypingEvent("C"), TypingEvent("D")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(SignOn());
        const int old = server.ConnectionCount() - 1;
        // Four whole frames and the start of a fifth, in one write.
        std::string arrival;
        for (const char* who : {"A", "B", "C", "D"})
            arrival += ServerLine(std::string("CLIENT_EVENT2:") + who + ":1");
        arrival += ServerLine("CLIENT_EVENT2:E:1").substr(0, 10);
        Events.AfterEvent = c.Act;
        server.SendRaw(arrival);

        ASSERT_TRUE(WaitForEvent("LoggedIn("));
        Events.AfterEvent = nullptr;
        ASSERT_TRUE(WaitForLine(old + 1, "toc_init_done"));
        Lines expected = c.Expected;
        expected.push_back(R"(ScreennameFormat("Test Alice"))");
        expected.push_back(R"(LoggedIn("testalice", ["[group]Buddies", "testbob"], [], [], [], "", 0))");
        EXPECT_EQ(Events.Lines, expected);

        EXPECT_TRUE(TocTestServer::WaitFor([&] { return !server.IsOpen(old); }));
        EXPECT_EQ(server.ConnectionCount(), old + 2);
        const auto frames = server.Received(old + 1);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].Payload, SignOnFramePayload());
        EXPECT_EQ(server.ReceivedLines(old + 1), (Lines{LoginLine(), "toc_init_done"}));
        EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*Control), "");
        Events.Lines.clear();
    }
}

} // namespace
