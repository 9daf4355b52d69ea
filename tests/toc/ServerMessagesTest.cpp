// The decoders of the server messages, without a control: one payload in, the
// typed message out, or none. The payloads are the shared table's
// (MessageCases.h): valid messages, messages with a field missing, and number
// fields that are no numbers or do not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MessageCases.h"
#include "RecordingEvents.h"
#include "toc/ServerMessages.h"

using namespace toc::server;
using namespace testing_support;

namespace {

// clang-format off
std::string Q(std::string_view text) { return RecordingEvents::Q(text); }
std::string B(bool value) { return value ? "true" : "false"; }
std::string N(long value) { return std::to_string(value); }
std::string R(ListRecord record) { return std::string(1, static_cast<char>(record)); }

// Each message printed with its fields in their order, as the table writes it;
// a message in the list without its Print does not build.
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
// clang-format on

// What the decoder of the payload's command word makes of it, printed;
// "unrouted" when no message has that word.
std::string Decoded(std::string_view payload)
{
    std::string decoded = "unrouted";
    VisitByWord(CommandWord(payload), [&]<typename Message>() {
        const std::optional<Message> message = Decode<Message>(payload);
        decoded = message ? Print(*message) : "none";
    });
    return decoded;
}

void ExpectDecoded(const std::vector<MessageCase>& cases)
{
    for (const auto& c : cases) {
        if (c.Decoded) {
            EXPECT_EQ(Decoded(c.Payload), *c.Decoded) << "payload: " << Q(c.Payload);
        }
    }
}

TEST(ServerMessages, SignOnAndConfiguration)
{
    ExpectDecoded(SignOnAndConfigurationCases());
}
TEST(ServerMessages, Errors)
{
    ExpectDecoded(ErrorCases());
}
TEST(ServerMessages, InstantMessages)
{
    ExpectDecoded(InstantMessageCases());
}
TEST(ServerMessages, BuddyStatus)
{
    ExpectDecoded(BuddyStatusCases());
}
TEST(ServerMessages, ProfileWarningTypingAndAdministration)
{
    ExpectDecoded(ProfileWarningTypingAndAdministrationCases());
}
TEST(ServerMessages, Chat)
{
    ExpectDecoded(ChatCases());
}
TEST(ServerMessages, BuddyListChanges)
{
    ExpectDecoded(BuddyListChangeCases());
}

// A message added to the list comes with a payload that its decoder reads.
TEST(ServerMessages, EveryMessageHasACaseThatDecodes)
{
    const std::vector<MessageCase> cases = AllMessageCases();
    ForEachMessage([&]<typename Message>() {
        const bool decodes = std::ranges::any_of(cases, [](const MessageCase& c) {
            return CommandWord(c.Payload) == Message::kWord && c.Decoded && *c.Decoded != "none";
        });
        EXPECT_TRUE(decodes) << Message::kWord;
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
