// Server messages after sign-on: one server line in, the exact events out.
// Every table runs twice, with each frame arriving whole and with one byte per
// arrival, and every case is followed by one more message that must be handled
// as usual, so a dropped message is seen to harm nothing behind it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ControlFixture.h"

using namespace testing_support;

namespace {

// A server line and the events it raises after IncomingPacket; no events
// means the message is dropped.
struct MessageCase {
    std::string Line;
    std::vector<std::string> Events;
};

enum class Arrival { Whole, OneByteEach };

void PrintTo(Arrival arrival, std::ostream* os) { *os << (arrival == Arrival::Whole ? "whole" : "one byte each"); }

constexpr std::string_view kFollowUp = "CLIENT_EVENT2:Test Bob:1";
constexpr std::string_view kFollowUpEvent = R"(TypingStatus("Test Bob", 1))";

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

std::string IncomingPacketLine(std::string_view frame) { return "IncomingPacket(" + RecordingEvents::Q(frame) + ")"; }

class MessagesTest : public ::testing::TestWithParam<Arrival> {
protected:
    void Deliver(ControlFixture& f, const std::string& bytes)
    {
        if (GetParam() == Arrival::Whole)
            f.Sock->Arrive(bytes);
        else
            f.Sock->ArriveInPieces(bytes, 1);
    }

    // Each case on a freshly signed-on control (NICK was "Test Alice").
    void ExpectEvents(const std::vector<MessageCase>& cases)
    {
        for (const auto& c : cases) {
            ControlFixture f;
            f.SignOn();
            f.Events.RecordIncomingPackets = true;
            const std::string frame = ServerLine(c.Line, 4);
            const std::string followUp = ServerLine(kFollowUp, 5);
            Deliver(f, frame + followUp);

            std::vector<std::string> expected{IncomingPacketLine(frame)};
            expected.insert(expected.end(), c.Events.begin(), c.Events.end());
            expected.push_back(IncomingPacketLine(followUp));
            expected.emplace_back(kFollowUpEvent);
            EXPECT_EQ(Joined(f.Events.Lines), Joined(expected)) << "server line: " << Printable(c.Line);
            EXPECT_TRUE(f.Sock->Sent.empty()) << "server line: " << Printable(c.Line);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Arrivals, MessagesTest, ::testing::Values(Arrival::Whole, Arrival::OneByteEach),
                         [](const ::testing::TestParamInfo<Arrival>& info) {
                             return info.param == Arrival::Whole ? std::string("Whole") : std::string("OneByteEach");
                         });

TEST_P(MessagesTest, ErrorGivesTheCodeAndTheTextOfItsTable)
{
    ExpectEvents({
        {"ERROR:901:Test Bob", {R"(Error(901, "Test Bob is not available"))"}},
        {"ERROR:901:a:b", {R"(Error(901, "a:b is not available"))"}},
        {"ERROR:901:", {R"(Error(901, " is not available"))"}},
        {"ERROR:902:Test Bob", {R"(Error(902, "Warning of Test Bob is not currently available"))"}},
        {"ERROR:903", {R"(Error(903, "A message has been dropped, you are exceeding the server speed limit"))"}},
        {"ERROR:903:testbob", {R"(Error(903, "A message has been dropped, you are exceeding the server speed limit"))"}},
        {"ERROR:911", {R"(Error(911, "Error validating input"))"}},
        {"ERROR:951:Lobby:24", {R"(Error(951, "Could not join chat 'Lobby': Chat Full"))"}},
        {"ERROR:951:Lobby:48", {R"(Error(951, "Could not join chat 'Lobby': Rated"))"}},
        {"ERROR:951:Lobby:74", {R"(Error(951, "Could not join chat 'Lobby': Ejected"))"}},
        {"ERROR:951:Lobby:99", {R"(Error(951, "Could not join chat 'Lobby': Unknown error"))"}},
        {"ERROR:951:Lobby:", {R"(Error(951, "Could not join chat 'Lobby': Unknown error"))"}},
        // The reason keeps the rest of the message, so "24:x" is no known reason.
        {"ERROR:951:Lobby:24:x", {R"(Error(951, "Could not join chat 'Lobby': Unknown error"))"}},
        {"ERROR:951:Room One:74", {R"(Error(951, "Could not join chat 'Room One': Ejected"))"}},
        {"ERROR:980", {R"(Error(980, "Invalid account or password"))"}},
        {"ERROR:983", {R"(Error(983, "You are attempting to sign on again too soon"))"}},
        {"ERROR:989:7", {R"(Error(989, "The screenname or password you entered is not valid"))"}},
        {"ERROR:989:17", {R"(Error(989, "Sign on Blocked"))"}},
        // Any other sub-code becomes the code itself.
        {"ERROR:989:5", {R"(Error(5, "Unknown error code 989, sub error: 5"))"}},
        {"ERROR:989:07", {R"(Error(7, "Unknown error code 989, sub error: 07"))"}},
        {"ERROR:913:internal server error", {R"(Error(913, "Error code: 913"))"}},
        {"ERROR:999", {R"(Error(999, "Error code: 999"))"}},
        {"ERROR:0", {R"(Error(0, "Error code: 0"))"}},
        // The code is compared as text: a code written with a leading zero is no listed code.
        {"ERROR:0980", {R"(Error(980, "Error code: 0980"))"}},
        // Dropped: no code, a code that is no Integer, a listed code without the field it needs.
        {"ERROR", {}},
        {"ERROR:", {}},
        {"ERROR:abc", {}},
        {"ERROR:90 1:x", {}},
        {"ERROR:40000", {}},
        {"ERROR:901", {}},
        {"ERROR:902", {}},
        {"ERROR:951:Lobby", {}},
        {"ERROR:989", {}},
        {"ERROR:989:x", {}},
        {"ERROR:989:70000", {}},
    });
}

TEST_P(MessagesTest, InstantMessageKeepsTheTextWholeAndReadsTheFlags)
{
    ExpectEvents({
        {"IM_IN_ENC2:Test Alice:F:F:T: U :F:L:en:Hello <B>Bob</B>: a:b",
         {R"(InstantMessage("Test Alice", "Hello <B>Bob</B>: a:b", false, " U "))"}},
        {"IM_IN_ENC2:Test Bob:T:F:T: UU:F:L:en:I am away", {R"(InstantMessage("Test Bob", "I am away", true, " UU"))"}},
        // Only exactly "F" is false.
        {"IM_IN_ENC2:Test Bob::F:T: O :F:L:en:hi", {R"(InstantMessage("Test Bob", "hi", true, " O "))"}},
        {"IM_IN_ENC2:Test Bob:f:F:T: O :F:L:en:hi", {R"(InstantMessage("Test Bob", "hi", true, " O "))"}},
        {"IM_IN_ENC2:Test Bob:FF:F:T: O :F:L:en:hi", {R"(InstantMessage("Test Bob", "hi", true, " O "))"}},
        {"IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:", {R"(InstantMessage("Test Bob", "", false, " U "))"}},
        // Line feeds and UTF-8 pass through raw.
        {"IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:line one\nline \xC3\xA9:::",
         {R"(InstantMessage("Test Bob", "line one\x0Aline \xC3\xA9:::", false, " U "))"}},
        // Dropped: too few fields.
        {"IM_IN_ENC2:Test Alice:F:F:T: U :F:L:en", {}},
        {"IM_IN_ENC2:Test Alice", {}},
        {"IM_IN_ENC2", {}},
    });
}

TEST_P(MessagesTest, BuddyStatusCapabilitiesAndBart)
{
    ExpectEvents({
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:0: U :", {R"(BuddyUpdate("TestBob", true, 0, 1797089663, 0, " U "))"}},
        {"UPDATE_BUDDY2:testbob:F:0:0:0:   :", {R"(BuddyUpdate("testbob", false, 0, 0, 0, "   "))"}},
        {"UPDATE_BUDDY2:Test Bob:T:25:1797089663:10: UU", {R"(BuddyUpdate("Test Bob", true, 25, 1797089663, 10, " UU"))"}},
        // The eighth part and what follows it are not read.
        {"UPDATE_BUDDY2:Test Bob:X:-3:2147483647:+7: O :x:y", {R"(BuddyUpdate("Test Bob", true, -3, 2147483647, 7, " O "))"}},
        {"UPDATE_BUDDY2:Test Bob:T:32767:-2147483648:0:", {R"(BuddyUpdate("Test Bob", true, 32767, -2147483648, 0, ""))"}},
        // Dropped: too few fields, numbers that are none or do not fit.
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:0", {}},
        {"UPDATE_BUDDY2:TestBob", {}},
        {"UPDATE_BUDDY2:TestBob:T:x:1797089663:0: U :", {}},
        {"UPDATE_BUDDY2:TestBob:T:32768:1797089663:0: U :", {}},
        {"UPDATE_BUDDY2:TestBob:T:0:2147483648:0: U :", {}},
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:: U :", {}},
        {"UPDATE_BUDDY2:TestBob:T:0:17970 89663:0: U :", {}},

        {"BUDDY_CAPS2:TestBob:748f2420-6287-11d1-8222-444553540000",
         {R"(BuddyCapabilities("TestBob", "748f2420-6287-11d1-8222-444553540000"))"}},
        {"BUDDY_CAPS2:Test Bob:a,b:c", {R"(BuddyCapabilities("Test Bob", "a,b:c"))"}},
        {"BUDDY_CAPS2:TestBob:", {R"(BuddyCapabilities("TestBob", ""))"}},
        {"BUDDY_CAPS2:TestBob", {}},

        {"BART2:Test Bob:0 2 xyz:1 5 abc", {R"(BuddyBart("Test Bob", "0 2 xyz:1 5 abc"))"}},
        {"BART2:TestBob:", {R"(BuddyBart("TestBob", ""))"}},
        {"BART2:TestBob", {}},
    });
}

TEST_P(MessagesTest, ProfileWarningTypingAndAdministrativeAnswers)
{
    ExpectEvents({
        {"GOTO_URL:profile:info?cookie=ab12&from=testalice&user=testbob",
         {R"(UserProfile("info?cookie=ab12&from=testalice&user=testbob"))"}},
        {"GOTO_URL::http://example.net:8080/a:b", {R"(UserProfile("http://example.net:8080/a:b"))"}},
        {"GOTO_URL:profile", {}},

        {"EVILED:10:Test Bob", {R"(Warned("10", "Test Bob"))"}},
        {"EVILED:05:", {R"(Warned("5", ""))"}},  // anonymous; the level written back in decimal
        {"EVILED:0:a:b", {R"(Warned("0", "a:b"))"}},
        {"EVILED:10", {}},
        {"EVILED:ten:Test Bob", {}},
        {"EVILED::Test Bob", {}},

        {"CLIENT_EVENT2:Test Bob:0", {R"(TypingStatus("Test Bob", 0))"}},
        {"CLIENT_EVENT2:Test Bob:2", {R"(TypingStatus("Test Bob", 2))"}},
        {"CLIENT_EVENT2:Test Bob", {}},
        {"CLIENT_EVENT2:Test Bob:x", {}},
        {"CLIENT_EVENT2:Test Bob:1:2", {}},

        // A NICK without its field leaves the formatted name as it was.
        {"NICK", {}},

        // Status fields are never examined.
        {"ADMIN_NICK_STATUS:0", {R"(ScreennameFormat("Test Alice"))"}},
        {"ADMIN_NICK_STATUS:1:refused", {R"(ScreennameFormat("Test Alice"))"}},
        {"ADMIN_NICK_STATUS", {R"(ScreennameFormat("Test Alice"))"}},
        {"ADMIN_PASSWD_STATUS:0", {"PasswordChanged()"}},
        {"ADMIN_PASSWD_STATUS:1", {"PasswordChanged()"}},
        {"ADMIN_PASSWD_STATUS", {"PasswordChanged()"}},

        {"RVOUS_PROPOSE:Test Bob:09461343-4C7F-11D1-8222-444553540000:AbCdEfGh:1:10.0.0.2:192.0.2.7:198.51.100.9:5190",
         {R"(RendevousRequest("Test Bob", "09461343-4C7F-11D1-8222-444553540000", "AbCdEfGh", "10.0.0.2", )"
          R"("192.0.2.7", "198.51.100.9", 5190))"}},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c:4443:10001:tlv",
         {R"(RendevousRequest("Test Bob", "uuid", "cookie", "a", "b", "c", 4443))"}},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c", {}},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c:port", {}},
    });
}

TEST_P(MessagesTest, ChatMessages)
{
    ExpectEvents({
        {"CHAT_JOIN:0:Room One", {R"(JoinedChat("Room One", 0))"}},
        {"CHAT_JOIN:1234:Room:With:Colons", {R"(JoinedChat("Room:With:Colons", 1234))"}},
        {"CHAT_JOIN:0", {}},
        {"CHAT_JOIN:x:Room One", {}},
        {"CHAT_JOIN::Room One", {}},
        {"CHAT_JOIN:2147483648:Room One", {}},

        {"CHAT_UPDATE_BUDDY:0:T:TestAlice", {R"(ChatUserUpdate("TestAlice", true, 0))"}},
        {"CHAT_UPDATE_BUDDY:0:T:TestAlice:Test Bob:carol",
         {R"(ChatUserUpdate("TestAlice", true, 0))", R"(ChatUserUpdate("Test Bob", true, 0))",
          R"(ChatUserUpdate("carol", true, 0))"}},
        {"CHAT_UPDATE_BUDDY:0:T", {}},
        // A user gone: one event, for the first name only.
        {"CHAT_UPDATE_BUDDY:5:F:Test Bob:carol:dave", {R"(ChatUserUpdate("Test Bob", false, 5))"}},
        {"CHAT_UPDATE_BUDDY:5:t:carol", {R"(ChatUserUpdate("carol", false, 5))"}},
        {"CHAT_UPDATE_BUDDY:5:F", {}},
        {"CHAT_UPDATE_BUDDY:5", {}},
        {"CHAT_UPDATE_BUDDY:five:T:carol", {}},

        {"CHAT_IN_ENC:0:Test Bob:F:A:en:hello: <b>all</b>", {R"(ChatMessage(0, "Test Bob", "hello: <b>all</b>"))"}},
        {"CHAT_IN_ENC:7:TestAlice:T:A:en:", {R"(ChatMessage(7, "TestAlice", ""))"}},
        {"CHAT_IN_ENC:0:Test Bob:F:A:en", {}},
        {"CHAT_IN_ENC:x:Test Bob:F:A:en:hello", {}},

        {"CHAT_LEFT:0", {"LeftChat(0)"}},
        {"CHAT_LEFT:1234", {"LeftChat(1234)"}},
        {"CHAT_LEFT", {}},
        {"CHAT_LEFT:", {}},
        {"CHAT_LEFT:0:1", {}},  // the id is everything after the first colon
        {"CHAT_LEFT:x", {}},

        {"CHAT_INVITE:Room One:0:TestAlice:join us", {R"(ChatInvite("Room One", 0, "TestAlice", "join us"))"}},
        {"CHAT_INVITE:Room One:12:Test Bob:join: us now", {R"(ChatInvite("Room One", 12, "Test Bob", "join: us now"))"}},
        {"CHAT_INVITE:Room One:0:TestAlice", {}},
        {"CHAT_INVITE:Room One:x:TestAlice:join us", {}},
    });
}

TEST_P(MessagesTest, BuddyListChangesByRecordType)
{
    ExpectEvents({
        {"INSERTED2:b:Bob Smith:testbob:Buddies", {R"(BuddyAdded("Buddies", "testbob", "Bob Smith"))"}},
        {"INSERTED2:b::testbob:Work: Team", {R"(BuddyAdded("Work: Team", "testbob", ""))"}},
        {"INSERTED2:g:Friends", {R"(GroupAdded("Friends"))"}},
        {"INSERTED2:g:Old:New", {R"(GroupAdded("Old:New"))"}},
        {"INSERTED2:p:testbob", {R"(PrivateBuddyAdded("testbob"))"}},
        {"INSERTED2:d:Spam Bot", {R"(BuddyBlocked("Spam Bot"))"}},
        {"INSERTED2:x:foo", {}},
        {"INSERTED2:B:a:b:c", {}},
        {"INSERTED2:bb:a:b:c", {}},
        {"INSERTED2::a", {}},
        {"INSERTED2:b:Bob Smith:testbob", {}},
        {"INSERTED2:g", {}},
        {"INSERTED2", {}},

        {"DELETED2:b:testbob:Buddies", {R"(BuddyRemoved("Buddies", "testbob"))"}},
        {"DELETED2:b:testbob:Work: Team", {R"(BuddyRemoved("Work: Team", "testbob"))"}},
        {"DELETED2:g:Friends", {R"(GroupRemoved("Friends"))"}},
        {"DELETED2:p:testbob", {R"(PrivateBuddyRemoved("testbob"))"}},
        {"DELETED2:p:testbob:not read", {R"(PrivateBuddyRemoved("testbob"))"}},
        {"DELETED2:d:a:b", {R"(BuddyUnblocked("a:b"))"}},
        {"DELETED2:x:foo", {}},
        {"DELETED2:b:testbob", {}},
        {"DELETED2:p", {}},
        {"DELETED2", {}},

        {"UPDATED2:b:Bob Smith:testbob:Buddies", {}},
        {"UPDATED2", {}},
    });
}

TEST_P(MessagesTest, UnknownCommandsAndEmptyPayloadsRaiseNothing)
{
    ExpectEvents({
        {"", {}},
        {":", {}},
        {"NEW_BUDDY_REPLY2:TestBob:added", {}},
        {"im_in_enc2:Test Bob:F:F:T: U :F:L:en:hi", {}},  // names are case-sensitive
        {"ERRORS:901:x", {}},
        {" ERROR:901:x", {}},
        {"IM_IN_ENC:Test Bob:F:hi", {}},
        {std::string("\xFF\0\x01", 3), {}},
    });
}

TEST_P(MessagesTest, AdminNickStatusReportsTheNameOfTheLastNick)
{
    ControlFixture f;
    f.Connect();
    Deliver(f, ServerLine("ADMIN_NICK_STATUS:0", 0) + ServerLine("NICK:Test  Alice", 1) +
                   ServerLine("ADMIN_NICK_STATUS:0", 2) + ServerLine("NICK", 3) + ServerLine("ADMIN_NICK_STATUS:0", 4));
    EXPECT_EQ(Joined(f.Events.Lines), Joined({R"(ScreennameFormat(""))", R"(ScreennameFormat("Test  Alice"))",
                                              R"(ScreennameFormat("Test  Alice"))", R"(ScreennameFormat("Test  Alice"))"}));
}

TEST_P(MessagesTest, ColonBytesInTheFrameHeaderAreNoFields)
{
    // Sequence 0x3A3A and length 58: three header bytes are colons.
    std::string line = "IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:";
    line += std::string(58 - line.size(), 'x');
    ControlFixture f;
    f.SignOn();
    const std::string frame = Frame(2, 0x3A3A, line);
    ASSERT_EQ(frame.substr(2, 4), std::string("::\0:", 4));
    Deliver(f, frame);
    EXPECT_EQ(Joined(f.Events.Lines),
              Joined({R"(InstantMessage("Test Bob", ")" + std::string(21, 'x') + R"(", false, " U "))"}));
}

} // namespace
