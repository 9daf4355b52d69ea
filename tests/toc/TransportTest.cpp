#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"

using namespace testing_support;
using toc::ZemTOCSockTestPeer;

namespace {

class Transport : public ::testing::Test, protected ControlFixture {};

struct RecordingHost : platform::ControlHost {
    int Width = -1;
    int Height = -1;
    void SetControlSize(int width, int height) override
    {
        Width = width;
        Height = height;
    }
};

TEST(ControlState, StartsEmptyWithThreeFreeChatsAndTheLogosSize)
{
    RecordingHost host;
    auto sock = std::make_unique<FakeSocket>();
    toc::ZemTOCSock control(std::move(sock), &host);
    EXPECT_EQ(control.LastChatID, 0);
    for (const auto& room : ZemTOCSockTestPeer::Chats(control)) {
        EXPECT_EQ(room.ChatID, 0);
        EXPECT_EQ(room.RoomName, "");
    }
    EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(control), "");
    EXPECT_EQ(ZemTOCSockTestPeer::Sequence(control), 0);
    EXPECT_EQ(ZemTOCSockTestPeer::Port(control), 0);
    EXPECT_EQ(control.Logo().Width, 137);
    EXPECT_EQ(control.Logo().Height, 49);
    EXPECT_EQ(control.Logo().Pixels.size(), 137u * 49u * 3u);
    EXPECT_EQ(host.Width, 137);
    EXPECT_EQ(host.Height, 49);

    host.Width = 500;
    host.Height = 20;
    control.UserControl_Resize();
    EXPECT_EQ(host.Width, 137);
    EXPECT_EQ(host.Height, 49);
}

TEST_F(Transport, LoginStoresTheTreatedCredentialsAndConnects)
{
    Control->Login("Test Alice", "password", "  toc.example.net  ", 5191, "  auth.example.net ");
    EXPECT_EQ(ZemTOCSockTestPeer::ScreenName(*Control), "testalice");
    EXPECT_EQ(ZemTOCSockTestPeer::RoastedPassword(*Control), "0x2408105c23001130");
    EXPECT_EQ(ZemTOCSockTestPeer::TOCServer(*Control), "toc.example.net");
    EXPECT_EQ(ZemTOCSockTestPeer::AuthServer(*Control), "auth.example.net");
    EXPECT_EQ(ZemTOCSockTestPeer::Port(*Control), 5191);
    EXPECT_EQ(Sock->CloseCalls, 1);
    ASSERT_EQ(Sock->Connects.size(), 1u);
    EXPECT_EQ(Sock->Connects[0].Host, "toc.example.net");
    EXPECT_EQ(Sock->Connects[0].Port, 5191);
    EXPECT_TRUE(Sock->Sent.empty());
}

TEST_F(Transport, LoginWithoutAnAuthorizerUsesTheDefault)
{
    for (const std::string auth : {"", "    "}) {
        Control->Login("a", "b", "h", 1, auth);
        EXPECT_EQ(ZemTOCSockTestPeer::AuthServer(*Control), toc::kDefaultAuthServer);
    }
}

TEST_F(Transport, GreetsWithFlaponAndTwoLineFeedsOnConnect)
{
    Control->Login("a", "b", "h", 1);
    Sock->CompleteConnect();
    ASSERT_EQ(Sock->Sent.size(), 1u);
    EXPECT_EQ(Sock->Sent[0], "FLAPON\n\n");
}

TEST_F(Transport, FramesTextWithSequenceLengthAndClosingNul)
{
    Sock->SetConnected();
    ZemTOCSockTestPeer::SetSequence(*Control, 5);
    Control->SendPacket(2, "toc_init_done");
    ASSERT_EQ(Sock->Sent.size(), 1u);
    EXPECT_EQ(Sock->Sent[0], std::string("*\x02\x00\x05\x00\x0e", 6) + "toc_init_done" + std::string(1, '\0'));
    EXPECT_EQ(Sock->Sent[0].size(), 20u);
    EXPECT_EQ(ZemTOCSockTestPeer::Sequence(*Control), 6);

    Control->SendPacket(1, "abc");
    EXPECT_EQ(Sock->Sent[1], std::string("*\x01\x00\x06\x00\x03", 6) + "abc");
}

TEST_F(Transport, SequenceWrapsAfter65535)
{
    Sock->SetConnected();
    ZemTOCSockTestPeer::SetSequence(*Control, 65535);
    Control->SendPacket(5, "");
    Control->SendPacket(5, "");
    const auto frames = ParseFrames(Sock->TakeSent());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Sequence, 65535u);
    EXPECT_EQ(frames[1].Sequence, 0u);
}

TEST_F(Transport, FramesThatCannotBeSentUseNoSequenceNumber)
{
    ZemTOCSockTestPeer::SetSequence(*Control, 7);
    Control->SendPacket(2, "while closed");
    Sock->Connect("h", 1);
    Control->SendPacket(2, "while connecting");
    Sock->SetConnected();
    Control->SendPacket(256, "channel too big");
    Control->SendPacket(-1, "negative channel");
    Control->SendPacket(2, std::string(65535, 'x'));  // 65536 with its NUL
    Control->SendPacket(1, std::string(65536, 'x'));
    EXPECT_TRUE(Sock->Sent.empty());
    EXPECT_EQ(ZemTOCSockTestPeer::Sequence(*Control), 7);

    Control->SendPacket(2, std::string(65534, 'x'));  // exactly 65535 with its NUL
    Control->SendPacket(255, "");
    const auto frames = ParseFrames(Sock->TakeSent());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Sequence, 7u);
    EXPECT_EQ(frames[0].Payload.size(), 65535u);
    EXPECT_EQ(frames[1].Channel, 255u);
    EXPECT_EQ(frames[1].Sequence, 8u);
}

TEST_F(Transport, LogOffClosesThenReportsTheNameThenForgetsTheSignOn)
{
    Connect("Test Alice");
    const int closesBefore = Sock->CloseCalls;
    int closesAtEvent = -1;
    Events.AfterEvent = [&](const std::string&) { closesAtEvent = Sock->CloseCalls; };
    Control->LastChatID = 12;
    Control->LogOff();
    EXPECT_EQ(Events.Lines, std::vector<std::string>{"LoggedOut(\"testalice\")"});
    EXPECT_EQ(closesAtEvent, closesBefore + 1);
    EXPECT_EQ(ZemTOCSockTestPeer::ScreenName(*Control), "");
    EXPECT_EQ(ZemTOCSockTestPeer::RoastedPassword(*Control), "");
    EXPECT_EQ(ZemTOCSockTestPeer::AuthServer(*Control), "");
    EXPECT_EQ(ZemTOCSockTestPeer::TOCServer(*Control), "");
    EXPECT_EQ(ZemTOCSockTestPeer::Port(*Control), 5190);
    EXPECT_EQ(Control->LastChatID, 0);
    EXPECT_TRUE(Sock->Sent.empty());
}

TEST_F(Transport, LogOffWithoutASignOnStillReportsIt)
{
    Control->LogOff();
    EXPECT_EQ(Events.Lines, std::vector<std::string>{"LoggedOut(\"\")"});
    EXPECT_EQ(ZemTOCSockTestPeer::Port(*Control), 5190);
}

TEST_F(Transport, SequenceNumbersAndFormattedNameOutliveLogOff)
{
    SignOn("Test Alice");
    const auto sequence = ZemTOCSockTestPeer::Sequence(*Control);
    EXPECT_EQ(sequence, 3);  // sign-on frame, toc2_login, toc_init_done
    Control->LogOff();
    EXPECT_EQ(ZemTOCSockTestPeer::FormattedName(*Control), "Test Alice");
    Connect();
    Sock->Arrive(Frame(1, 0, std::string("\0\0\0\1", 4)));
    const auto frames = SentFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].Sequence, static_cast<unsigned>(sequence));
}

TEST_F(Transport, SocketErrorReportsAndClosesAndKeepsTheSignOn)
{
    Connect("Test Alice");
    const int closesBefore = Sock->CloseCalls;
    Sock->Fail("Connection refused");
    EXPECT_EQ(Events.Lines, std::vector<std::string>{"WinsockError(\"Connection refused\")"});
    EXPECT_EQ(Sock->CloseCalls, closesBefore + 1);
    EXPECT_EQ(ZemTOCSockTestPeer::ScreenName(*Control), "testalice");
    EXPECT_EQ(ZemTOCSockTestPeer::TOCServer(*Control), "toc.example.net");
}

TEST_F(Transport, ArrivalsWhileNotConnectedAreNotRead)
{
    Events.RecordIncomingPackets = true;
    Sock->Arrive(ServerLine("SIGN_ON:TOC2.0"));
    EXPECT_TRUE(Events.Lines.empty());
}

// The receive side, each case delivered whole and one byte per arrival.
struct CutCase {
    const char* Name;
    std::vector<std::string> Arrivals;
    std::vector<std::string> Frames;    // delivered, in order
    std::string Left;                   // kept for the next arrival
};

std::vector<CutCase> CutCases()
{
    const std::string a = Frame(3, 1, "first");
    const std::string b = Frame(4, 2, "second frame");
    const std::string empty = Frame(3, 3, "");
    return {
        {"two frames in one arrival", {a + b}, {a, b}, ""},
        {"header broken after three bytes", {b.substr(0, 3), b.substr(3)}, {b}, ""},
        {"payload broken", {b.substr(0, 8), b.substr(8)}, {b}, ""},
        {"frame and a half", {a + b.substr(0, 9)}, {a}, b.substr(0, 9)},
        {"five bytes only", {a.substr(0, 5)}, {}, a.substr(0, 5)},
        {"empty payload", {empty + a}, {empty, a}, ""},
        {"colon bytes in the header", {Frame(3, 58, std::string(58, ':'))}, {Frame(3, 58, std::string(58, ':'))}, ""},
    };
}

class ReceiveSide : public ::testing::TestWithParam<bool>, protected ControlFixture {};

TEST_P(ReceiveSide, CutsFramesByTheirLengthField)
{
    const bool oneByteAtATime = GetParam();
    for (const auto& c : CutCases()) {
        ControlFixture fresh;
        fresh.Connect();
        fresh.Events.RecordIncomingPackets = true;
        for (const auto& arrival : c.Arrivals) {
            if (oneByteAtATime)
                fresh.Sock->ArriveInPieces(arrival, 1);
            else
                fresh.Sock->Arrive(arrival);
        }
        std::vector<std::string> expected;
        for (const auto& f : c.Frames)
            expected.push_back("IncomingPacket(" + RecordingEvents::Q(f) + ")");
        EXPECT_EQ(fresh.Events.Lines, expected) << c.Name;
        EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*fresh.Control), c.Left) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(WholeAndByteByByte, ReceiveSide, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OneByteArrivals" : "WholeArrivals"; });

TEST_F(Transport, NewConnectionDropsWhatAnEarlierOneLeftHalfDone)
{
    Connect();
    Sock->Arrive(Frame(2, 0, "NICK:Someone Else").substr(0, 9));          // a broken frame
    Sock->Arrive(ServerLine("CONFIG2:g:Old Group\nb:olduser\n"));        // an unfinished configuration
    ASSERT_FALSE(ZemTOCSockTestPeer::ReceiveBuffer(*Control).empty());
    Events.Lines.clear();

    Control->Login("Test Alice", "password", "h", 5190);
    Sock->CompleteConnect();
    Events.RecordIncomingPackets = false;
    Sock->Arrive(ServerLine("NICK:Test Alice"));
    Sock->Arrive(ServerLine("CONFIG2:g:Buddies\ndone:\n"));
    EXPECT_EQ(Events.Lines, (std::vector<std::string>{
                                "ScreennameFormat(\"Test Alice\")",
                                "LoggedIn(\"testalice\", [\"[group]Buddies\"], [], [], [], \"\", 0)",
                            }));
}

TEST_F(Transport, PeerCloseAfterSignOnIsALostConnection)
{
    SignOn();
    const int closesBefore = Sock->CloseCalls;
    Sock->PeerClose();
    EXPECT_EQ(Events.Lines, std::vector<std::string>{"WinsockError(\"Connection closed by the server\")"});
    EXPECT_EQ(Sock->CloseCalls, closesBefore + 1);
}

TEST_F(Transport, PeerCloseBeforeSignOnCompletedIsSilent)
{
    Connect();
    Sock->Arrive(Frame(1, 0, std::string("\0\0\0\1", 4)));
    Sock->Arrive(ServerLine("ERROR:980"));
    Events.Lines.clear();
    Sock->PeerClose();
    EXPECT_TRUE(Events.Lines.empty());

    // Nor after a sign-on that the host ended itself and started again.
    SignOn();
    Control->Login("Test Alice", "password", "h", 5190);
    Sock->CompleteConnect();
    Events.Lines.clear();
    Sock->PeerClose();
    EXPECT_TRUE(Events.Lines.empty());
}

TEST_F(Transport, FramesOfAnArrivalAreStillDeliveredAfterLogOffFromAnEvent)
{
    SignOn();
    const std::string frames = ServerLine("CLIENT_EVENT2:Test Bob:1") + ServerLine("CLIENT_EVENT2:Test Bob:2") +
                               ServerLine("CLIENT_EVENT2:Test Bob:0");
    const std::string partial = ServerLine("CLIENT_EVENT2:Test Bob:1").substr(0, 7);
    Events.AfterEvent = [&](const std::string& line) {
        if (line == "TypingStatus(\"Test Bob\", 1)")
            Control->LogOff();
    };
    Sock->Arrive(frames + partial);
    EXPECT_EQ(Events.Lines, (std::vector<std::string>{
                                "TypingStatus(\"Test Bob\", 1)",
                                "LoggedOut(\"testalice\")",
                                "TypingStatus(\"Test Bob\", 2)",
                                "TypingStatus(\"Test Bob\", 0)",
                            }));
    EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*Control), partial);
}

TEST_F(Transport, RestOfAnArrivalIsNotKeptForAConnectionThatBeganDuringIt)
{
    SignOn();
    Events.AfterEvent = [&](const std::string& line) {
        if (line == "TypingStatus(\"Test Bob\", 1)") {
            Control->Login("Test Alice", "password", "h", 5190);
            Sock->CompleteConnect();
        }
    };
    Sock->Arrive(ServerLine("CLIENT_EVENT2:Test Bob:1") + ServerLine("CLIENT_EVENT2:Test Bob:2").substr(0, 10));
    EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*Control), "");
}

// A socket that reports more data while an event of the control is still
// running (as one can from a dialog's event loop opened by a handler).
TEST_F(Transport, DataReportedFromInsideAnEventIsDeliveredInOrder)
{
    SignOn();
    bool injected = false;
    Events.AfterEvent = [&](const std::string& line) {
        if (!injected && line == "TypingStatus(\"A\", 1)") {
            injected = true;
            Sock->Arrive(ServerLine("CLIENT_EVENT2:C:1"));
        }
    };
    Sock->Arrive(ServerLine("CLIENT_EVENT2:A:1") + ServerLine("CLIENT_EVENT2:B:1"));
    EXPECT_EQ(Events.Lines, (std::vector<std::string>{
                                "TypingStatus(\"A\", 1)",
                                "TypingStatus(\"B\", 1)",
                                "TypingStatus(\"C\", 1)",
                            }));
}

} // namespace
