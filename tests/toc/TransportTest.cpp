/*
 * Tests the control's transport through a fake socket and a recording fixture: how Login and
 * LogOff set and clear the sign-on, how outgoing frames are headed, numbered and refused, and how
 * incoming bytes are cut into frames however they arrive. ControlFixture supplies the control, the
 * socket (Sock) and the recorded events (Events). Tests drive the socket with Arrive,
 * CompleteConnect, Fail and PeerClose, and read the control's inner state through
 * ZemTOCSockTestPeer. Events.AfterEvent runs after each recorded event, so a test can act from
 * inside an event as a host's handler would: log off, sign on again, throw or feed more data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "ControlFixture.h"

using namespace testing_support;
using toc::ZemTOCSockTestPeer;

namespace {

// Protected inheritance from ControlFixture lets each test use Control, Sock and Events directly,
// with a fresh control per test.
class Transport : public ::testing::Test, protected ControlFixture {};

// Keeps the last size the control asked its host for; -1 shows that no size was ever asked.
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
    // Building the control must already size the host to the logo, before any call is made on it.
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
    // The logo holds three bytes per pixel: 137 × 49 × 3 = 20139 bytes.
    EXPECT_EQ(control.Logo().Pixels.size(), 137u * 49u * 3u);
    EXPECT_EQ(host.Width, 137);
    EXPECT_EQ(host.Height, 49);

    // The host is set to some other size so that the resize below has to restore the logo's size,
    // not just leave a value that already matched.
    host.Width = 500;
    host.Height = 20;
    control.UserControl_Resize();
    EXPECT_EQ(host.Width, 137);
    EXPECT_EQ(host.Height, 49);
}

TEST_F(Transport, LoginStoresTheTreatedCredentialsAndConnects)
{
    // The blanks around both server names must be trimmed, and the screen name is stored lowered
    // and without its blank ("Test Alice" becomes "testalice").
    Control->Login("Test Alice", "password", "  toc.example.net  ", 5191, "  auth.example.net ");
    EXPECT_EQ(ZemTOCSockTestPeer::ScreenName(*Control), "testalice");
    EXPECT_EQ(ZemTOCSockTestPeer::RoastedPassword(*Control), "0x6d7325bcbbcc79e0");
    EXPECT_EQ(ZemTOCSockTestPeer::TOCServer(*Control), "toc.example.net");
    EXPECT_EQ(ZemTOCSockTestPeer::AuthServer(*Control), "auth.example.net");
    EXPECT_EQ(ZemTOCSockTestPeer::Port(*Control), 5191);
    // Login closes the socket once before it connects, and nothing goes out until the connection
    // completes.
    EXPECT_EQ(Sock->CloseCalls, 1);
    ASSERT_EQ(Sock->Connects.size(), 1u);
    EXPECT_EQ(Sock->Connects[0].Host, "toc.example.net");
    EXPECT_EQ(Sock->Connects[0].Port, 5191);
    EXPECT_TRUE(Sock->Sent.empty());
}

TEST_F(Transport, LoginWithoutAnAuthorizerUsesTheDefault)
{
    // An empty authorizer and an all-blank one must both fall back to the default.
    for (const std::string auth : {"", "    "}) {
        Control->Login("a", "b", "h", 1, auth);
        EXPECT_EQ(ZemTOCSockTestPeer::AuthServer(*Control), toc::kDefaultAuthServer);
    }
}

TEST_F(Transport, GreetsWithFlaponAndTwoLineFeedsOnConnect)
{
    Control->Login("a", "b", "h", 1);
    // The greeting goes out only when the connection completes, not from Login itself.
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
    // The header is '*', the channel, the sequence in two bytes high first (0x0005), then the
    // payload length in two bytes (0x000e = 14: 13 characters plus the NUL). The total is 6 + 14 =
    // 20 bytes.
    EXPECT_EQ(Sock->Sent[0], std::string("*\x02\x00\x05\x00\x0e", 6) + "toc_init_done" + std::string(1, '\0'));
    EXPECT_EQ(Sock->Sent[0].size(), 20u);
    EXPECT_EQ(ZemTOCSockTestPeer::Sequence(*Control), 6);

    // On channel 1 no NUL is added: "abc" goes out as 3 bytes, and its sequence 6 shows the frame
    // before it used 5.
    Control->SendPacket(1, "abc");
    EXPECT_EQ(Sock->Sent[1], std::string("*\x01\x00\x06\x00\x03", 6) + "abc");
}

TEST_F(Transport, SequenceWrapsAfter65535)
{
    // Frames with payloads: a header written wrong around the wrap would
    // also show in the frames after it, not only in a number read as 0.
    Sock->SetConnected();
    // Starting at 65535, the numbers go 65535, 0, 1, 2. Only the channel 2 payloads gain a NUL,
    // and the empty channel 5 frame stays empty.
    ZemTOCSockTestPeer::SetSequence(*Control, 65535);
    Control->SendPacket(2, "toc_one");
    Control->SendPacket(2, "toc_two");
    Control->SendPacket(1, "three");
    Control->SendPacket(5, "");
    const auto frames = ParseFrames(Sock->TakeSent());
    ASSERT_EQ(frames.size(), 4u);
    const struct {
        unsigned Channel;
        unsigned Sequence;
        std::string Payload;
    } expected[] = {
        {2, 65535, std::string("toc_one\0", 8)},
        {2, 0, std::string("toc_two\0", 8)},
        {1, 1, "three"},
        {5, 2, ""},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].Channel, expected[i].Channel) << i;
        EXPECT_EQ(frames[i].Sequence, expected[i].Sequence) << i;
        EXPECT_EQ(frames[i].Payload, expected[i].Payload) << i;
    }
}

TEST_F(Transport, FramesThatCannotBeSentUseNoSequenceNumber)
{
    // Each send below fails for its own reason: socket closed, still connecting, channel outside
    // 0–255, or a payload over 65535 bytes. None of them may use up sequence number 7.
    ZemTOCSockTestPeer::SetSequence(*Control, 7);
    Control->SendPacket(2, "while closed");
    Sock->Connect("h", 1);
    Control->SendPacket(2, "while connecting");
    Sock->SetConnected();
    Control->SendPacket(256, "channel too big");
    Control->SendPacket(-1, "negative channel");
    Control->SendPacket(2, std::string(65535, 'x')); // 65536 with its NUL
    Control->SendPacket(1, std::string(65536, 'x'));
    EXPECT_TRUE(Sock->Sent.empty());
    EXPECT_EQ(ZemTOCSockTestPeer::Sequence(*Control), 7);

    // 65534 bytes plus the NUL reach exactly the largest length the header can carry, so this
    // frame is sent with sequence 7 and channel 255 takes 8.
    Control->SendPacket(2, std::string(65534, 'x')); // exactly 65535 with its NUL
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
    // The close count is read when LoggedOut is raised, proving the socket is already closed by
    // then.
    Events.AfterEvent = [&](const std::string&) { closesAtEvent = Sock->CloseCalls; };
    Control->LastChatID = 12;
    // LogOff also resets LastChatID, clears the stored credentials and servers, puts the port back
    // to 5190, and sends nothing.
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
    // With no sign-on, LogOff still reports, with an empty name, and still resets the port.
    Control->LogOff();
    EXPECT_EQ(Events.Lines, std::vector<std::string>{"LoggedOut(\"\")"});
    EXPECT_EQ(ZemTOCSockTestPeer::Port(*Control), 5190);
}

TEST_F(Transport, SequenceNumbersAndFormattedNameOutliveLogOff)
{
    // SignOn uses three numbers (0, 1, 2), so the next frame should carry 3.
    SignOn("Test Alice");
    const auto sequence = ZemTOCSockTestPeer::Sequence(*Control);
    EXPECT_EQ(sequence, 3); // sign-on frame, toc2_login, toc_init_done
    Control->LogOff();
    EXPECT_EQ(ZemTOCSockTestPeer::FormattedName(*Control), "Test Alice");
    Connect();
    // The server's channel 1 sign-on frame on the new connection makes the control answer. Its
    // first frame must carry 3, since LogOff does not restart the numbering.
    Sock->Arrive(Frame(1, 0, std::string("\0\0\0\1", 4)));
    const auto frames = SentFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].Sequence, static_cast<unsigned>(sequence));
}

TEST_F(Transport, SocketErrorReportsAndClosesAndKeepsTheSignOn)
{
    Connect("Test Alice");
    const int closesBefore = Sock->CloseCalls;
    // A socket failure is reported with the socket's own message and closes the socket. It keeps
    // the screen name and server so a host can sign on again.
    Sock->Fail("Connection refused");
    EXPECT_EQ(Events.Lines, std::vector<std::string>{"WinsockError(\"Connection refused\")"});
    EXPECT_EQ(Sock->CloseCalls, closesBefore + 1);
    EXPECT_EQ(ZemTOCSockTestPeer::ScreenName(*Control), "testalice");
    EXPECT_EQ(ZemTOCSockTestPeer::TOCServer(*Control), "toc.example.net");
}

TEST_F(Transport, ArrivalsWhileNotConnectedAreNotRead)
{
    // IncomingPacket events are turned on, so any frame read while not connected would appear in
    // the list.
    Events.RecordIncomingPackets = true;
    Sock->Arrive(ServerLine("SIGN_ON:TOC2.0"));
    EXPECT_TRUE(Events.Lines.empty());
}

// The receive side, each case delivered whole and one byte per arrival.
struct CutCase {
    const char* Name;
    std::vector<std::string> Arrivals;
    std::vector<std::string> Frames; // delivered, in order
    std::string Left;                // kept for the next arrival
};

std::vector<CutCase> CutCases()
{
    // Each Frame has a 6-byte header, so a is 11 bytes and b is 18. b.substr(0, 8) therefore ends
    // two bytes into b's payload, and b.substr(0, 9) is half a frame that must stay buffered.
    const std::string a = Frame(3, 1, "first");
    const std::string b = Frame(4, 2, "second frame");
    const std::string empty = Frame(3, 3, "");
    // The last case makes the sequence and the length both 58, which are ':' bytes, over a payload
    // of 58 colons. A reader that split on ':' instead of on the length field would cut this frame
    // wrongly.
    return {
        {"two frames in one arrival", {a + b}, {a, b}, ""},
        {"header broken after three bytes", {b.substr(0, 3), b.substr(3)}, {b}, ""},
        {"payload broken", {b.substr(0, 8), b.substr(8)}, {b}, ""},
        // Servers often write a header first and its payload after it.
        {"header alone, then its payload", {b.substr(0, 6), b.substr(6)}, {b}, ""},
        {"a frame and the next header, then its payload", {a + b.substr(0, 6), b.substr(6)}, {a, b}, ""},
        {"header alone, then its payload and a frame", {b.substr(0, 6), b.substr(6) + a}, {b, a}, ""},
        {"frame and a half", {a + b.substr(0, 9)}, {a}, b.substr(0, 9)},
        {"five bytes only", {a.substr(0, 5)}, {}, a.substr(0, 5)},
        {"empty payload", {empty + a}, {empty, a}, ""},
        {"colon bytes in the header", {Frame(3, 58, std::string(58, ':'))}, {Frame(3, 58, std::string(58, ':'))}, ""},
    };
}

// The parameter picks the delivery: false hands each chunk over whole, true one byte per arrival,
// named by the suite instantiated below.
class ReceiveSide : public ::testing::TestWithParam<bool>, protected ControlFixture {};

TEST_P(ReceiveSide, CutsFramesByTheirLengthField)
{
    const bool oneByteAtATime = GetParam();
    for (const auto& c : CutCases()) {
        // A fresh fixture per case keeps one case's leftover bytes out of the next case's buffer.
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

// A host's handler that throws (a command refused from inside an event, an
// allocation that fails) ends the handling of its own frame only: the frame
// waiting behind it in the same arrival and later arrivals are still read.
TEST_P(ReceiveSide, AHandlerThatThrowsEndsOnlyItsOwnFrame)
{
    const bool oneByteAtATime = GetParam();
    const auto arrive = [&](ControlFixture& f, const std::string& bytes) {
        if (oneByteAtATime)
            f.Sock->ArriveInPieces(bytes, 1);
        else
            f.Sock->Arrive(bytes);
    };
    // The three handlers throw in different ways. 40000000 minutes × 60 is 2,400,000,000 seconds,
    // past the int32 limit of 2,147,483,647, so SetIdleTime throws overflow_error before sending.
    // The others throw bad_alloc and a plain int that is not an exception class.
    const std::pair<const char*, std::function<void(toc::ZemTOCSock&)>> failures[] = {
        {"a command refused inside the event", [](toc::ZemTOCSock& c) { c.SetIdleTime(40000000); }},
        {"an allocation that fails", [](toc::ZemTOCSock&) { throw std::bad_alloc(); }},
        {"anything at all", [](toc::ZemTOCSock&) { throw 42; }},
    };
    for (const auto& [what, fail] : failures) {
        SCOPED_TRACE(what);
        ControlFixture f;
        f.SignOn();
        // The init-capture binds the structured binding fail so the lambda can call it; only
        // Thrower's message throws.
        f.Events.AfterEvent = [&f, &fail = fail](const std::string& line) {
            if (line.starts_with("InstantMessage(\"Thrower\""))
                fail(*f.Control);
        };
        // The throwing frame and the frame behind it come in one arrival; the typing event must
        // still be raised after the throw.
        arrive(f, ServerLine("IM_IN_ENC2:Thrower:F:F:T: O :F:L:en:first") + ServerLine("CLIENT_EVENT2:Waiting:2"));
        arrive(f, ServerLine("IM_IN_ENC2:Later:F:F:T: O :F:L:en:third"));
        EXPECT_EQ(f.Events.Lines, (std::vector<std::string>{
                                      R"(InstantMessage("Thrower", "first", false, " O "))",
                                      R"(TypingStatus("Waiting", 2))",
                                      R"(InstantMessage("Later", "third", false, " O "))",
                                  }));
        // The control can still send after the throws, and the recipient's name goes out lowered.
        f.Control->SendIM("Later", "still here", false);
        EXPECT_EQ(f.SentLines(), std::vector<std::string>{R"(toc_send_im "later" "still here")"});
    }
}

// Should the receive side itself fail (no memory to take an arrival), the
// error reaches the socket's owner, and the next arrival is read as usual,
// with the bytes the socket still held.
TEST_F(Transport, AnArrivalThatFailsLeavesTheControlListening)
{
    SignOn();
    // The fake socket's next data read throws bad_alloc, which must pass out of Arrive to its
    // caller with no event raised.
    Sock->FailNextGetData = true;
    EXPECT_THROW(Sock->Arrive(ServerLine("CLIENT_EVENT2:Kept:1")), std::bad_alloc);
    EXPECT_TRUE(Events.Lines.empty());
    // This arrival also delivers the bytes the socket held from the failed read, so Kept comes
    // before Heard.
    Sock->Arrive(ServerLine("CLIENT_EVENT2:Heard:2"));
    EXPECT_EQ(Events.Lines, (std::vector<std::string>{R"(TypingStatus("Kept", 1))", R"(TypingStatus("Heard", 2))"}));
}

// The receive core is fed bytes, not a socket: the whole frames at their
// front raise their events in order, and it tells how many bytes they took.
// Keeping the rest is its caller's business.
TEST_F(Transport, TheReceiveCoreTakesBytesAndTellsWhatTheFramesTook)
{
    SignOn();
    const std::string a = ServerLine("CLIENT_EVENT2:A:1");
    const std::string b = ServerLine("CLIENT_EVENT2:B:2");
    // Two whole frames are taken (a.size() + b.size() bytes), and the 7 bytes of a third are left
    // uncounted.
    EXPECT_EQ(ZemTOCSockTestPeer::Receive(*Control, a + b + a.substr(0, 7)), a.size() + b.size());
    EXPECT_EQ(ZemTOCSockTestPeer::Receive(*Control, a.substr(0, 5)), 0u);
    EXPECT_EQ(ZemTOCSockTestPeer::Receive(*Control, ""), 0u);
    EXPECT_EQ(Events.Lines, (std::vector<std::string>{R"(TypingStatus("A", 1))", R"(TypingStatus("B", 2))"}));
    // Receive itself keeps no leftover bytes, so the buffer stays empty after the partial inputs.
    EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*Control), "");
    EXPECT_TRUE(Sock->Sent.empty());
}

INSTANTIATE_TEST_SUITE_P(WholeAndByteByByte, ReceiveSide, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OneByteArrivals" : "WholeArrivals"; });

TEST_F(Transport, NewConnectionDropsWhatAnEarlierOneLeftHalfDone)
{
    Connect();
    // 9 bytes of a frame: its 6-byte header and 3 payload bytes, left unfinished on the old
    // connection.
    Sock->Arrive(Frame(2, 0, "NICK:Someone Else").substr(0, 9));  // a broken frame
    Sock->Arrive(ServerLine("CONFIG2:g:Old Group\nb:olduser\n")); // an unfinished configuration
    ASSERT_FALSE(ZemTOCSockTestPeer::ReceiveBuffer(*Control).empty());
    Events.Lines.clear();

    // A new Login must drop both the partial frame and the configuration that the old connection
    // never finished.
    Control->Login("Test Alice", "password", "h", 5190);
    Sock->CompleteConnect();
    Events.RecordIncomingPackets = false;
    Sock->Arrive(ServerLine("NICK:Test Alice"));
    Sock->Arrive(ServerLine("CONFIG2:g:Buddies\ndone:\n"));
    // Only the new configuration's group may appear; "Old Group" from the earlier connection must
    // not.
    EXPECT_EQ(Events.Lines, (std::vector<std::string>{
                                "ScreennameFormat(\"Test Alice\")",
                                "LoggedIn(\"testalice\", [\"[group]Buddies\"], [], [], [], \"\", 0)",
                            }));
}

TEST_F(Transport, PeerCloseAfterSignOnIsALostConnection)
{
    SignOn();
    const int closesBefore = Sock->CloseCalls;
    // After sign-on, a close by the server counts as a lost connection: it is reported and the
    // socket is closed.
    Sock->PeerClose();
    EXPECT_EQ(Events.Lines, std::vector<std::string>{"WinsockError(\"Connection closed by the server\")"});
    EXPECT_EQ(Sock->CloseCalls, closesBefore + 1);
}

// A server that refuses a sign-on says why with ERROR and closes: that close
// stays silent so the reason stays in view. A close during sign-on without
// an ERROR on that connection (a crashed server, another service on the
// port) is a lost connection like one after sign-on.
TEST(PeerClose, DuringSignOnIsALostConnectionUnlessTheServerSaidWhy)
{
    // The server's channel 1 sign-on frame, four payload bytes; the expected string below is the
    // event a reported close raises.
    const std::string signOnFrame = Frame(1, 0, std::string("\0\0\0\1", 4));
    const std::string lost = R"(WinsockError("Connection closed by the server"))";
    const struct {
        const char* What;
        std::function<void(ControlFixture&)> Before;
        std::vector<std::string> Events;
    } cases[] = {
        {"as soon as connected", [](ControlFixture&) {}, {lost}},
        {"after the sign-on frame", [&](ControlFixture& f) { f.Sock->Arrive(signOnFrame); }, {lost}},
        {"inside an unfinished configuration",
         [&](ControlFixture& f) {
             // An unfinished CONFIG2 during sign-on is not a reason, so a close still counts as
             // lost.
             f.Sock->Arrive(signOnFrame + ServerLine("SIGN_ON:TOC2.0") + ServerLine("CONFIG2:g:Buddies\n"));
         },
         {lost}},
        {"after ERROR:980",
         [&](ControlFixture& f) { f.Sock->Arrive(signOnFrame + ServerLine("ERROR:980")); },
         {R"(Error(980, "Invalid account or password"))"}},
        {"after ERROR:983",
         [&](ControlFixture& f) { f.Sock->Arrive(signOnFrame + ServerLine("ERROR:983")); },
         {R"(Error(983, "You are attempting to sign on again too soon"))"}},
        {"after an ERROR too malformed to show",
         [&](ControlFixture& f) { f.Sock->Arrive(signOnFrame + ServerLine("ERROR:98x")); },
         {lost}},
        {"after an ERROR on the connection before",
         [&](ControlFixture& f) {
             // An ERROR counts only on the connection it came on. After Login and a new
             // connection, the close is lost again.
             f.Sock->Arrive(signOnFrame + ServerLine("ERROR:983"));
             f.Control->Login("Test Alice", "password", "toc.example.net", 5190);
             f.Sock->CompleteConnect();
             f.Sock->Arrive(signOnFrame);
         },
         {R"(Error(983, "You are attempting to sign on again too soon"))", lost}},
        {"after an ERROR, then LogOff and a new sign-on",
         [&](ControlFixture& f) {
             // LogOff between the ERROR and the new sign-on also forgets the reason.
             f.Sock->Arrive(ServerLine("ERROR:983"));
             f.Control->LogOff();
             f.Control->Login("Test Alice", "password", "toc.example.net", 5190);
             f.Sock->CompleteConnect();
         },
         {R"(Error(983, "You are attempting to sign on again too soon"))", R"(LoggedOut("testalice"))", lost}},
        {"after a sign-on the host ended itself, then an ERROR on the new connection",
         [&](ControlFixture& f) {
             // After a full sign-on, an ERROR on the next connection still silences its close.
             f.SignOn();
             f.Control->Login("Test Alice", "password", "toc.example.net", 5190);
             f.Sock->CompleteConnect();
             f.Sock->Arrive(signOnFrame + ServerLine("ERROR:983"));
         },
         {R"(Error(983, "You are attempting to sign on again too soon"))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ControlFixture f;
        f.Connect();
        // Each case first connects a fresh fixture, then plays its steps, then has the server
        // close.
        c.Before(f);
        const int closesBefore = f.Sock->CloseCalls;
        f.Sock->PeerClose();
        EXPECT_EQ(f.Events.Lines, c.Events);
        // A reported close also closes the socket; a silent one leaves it be.
        EXPECT_EQ(f.Sock->CloseCalls, closesBefore + (c.Events.back() == lost ? 1 : 0));
    }
}

// LogOff from inside an event ends the sign-on, but the frames already in that arrival are still
// delivered after LoggedOut.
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
    // The 7-byte tail stays buffered, since no new connection has begun.
    EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*Control), partial);
}

TEST_F(Transport, RestOfAnArrivalIsNotKeptForAConnectionThatBeganDuringIt)
{
    SignOn();
    Events.AfterEvent = [&](const std::string& line) {
        if (line == "TypingStatus(\"Test Bob\", 1)") {
            // A new connection started inside an event means the tail of this arrival belongs to
            // the old one.
            Control->Login("Test Alice", "password", "h", 5190);
            Sock->CompleteConnect();
        }
    };
    // The second frame is cut after 10 bytes; that tail must be dropped, leaving the buffer empty.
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
        // The flag injects only once, so the nested arrival cannot inject again from its own
        // event.
        if (!injected && line == "TypingStatus(\"A\", 1)") {
            injected = true;
            // C is reported while A's event is still running. It must wait until B, already
            // received, has been delivered.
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
