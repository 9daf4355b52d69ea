/*
 * Checks how the control signs on: its answer to the server's channel-1 frame, the length limit on
 * the login line, routing of frames by channel, the NICK message, and the CONFIG2 parts that build
 * LoggedIn before toc_init_done goes out. Each test drives a ControlFixture through its fake
 * socket. Sock records what the control writes, Events records what it reports, and the test peer
 * reads private fields. Calls follow the real order: Login, then CompleteConnect, then the
 * server's bytes. Connect and SignOn bring a fixture to the later stages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"

using namespace testing_support;
using toc::ZemTOCSockTestPeer;

namespace {

// Mixes the fixture in so that Control, Sock and Events can be used directly; ServerSignOnFrame is
// the channel-1 frame with sequence 0 that the server opens with.
class SignOn : public ::testing::Test, protected ControlFixture {
protected:
    const std::string ServerSignOnFrame = Frame(1, 0, std::string("\0\0\0\1", 4));
};

TEST_F(SignOn, AnswersTheServersFrameWithItsOwnAndTheLoginLine)
{
    Control->Login("Test Alice", "password", "toc.example.net", 5190);
    Sock->CompleteConnect();
    // Clearing here drops the bytes sent on connecting, so only the answer to the server's frame
    // is parsed.
    Sock->Sent.clear();
    Sock->Arrive(ServerSignOnFrame);
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Channel, 1u);
    // The screen name goes out lowercased and without its space: "Test Alice" becomes "testalice".
    EXPECT_EQ(frames[0].Payload, std::string("\0\0\0\1\0\1\0\x09testalice", 17));
    EXPECT_EQ(frames[1].Channel, 2u);
    // Like every command line, the login line ends in one NUL byte.
    EXPECT_EQ(frames[1].Payload,
              "toc2_login login.oscar.aol.com 5190 testalice 0x6d7325bcbbcc79e0 English  \"ZemTocSock 0.1\" "
              "160 US \"\" \"\" 3 0 30303 -kentucky -utf8 52918437" +
                  std::string(1, '\0'));
}

// The sign-on line is held to the server's limit like every command line. A
// line the server would refuse is refused by Login itself: no connection is
// opened for it, and the connection the program has stays as it was.
TEST_F(SignOn, TheLoginLineIsHeldToTheServersLimit)
{
    // Rebuilds the exact login payload around a screen name and roasted password, so sizes can be
    // computed against the limit.
    const auto payload = [](const std::string& screenName, const std::string& roastedPassword) {
        return "toc2_login login.oscar.aol.com 5190 " + screenName + " " + roastedPassword +
               " English  \"ZemTocSock 0.1\" 160 US \"\" \"\" 3 0 30303 -kentucky -utf8 52918437" +
               std::string(1, '\0');
    };
    const std::string roasted = "0x6d7325bcbbcc79e0"; // "password"
    // A screen name of 'a's sized so that the whole payload is exactly kMaxCommandPayload bytes;
    // one more byte must be refused with Excess 1.
    const std::string longest(toc::kMaxCommandPayload - payload("", roasted).size(), 'a');
    ASSERT_EQ(payload(longest, roasted).size(), toc::kMaxCommandPayload);

    Control->Login(longest, "password", "toc.example.net", 5190);
    Sock->CompleteConnect();
    Sock->Sent.clear();
    Sock->Arrive(ServerSignOnFrame);
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 2u);
    // A line exactly at the limit is accepted and sent whole.
    EXPECT_EQ(frames[1].Payload, payload(longest, roasted));

    const struct {
        const char* What;
        std::string ScreenName;
        std::string Password;
        std::size_t Excess;
    } refused[] = {
        {"one byte over, by the screen name", longest + "a", "password", 1},
        {"a long password", "Test Bob", std::string(1100, 'p'),
         payload("testbob", "0x" + std::string(2200, 'x')).size() - toc::kMaxCommandPayload},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.What);
        ControlFixture f;
        f.SignOn();
        // Counting closes before Login shows that a refused Login leaves the open connection
        // alone.
        const int closes = f.Sock->CloseCalls;
        try {
            f.Control->Login(c.ScreenName, c.Password, "toc.example.net", 5190);
            ADD_FAILURE() << "Login took a line the server would refuse";
        } catch (const toc::CommandTooLong& tooLong) {
            EXPECT_EQ(tooLong.Excess(), c.Excess);
        }
        // The only connect is the one SignOn made; nothing is sent, and the stored name and
        // roasted password still belong to the signed-on session.
        EXPECT_EQ(f.Sock->Connects.size(), 1u);
        EXPECT_EQ(f.Sock->CloseCalls, closes);
        EXPECT_TRUE(f.Sock->Sent.empty());
        EXPECT_EQ(ZemTOCSockTestPeer::ScreenName(*f.Control), "testalice");
        EXPECT_EQ(ZemTOCSockTestPeer::RoastedPassword(*f.Control), roasted);
    }
}

// Channels 3 and 4 are dropped silently, channel 5 gets an empty channel-5 reply, and any unknown
// channel yields Error(0, ...) naming the channel byte. The SIGN_ON payload shows that content off
// channel 2 is never read as a command.
TEST_F(SignOn, DispatchesEveryFrameByItsChannel)
{
    struct Case {
        unsigned Channel;
        std::vector<std::string> Events;
        std::vector<unsigned> SentChannels;
    };
    const Case cases[] = {
        {3, {}, {}},
        {4, {}, {}},
        {5, {}, {5}},
        {0, {"Error(0, \"Unknown Channel Detected: \\x00\")"}, {}},
        {9, {"Error(0, \"Unknown Channel Detected: \\x09\")"}, {}},
        {255, {"Error(0, \"Unknown Channel Detected: \\xFF\")"}, {}},
    };
    for (const auto& c : cases) {
        ControlFixture f;
        f.Connect();
        // Raw frames are recorded so that each case expects its IncomingPacket line before any
        // event the frame causes.
        f.Events.RecordIncomingPackets = true;
        const std::string frame = Frame(c.Channel, 1, "SIGN_ON:x");
        f.Sock->Arrive(frame);
        std::vector<std::string> expected{"IncomingPacket(" + RecordingEvents::Q(frame) + ")"};
        expected.insert(expected.end(), c.Events.begin(), c.Events.end());
        EXPECT_EQ(f.Events.Lines, expected) << "channel " << c.Channel;
        std::vector<unsigned> sent;
        for (const auto& s : f.SentFrames()) {
            sent.push_back(s.Channel);
            EXPECT_EQ(s.Payload, "") << "channel " << c.Channel;
        }
        EXPECT_EQ(sent, c.SentChannels) << "channel " << c.Channel;
    }
}

TEST_F(SignOn, NickIsReportedAndKeptForLater)
{
    Connect();
    Sock->Arrive(ServerLine("SIGN_ON:TOC2.0"));
    // Everything after the first colon is the formatted name, with later colons and double spaces
    // kept; nothing is sent back.
    Sock->Arrive(ServerLine("NICK:Test  Alice: the first"));
    EXPECT_EQ(Events.Lines, std::vector<std::string>{"ScreennameFormat(\"Test  Alice: the first\")"});
    EXPECT_EQ(ZemTOCSockTestPeer::FormattedName(*Control), "Test  Alice: the first");
    EXPECT_TRUE(Sock->Sent.empty());
}

struct ConfigCase {
    const char* Name;
    // Parts are delivered in order, and their text is joined before it is parsed.
    std::vector<std::string> Bodies; // one CONFIG2 message each
    std::string LoggedIn;            // "" when none is expected
};

// Worked rule: "b:x::::::::::y" has ten colons, and each run of five becomes one, giving "x::y".
// Empty "p:" and "d:" lines give empty entries, and the last pref line wins. Only a whole "done:"
// line ends the configuration.
const ConfigCase kConfigCases[] = {
    {"every kind of line",
     {"g:Friends\nb:alice\nb:bob\nd:eve\np:carol\nm:3\npref:xyz\ndone:\n"},
     "LoggedIn(\"testalice\", [\"[group]Friends\", \"alice\", \"bob\"], [\"eve\"], [\"carol\"], [], \"xyz\", 3)"},
    {"empty configuration", {"done:\n"}, "LoggedIn(\"testalice\", [], [], [], [], \"\", 0)"},
    {"real server lines",
     {"m:1\np:\nd:\ng:Buddies\nb:testbob\nb:bob:Bob Smith\nb:alice:::::Friend from work\ndone:\n"},
     "LoggedIn(\"testalice\", [\"[group]Buddies\", \"testbob\", \"bob:Bob Smith\", \"alice:Friend from work\"], "
     "[\"\"], [\"\"], [], \"\", 1)"},
    {"five colons become one, left to right",
     {"b:alice:::::\nb:x::::::::::y\nb:z::::::w\ndone:\n"},
     "LoggedIn(\"testalice\", [\"alice:\", \"x::y\", \"z::w\"], [], [], [], \"\", 0)"},
    {"other lines land in the misc list whole",
     {"x:1\nhello\n\npref:a\npref:b\ndone:\n"},
     "LoggedIn(\"testalice\", [], [], [], [\"x:1\", \"hello\", \"\"], \"b\", 0)"},
    {"lines after done are dropped",
     {"g:A\ndone:\nb:late\n"},
     "LoggedIn(\"testalice\", [\"[group]A\"], [], [], [], \"\", 0)"},
    {"parts joined in arrival order",
     {"g:A\nb:one\n", "b:two\n", "d:three\ndone:\n"},
     "LoggedIn(\"testalice\", [\"[group]A\", \"one\", \"two\"], [\"three\"], [], [], \"\", 0)"},
    {"end line broken across two messages",
     {"g:A\ndo", "ne:\n"},
     "LoggedIn(\"testalice\", [\"[group]A\"], [], [], [], \"\", 0)"},
    {"a mode that is not a digit is 0", {"m:x\ndone:\n"}, "LoggedIn(\"testalice\", [], [], [], [], \"\", 0)"},
    {"an empty mode is 0", {"m:\ndone:\n"}, "LoggedIn(\"testalice\", [], [], [], [], \"\", 0)"},
    {"a name ending in done: does not end the configuration", {"g:Get it done:\nb:x\n"}, ""},
    {"no end line yet", {"g:A\nb:x\n"}, ""},
};

TEST_F(SignOn, ReadsTheConfigurationIntoLoggedInThenSendsInitDone)
{
    for (const auto& c : kConfigCases) {
        for (const bool oneByte : {false, true}) {
            ControlFixture f;
            f.Connect();
            std::vector<std::string> sentAtLoggedIn;
            // Takes a snapshot of Sent at each event, so the test can tell that toc_init_done was
            // written only after LoggedIn was reported.
            f.Events.AfterEvent = [&](const std::string&) { sentAtLoggedIn = f.Sock->Sent; };
            for (const auto& body : c.Bodies) {
                // Sending a byte at a time splits every line and frame header, so the
                // configuration must build the same result from pieces.
                if (oneByte)
                    f.Sock->ArriveInPieces(ServerLine("CONFIG2:" + body), 1);
                else
                    f.Sock->Arrive(ServerLine("CONFIG2:" + body));
            }
            const auto lines = f.SentLines();
            // Without an end line the control reports nothing and sends nothing.
            if (c.LoggedIn.empty()) {
                EXPECT_TRUE(f.Events.Lines.empty()) << c.Name;
                EXPECT_TRUE(lines.empty()) << c.Name;
                continue;
            }
            EXPECT_EQ(f.Events.Lines, std::vector<std::string>{c.LoggedIn}) << c.Name;
            EXPECT_EQ(lines, std::vector<std::string>{"toc_init_done"}) << c.Name;
            EXPECT_TRUE(sentAtLoggedIn.empty()) << c.Name << ": toc_init_done went out before LoggedIn";
            // After the end line the pending text is emptied.
            EXPECT_EQ(ZemTOCSockTestPeer::PendingConfig(*f.Control), "") << c.Name;
        }
    }
}

TEST_F(SignOn, UnfinishedConfigurationIsKeptUntilItsEnd)
{
    Connect();
    Sock->Arrive(ServerLine("CONFIG2:g:Get it done:\nb:x\n"));
    // The unfinished text is kept exactly as it arrived until a later part ends it.
    EXPECT_EQ(ZemTOCSockTestPeer::PendingConfig(*Control), "g:Get it done:\nb:x\n");
    Sock->Arrive(ServerLine("CONFIG2:done:\n"));
    EXPECT_EQ(Events.Lines, std::vector<std::string>{
                                "LoggedIn(\"testalice\", [\"[group]Get it done:\", \"x\"], [], [], [], \"\", 0)"});
}

TEST_F(SignOn, ConfigurationThatNeverEndsIsNotKeptWithoutBound)
{
    Connect();
    const std::string part = "CONFIG2:" + std::string(60000, 'x') + "\n";
    // Forty parts of 60000 bytes, 2.4 MB in all, would pass 1 MiB (1048576) if all were kept. The
    // pending text must stay within that bound, and a finished configuration afterwards still
    // yields one LoggedIn.
    for (int i = 0; i < 40; ++i) {
        Sock->Arrive(ServerLine(part));
        EXPECT_LE(ZemTOCSockTestPeer::PendingConfig(*Control).size(), 1u << 20);
    }
    Sock->Arrive(ServerLine("CONFIG2:g:A\ndone:\n"));
    ASSERT_EQ(Events.Lines.size(), 1u);
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_init_done"});
}

TEST_F(SignOn, WholeExchangeOnOneConnection)
{
    Control->Login("Test Alice", "password", "toc.example.net", 5190);
    Sock->CompleteConnect();
    // The sign-on frame and three server lines arrive one byte at a time on the same connection.
    Sock->ArriveInPieces(ServerSignOnFrame + ServerLine("SIGN_ON:TOC2.0", 1) + ServerLine("NICK:Test Alice", 2) +
                             ServerLine("CONFIG2:g:Buddies\nb:testbob\ndone:\n", 3),
                         1);
    EXPECT_EQ(Events.Lines, (std::vector<std::string>{
                                "ScreennameFormat(\"Test Alice\")",
                                "LoggedIn(\"testalice\", [\"[group]Buddies\", \"testbob\"], [], [], [], \"\", 0)",
                            }));
    ASSERT_GE(Sock->Sent.size(), 1u);
    // The first write is the FLAPON greeting, which is not a frame, so it is removed before
    // parsing.
    EXPECT_EQ(Sock->Sent[0], "FLAPON\n\n");
    Sock->Sent.erase(Sock->Sent.begin());
    const auto frames = SentFrames();
    ASSERT_EQ(frames.size(), 3u);
    for (unsigned i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].Sequence, i);
    EXPECT_EQ(frames[2].Payload, std::string("toc_init_done\0", 14));
}

} // namespace
