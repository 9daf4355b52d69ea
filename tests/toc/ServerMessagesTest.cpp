// The decoders of the server messages, without a control: one payload in, the
// typed message out, or none. Each table has valid messages, messages with a
// field missing, and number fields that are no numbers or do not fit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "RecordingEvents.h"
#include "toc/ServerMessages.h"

using namespace toc::server;
using testing_support::RecordingEvents;

namespace {

std::string Q(std::string_view text) { return RecordingEvents::Q(text); }
std::string B(bool value) { return value ? "true" : "false"; }
std::string N(long value) { return std::to_string(value); }
std::string R(ListRecord record) { return std::string(1, static_cast<char>(record)); }

// Each message printed with its fields in their order, as the tables write it.
std::string Print(const SignOn& m) { return "SignOn{" + Q(m.Version) + "}"; }
std::string Print(const Nick& m) { return "Nick{" + Q(m.FormattedName) + "}"; }
std::string Print(const Config2& m) { return "Config2{" + Q(m.Text) + "}"; }
std::string Print(const Error& m) { return "Error{" + N(m.Code) + ", " + Q(m.Text) + "}"; }
std::string Print(const UpdateBuddy2& m)
{
    return "UpdateBuddy2{" + Q(m.Buddy) + ", " + B(m.Online) + ", " + N(m.WarningLevel) + ", " + N(m.OnlineTime) +
           ", " + N(m.IdleTime) + ", " + Q(m.UserClass) + "}";
}
std::string Print(const BuddyCaps2& m) { return "BuddyCaps2{" + Q(m.User) + ", " + Q(m.Capabilities) + "}"; }
std::string Print(const Bart2& m) { return "Bart2{" + Q(m.User) + ", " + Q(m.Bart) + "}"; }
std::string Print(const ChatJoin& m) { return "ChatJoin{" + N(m.ChatID) + ", " + Q(m.RoomName) + "}"; }
std::string Print(const ChatUpdateBuddy& m)
{
    std::string users;
    for (const auto user : m.Users)
        users += (users.empty() ? "" : ", ") + Q(user);
    return "ChatUpdateBuddy{" + N(m.ChatID) + ", " + B(m.Inside) + ", [" + users + "]}";
}
std::string Print(const ChatInEnc& m)
{
    return "ChatInEnc{" + N(m.ChatID) + ", " + Q(m.Sender) + ", " + Q(m.Text) + "}";
}
std::string Print(const ChatLeft& m) { return "ChatLeft{" + N(m.ChatID) + "}"; }
std::string Print(const ImInEnc2& m)
{
    return "ImInEnc2{" + Q(m.Sender) + ", " + B(m.AutoResponse) + ", " + Q(m.UserClass) + ", " + Q(m.Text) + "}";
}
std::string Print(const Inserted2& m)
{
    return "Inserted2{" + R(m.Record) + ", " + Q(m.Name) + ", " + Q(m.Alias) + ", " + Q(m.Group) + "}";
}
std::string Print(const ChatInvite& m)
{
    return "ChatInvite{" + Q(m.RoomName) + ", " + N(m.ChatID) + ", " + Q(m.FromUser) + ", " + Q(m.Message) + "}";
}
std::string Print(const Updated2&) { return "Updated2{}"; }
std::string Print(const Deleted2& m) { return "Deleted2{" + R(m.Record) + ", " + Q(m.Name) + ", " + Q(m.Group) + "}"; }
std::string Print(const GotoUrl& m) { return "GotoUrl{" + Q(m.Url) + "}"; }
std::string Print(const Eviled& m) { return "Eviled{" + N(m.WarningLevel) + ", " + Q(m.FromUser) + "}"; }
std::string Print(const AdminNickStatus&) { return "AdminNickStatus{}"; }
std::string Print(const AdminPasswdStatus&) { return "AdminPasswdStatus{}"; }
std::string Print(const RvousPropose& m)
{
    return "RvousPropose{" + Q(m.User) + ", " + Q(m.UUID) + ", " + Q(m.Cookie) + ", " + Q(m.RendezvousIP) + ", " +
           Q(m.ProposerIP) + ", " + Q(m.VerifiedIP) + ", " + N(m.Port) + "}";
}
std::string Print(const ClientEvent2& m) { return "ClientEvent2{" + Q(m.User) + ", " + N(m.TypingStatus) + "}"; }

// A payload and what it decodes to; "none" when it is no message.
struct DecodeCase {
    std::string Payload;
    std::string Decoded;
};

template <typename Message>
void ExpectDecoded(const std::vector<DecodeCase>& cases)
{
    for (const auto& c : cases) {
        const auto message = Decode<Message>(c.Payload);
        EXPECT_EQ(message ? Print(*message) : "none", c.Decoded) << "payload: " << Q(c.Payload);
    }
}

TEST(ServerMessages, SignOnAndConfig2NeverFail)
{
    ExpectDecoded<SignOn>({
        {"SIGN_ON:TOC2.0", R"(SignOn{"TOC2.0"})"},
        {"SIGN_ON", R"(SignOn{""})"},
    });
    ExpectDecoded<Config2>({
        {"CONFIG2:g:Buddies\nb:testbob\ndone:\n", R"(Config2{"g:Buddies\x0Ab:testbob\x0Adone:\x0A"})"},
        {"CONFIG2:", R"(Config2{""})"},
        {"CONFIG2", R"(Config2{""})"},
    });
}

// A NICK without its field would blank the formatted name the control keeps.
TEST(ServerMessages, NickNeedsItsField)
{
    ExpectDecoded<Nick>({
        {"NICK:Test  Alice: the first", R"(Nick{"Test  Alice: the first"})"},
        {"NICK:", R"(Nick{""})"},
        {"NICK", "none"},
    });
}

TEST(ServerMessages, ErrorTakesItsTextFromTheCodesTable)
{
    ExpectDecoded<Error>({
        {"ERROR:901:Test Bob", R"(Error{901, "Test Bob is not available"})"},
        {"ERROR:902:a:b", R"(Error{902, "Warning of a:b is not currently available"})"},
        {"ERROR:903", R"(Error{903, "A message has been dropped, you are exceeding the server speed limit"})"},
        {"ERROR:911:x", R"(Error{911, "Error validating input"})"},
        {"ERROR:951:Lobby:24", R"(Error{951, "Could not join chat 'Lobby': Chat Full"})"},
        {"ERROR:951:Lobby:48", R"(Error{951, "Could not join chat 'Lobby': Rated"})"},
        {"ERROR:951:Lobby:74", R"(Error{951, "Could not join chat 'Lobby': Ejected"})"},
        {"ERROR:951:Lobby:24:x", R"(Error{951, "Could not join chat 'Lobby': Unknown error"})"},
        {"ERROR:980", R"(Error{980, "Invalid account or password"})"},
        {"ERROR:983", R"(Error{983, "You are attempting to sign on again too soon"})"},
        {"ERROR:989:7", R"(Error{989, "The screenname or password you entered is not valid"})"},
        {"ERROR:989:17", R"(Error{989, "Sign on Blocked"})"},
        {"ERROR:989:5", R"(Error{5, "Unknown error code 989, sub error: 5"})"},
        {"ERROR:0980", R"(Error{980, "Error code: 0980"})"},
        {"ERROR: -7 ", R"(Error{-7, "Error code:  -7 "})"},
        // Missing fields.
        {"ERROR", "none"},
        {"ERROR:901", "none"},
        {"ERROR:902", "none"},
        {"ERROR:951:Lobby", "none"},
        {"ERROR:989", "none"},
        // Numbers that are none or do not fit.
        {"ERROR:", "none"},
        {"ERROR:abc", "none"},
        {"ERROR:90 1:x", "none"},
        {"ERROR:40000", "none"},
        {"ERROR:989:x", "none"},
        {"ERROR:989:70000", "none"},
    });
}

TEST(ServerMessages, InstantMessageAndBuddyStatus)
{
    ExpectDecoded<ImInEnc2>({
        {"IM_IN_ENC2:Test Alice:F:F:T: U :F:L:en:Hello: a:b", R"(ImInEnc2{"Test Alice", false, " U ", "Hello: a:b"})"},
        {"IM_IN_ENC2:Test Bob::F:T: O :F:L:en:", R"(ImInEnc2{"Test Bob", true, " O ", ""})"},
        {"IM_IN_ENC2:Test Bob:f:F:T: O :F:L:en:hi", R"(ImInEnc2{"Test Bob", true, " O ", "hi"})"},
        {"IM_IN_ENC2:Test Alice:F:F:T: U :F:L:en", "none"},
        {"IM_IN_ENC2", "none"},
    });
    ExpectDecoded<UpdateBuddy2>({
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:0: U :", R"(UpdateBuddy2{"TestBob", true, 0, 1797089663, 0, " U "})"},
        {"UPDATE_BUDDY2:Test Bob:F:-3:2147483647:+7: O :x:y", R"(UpdateBuddy2{"Test Bob", false, -3, 2147483647, 7, " O "})"},
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:0", "none"},
        {"UPDATE_BUDDY2:TestBob:T:x:1797089663:0: U :", "none"},
        {"UPDATE_BUDDY2:TestBob:T:32768:1797089663:0: U :", "none"},
        {"UPDATE_BUDDY2:TestBob:T:0:2147483648:0: U :", "none"},
        {"UPDATE_BUDDY2:TestBob:T:0:1797089663:: U :", "none"},
    });
    ExpectDecoded<BuddyCaps2>({
        {"BUDDY_CAPS2:Test Bob:a,b:c", R"(BuddyCaps2{"Test Bob", "a,b:c"})"},
        {"BUDDY_CAPS2:TestBob:", R"(BuddyCaps2{"TestBob", ""})"},
        {"BUDDY_CAPS2:TestBob", "none"},
    });
    ExpectDecoded<Bart2>({
        {"BART2:Test Bob:0 2 xyz:1 5 abc", R"(Bart2{"Test Bob", "0 2 xyz:1 5 abc"})"},
        {"BART2:TestBob", "none"},
    });
}

TEST(ServerMessages, ProfileWarningTypingAndRendezvous)
{
    ExpectDecoded<GotoUrl>({
        {"GOTO_URL::http://example.net:8080/a:b", R"(GotoUrl{"http://example.net:8080/a:b"})"},
        {"GOTO_URL:profile", "none"},
    });
    ExpectDecoded<Eviled>({
        {"EVILED:05:", R"(Eviled{5, ""})"},
        {"EVILED:0:a:b", R"(Eviled{0, "a:b"})"},
        {"EVILED:10", "none"},
        {"EVILED:ten:Test Bob", "none"},
        {"EVILED::Test Bob", "none"},
    });
    ExpectDecoded<ClientEvent2>({
        {"CLIENT_EVENT2:Test Bob:2", R"(ClientEvent2{"Test Bob", 2})"},
        {"CLIENT_EVENT2:Test Bob", "none"},
        {"CLIENT_EVENT2:Test Bob:1:2", "none"},  // the status is the rest of the message
    });
    ExpectDecoded<RvousPropose>({
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c:4443:10001:tlv",
         R"(RvousPropose{"Test Bob", "uuid", "cookie", "a", "b", "c", 4443})"},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c", "none"},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c:port", "none"},
        {"RVOUS_PROPOSE:Test Bob:uuid:cookie:1:a:b:c:2147483648", "none"},
    });
    // Their status is never read.
    ExpectDecoded<AdminNickStatus>({{"ADMIN_NICK_STATUS:1:refused", "AdminNickStatus{}"}, {"ADMIN_NICK_STATUS", "AdminNickStatus{}"}});
    ExpectDecoded<AdminPasswdStatus>({{"ADMIN_PASSWD_STATUS", "AdminPasswdStatus{}"}});
    ExpectDecoded<Updated2>({{"UPDATED2:b:Bob Smith:testbob:Buddies", "Updated2{}"}, {"UPDATED2", "Updated2{}"}});
}

TEST(ServerMessages, ChatMessages)
{
    ExpectDecoded<ChatJoin>({
        {"CHAT_JOIN:1234:Room:With:Colons", R"(ChatJoin{1234, "Room:With:Colons"})"},
        {"CHAT_JOIN:0", "none"},
        {"CHAT_JOIN:x:Room One", "none"},
        {"CHAT_JOIN::Room One", "none"},
        {"CHAT_JOIN:2147483648:Room One", "none"},
    });
    ExpectDecoded<ChatUpdateBuddy>({
        {"CHAT_UPDATE_BUDDY:0:T:TestAlice:Test Bob:carol", R"(ChatUpdateBuddy{0, true, ["TestAlice", "Test Bob", "carol"]})"},
        {"CHAT_UPDATE_BUDDY:0:T", "ChatUpdateBuddy{0, true, []}"},
        // Users who left: the first name only.
        {"CHAT_UPDATE_BUDDY:5:F:Test Bob:carol", R"(ChatUpdateBuddy{5, false, ["Test Bob"]})"},
        {"CHAT_UPDATE_BUDDY:5:t:carol", R"(ChatUpdateBuddy{5, false, ["carol"]})"},
        {"CHAT_UPDATE_BUDDY:5:F", "none"},
        {"CHAT_UPDATE_BUDDY:5", "none"},
        {"CHAT_UPDATE_BUDDY:five:T:carol", "none"},
    });
    ExpectDecoded<ChatInEnc>({
        {"CHAT_IN_ENC:0:Test Bob:F:A:en:hello: <b>all</b>", R"(ChatInEnc{0, "Test Bob", "hello: <b>all</b>"})"},
        {"CHAT_IN_ENC:0:Test Bob:F:A:en", "none"},
        {"CHAT_IN_ENC:x:Test Bob:F:A:en:hello", "none"},
    });
    ExpectDecoded<ChatLeft>({
        {"CHAT_LEFT:1234", "ChatLeft{1234}"},
        {"CHAT_LEFT", "none"},
        {"CHAT_LEFT:", "none"},
        {"CHAT_LEFT:0:1", "none"},  // the id is everything after the first colon
    });
    ExpectDecoded<ChatInvite>({
        {"CHAT_INVITE:Room One:12:Test Bob:join: us now", R"(ChatInvite{"Room One", 12, "Test Bob", "join: us now"})"},
        {"CHAT_INVITE:Room One:0:TestAlice", "none"},
        {"CHAT_INVITE:Room One:x:TestAlice:join us", "none"},
    });
}

TEST(ServerMessages, BuddyListChangesByRecordType)
{
    ExpectDecoded<Inserted2>({
        {"INSERTED2:b:Bob Smith:testbob:Work: Team", R"(Inserted2{b, "testbob", "Bob Smith", "Work: Team"})"},
        {"INSERTED2:g:Old:New", R"(Inserted2{g, "Old:New", "", ""})"},
        {"INSERTED2:p:testbob", R"(Inserted2{p, "testbob", "", ""})"},
        {"INSERTED2:d:Spam Bot", R"(Inserted2{d, "Spam Bot", "", ""})"},
        {"INSERTED2:b:Bob Smith:testbob", "none"},
        {"INSERTED2:g", "none"},
        {"INSERTED2:x:foo", "none"},
        {"INSERTED2:bb:a:b:c", "none"},
        {"INSERTED2::a", "none"},
        {"INSERTED2", "none"},
    });
    ExpectDecoded<Deleted2>({
        {"DELETED2:b:testbob:Work: Team", R"(Deleted2{b, "testbob", "Work: Team"})"},
        {"DELETED2:g:Friends", R"(Deleted2{g, "Friends", ""})"},
        {"DELETED2:p:testbob:not read", R"(Deleted2{p, "testbob", ""})"},
        {"DELETED2:d:a:b", R"(Deleted2{d, "a:b", ""})"},
        {"DELETED2:b:testbob", "none"},
        {"DELETED2:p", "none"},
        {"DELETED2:x:foo", "none"},
        {"DELETED2", "none"},
    });
}

TEST(ServerMessages, CommandWordIsTheTextBeforeTheFirstColon)
{
    EXPECT_EQ(CommandWord("IM_IN_ENC2:a:b"), "IM_IN_ENC2");
    EXPECT_EQ(CommandWord("UPDATED2"), "UPDATED2");
    EXPECT_EQ(CommandWord(":x"), "");
    EXPECT_EQ(CommandWord(""), "");
}

} // namespace
