#pragma once

// Internal to the toc library: not installed, and not for the programs
// that use it.
#ifndef ZEMTOCSOCK_INTERNAL
#error "an internal header of the toc library"
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The TOC2 server messages the control reads, one type per command word, each
// with its wire layout beside it. Internal to the library.
//
// A payload is the message's text: the command word, then fields separated
// by colons. Field 0 is the word; a layout's kParts says into how many parts
// the payload is cut, so that its last field keeps the rest of the text,
// colons included (0: cut at every colon). Decode gives the message, or none
// when a field it reads is missing or a number field is no number. Text
// fields are views into the payload: valid as long as it is.
namespace toc::server {

template <typename... Message>
struct MessageList {
};

// Every message the control reads, one entry per type, in the order their
// command words are compared. Each entry declares its type, defined below.
// The control's routes, the decoders, the message fuzzer and the decoder
// tests are all made from this list: a type that is not in it has no
// decoder, and a type in it without a decoder or an event does not build.
using Messages = MessageList<struct SignOn, struct Nick, struct Config2, struct Error, struct UpdateBuddy2,
                             struct BuddyCaps2, struct Bart2, struct ChatJoin, struct ChatUpdateBuddy, struct ChatInEnc,
                             struct ChatLeft, struct ImInEnc2, struct Inserted2, struct ChatInvite, struct Updated2,
                             struct Deleted2, struct GotoUrl, struct Eviled, struct AdminNickStatus,
                             struct AdminPasswdStatus, struct RvousPropose, struct ClientEvent2>;

template <typename Message, typename... Listed>
constexpr bool IsListed(MessageList<Listed...>)
{
    return (std::is_same_v<Message, Listed> || ...);
}

// A type with an entry in Messages: a message the control routes.
template <typename Message>
concept Routed = IsListed<Message>(Messages{});

// The message a payload holds, or none; only a routed type has a decoder.
template <Routed Message>
std::optional<Message> Decode(std::string_view payload);

// SIGN_ON:<protocol version...>. The control answers nothing to it.
struct SignOn {
    static constexpr std::string_view kWord = "SIGN_ON";
    static constexpr std::size_t kParts = 2;
    static constexpr std::size_t kVersion = 1;
    std::string_view Version; // empty when the message has none
};

template <>
std::optional<SignOn> Decode<SignOn>(std::string_view payload);

// NICK:<formatted screen name...>
struct Nick {
    static constexpr std::string_view kWord = "NICK";
    static constexpr std::size_t kParts = 2;
    static constexpr std::size_t kFormattedName = 1;
    std::string_view FormattedName;
};

// Nothing for a NICK without its field.
template <>
std::optional<Nick> Decode<Nick>(std::string_view payload);

// CONFIG2:<part of the configuration text...>. A configuration may come in
// several messages; the one whose part has the "done:" line ends it.
struct Config2 {
    static constexpr std::string_view kWord = "CONFIG2";
    static constexpr std::size_t kParts = 2;
    static constexpr std::size_t kText = 1;
    std::string_view Text; // empty when the message has none
};

template <>
std::optional<Config2> Decode<Config2>(std::string_view payload);

// ERROR:<code>[:<argument...>], and for 951 ERROR:951:<room>:<reason...>.
// Decoded into what the host is told: the code (for 989 with an unknown
// sub-code, the sub-code) and the text of the code's table entry.
struct Error {
    static constexpr std::string_view kWord = "ERROR";
    static constexpr std::size_t kParts = 3;
    static constexpr std::size_t kCode = 1;
    static constexpr std::size_t kArgument = 2;
    static constexpr std::size_t kChatParts = 4; // 951: could not join a chat
    static constexpr std::size_t kRoom = 2;
    static constexpr std::size_t kReason = 3;
    std::int16_t Code = 0;
    std::string Text;
};

template <>
std::optional<Error> Decode<Error>(std::string_view payload);

// UPDATE_BUDDY2:<buddy>:<online>:<warning level>:<online since>:<idle
// minutes>:<user class>:<not read...>
struct UpdateBuddy2 {
    static constexpr std::string_view kWord = "UPDATE_BUDDY2";
    static constexpr std::size_t kParts = 8;
    static constexpr std::size_t kBuddy = 1;
    static constexpr std::size_t kOnline = 2;
    static constexpr std::size_t kWarningLevel = 3;
    static constexpr std::size_t kOnlineTime = 4;
    static constexpr std::size_t kIdleTime = 5;
    static constexpr std::size_t kUserClass = 6;
    std::string_view Buddy;
    bool Online = false; // true unless "F"
    std::int16_t WarningLevel = 0;
    std::int32_t OnlineTime = 0;
    std::int32_t IdleTime = 0;
    std::string_view UserClass;
};

template <>
std::optional<UpdateBuddy2> Decode<UpdateBuddy2>(std::string_view payload);

// BUDDY_CAPS2:<user>:<capabilities...>
struct BuddyCaps2 {
    static constexpr std::string_view kWord = "BUDDY_CAPS2";
    static constexpr std::size_t kParts = 3;
    static constexpr std::size_t kUser = 1;
    static constexpr std::size_t kCapabilities = 2;
    std::string_view User;
    std::string_view Capabilities;
};

template <>
std::optional<BuddyCaps2> Decode<BuddyCaps2>(std::string_view payload);

// BART2:<user>:<buddy icon data...>
struct Bart2 {
    static constexpr std::string_view kWord = "BART2";
    static constexpr std::size_t kParts = 3;
    static constexpr std::size_t kUser = 1;
    static constexpr std::size_t kBart = 2;
    std::string_view User;
    std::string_view Bart;
};

template <>
std::optional<Bart2> Decode<Bart2>(std::string_view payload);

// CHAT_JOIN:<chat id>:<room name...>
struct ChatJoin {
    static constexpr std::string_view kWord = "CHAT_JOIN";
    static constexpr std::size_t kParts = 3;
    static constexpr std::size_t kChatID = 1;
    static constexpr std::size_t kRoomName = 2;
    std::int32_t ChatID = 0;
    std::string_view RoomName;
};

template <>
std::optional<ChatJoin> Decode<ChatJoin>(std::string_view payload);

// CHAT_UPDATE_BUDDY:<chat id>:<inside>:<user>:<user>:..., cut at every
// colon. With <inside> exactly "T" every user named came into the room;
// with anything else the first user named left it, and the others are not
// read.
struct ChatUpdateBuddy {
    static constexpr std::string_view kWord = "CHAT_UPDATE_BUDDY";
    static constexpr std::size_t kParts = 0;
    static constexpr std::size_t kChatID = 1;
    static constexpr std::size_t kInside = 2;
    static constexpr std::size_t kFirstUser = 3;
    std::int32_t ChatID = 0;
    bool Inside = false;
    std::vector<std::string_view> Users; // for users who left: exactly one
};

template <>
std::optional<ChatUpdateBuddy> Decode<ChatUpdateBuddy>(std::string_view payload);

// CHAT_IN_ENC:<chat id>:<sender>:<whisper>:<not read>:<language>:<text...>
struct ChatInEnc {
    static constexpr std::string_view kWord = "CHAT_IN_ENC";
    static constexpr std::size_t kParts = 7;
    static constexpr std::size_t kChatID = 1;
    static constexpr std::size_t kSender = 2;
    static constexpr std::size_t kText = 6;
    std::int32_t ChatID = 0;
    std::string_view Sender;
    std::string_view Text;
};

template <>
std::optional<ChatInEnc> Decode<ChatInEnc>(std::string_view payload);

// CHAT_LEFT:<chat id...>: the id is everything after the word's colon.
struct ChatLeft {
    static constexpr std::string_view kWord = "CHAT_LEFT";
    static constexpr std::size_t kParts = 2;
    static constexpr std::size_t kChatID = 1;
    std::int32_t ChatID = 0;
};

template <>
std::optional<ChatLeft> Decode<ChatLeft>(std::string_view payload);

// IM_IN_ENC2:<sender>:<auto response>:<not read>:<not read>:<user class>:
// <not read>:<not read>:<language>:<text...>
struct ImInEnc2 {
    static constexpr std::string_view kWord = "IM_IN_ENC2";
    static constexpr std::size_t kParts = 10;
    static constexpr std::size_t kSender = 1;
    static constexpr std::size_t kAutoResponse = 2;
    static constexpr std::size_t kUserClass = 5;
    static constexpr std::size_t kText = 9;
    std::string_view Sender;
    bool AutoResponse = false; // true unless "F"
    std::string_view UserClass;
    std::string_view Text;
};

template <>
std::optional<ImInEnc2> Decode<ImInEnc2>(std::string_view payload);

// The record types of the stored buddy list, as INSERTED2 and DELETED2 name
// them in their field 1 (and CONFIG2 in its line prefixes).
enum class ListRecord : char {
    Buddy = 'b',
    Group = 'g',
    Permit = 'p', // an entry of the private (permit) list
    Deny = 'd',   // a blocked user
};

// INSERTED2:b:<alias>:<buddy>:<group...>, or INSERTED2:<g|p|d>:<name...>
struct Inserted2 {
    static constexpr std::string_view kWord = "INSERTED2";
    static constexpr std::size_t kRecord = 1;
    static constexpr std::size_t kBuddyParts = 5;
    static constexpr std::size_t kAlias = 2;
    static constexpr std::size_t kBuddy = 3;
    static constexpr std::size_t kGroup = 4;
    static constexpr std::size_t kNameParts = 3;
    static constexpr std::size_t kName = 2;
    ListRecord Record = ListRecord::Buddy;
    std::string_view Name;  // the buddy, group, permitted or blocked user
    std::string_view Alias; // a buddy's only
    std::string_view Group; // a buddy's only
};

template <>
std::optional<Inserted2> Decode<Inserted2>(std::string_view payload);

// CHAT_INVITE:<room name>:<chat id>:<from user>:<invitation...>
struct ChatInvite {
    static constexpr std::string_view kWord = "CHAT_INVITE";
    static constexpr std::size_t kParts = 5;
    static constexpr std::size_t kRoomName = 1;
    static constexpr std::size_t kChatID = 2;
    static constexpr std::size_t kFromUser = 3;
    static constexpr std::size_t kMessage = 4;
    std::string_view RoomName;
    std::int32_t ChatID = 0;
    std::string_view FromUser;
    std::string_view Message;
};

template <>
std::optional<ChatInvite> Decode<ChatInvite>(std::string_view payload);

// UPDATED2:...: no field is read, and nothing comes of it.
struct Updated2 {
    static constexpr std::string_view kWord = "UPDATED2";
};

template <>
std::optional<Updated2> Decode<Updated2>(std::string_view payload);

// DELETED2:b:<buddy>:<group...>, DELETED2:p:<name>:<not read...>, or
// DELETED2:<g|d>:<name...>
struct Deleted2 {
    static constexpr std::string_view kWord = "DELETED2";
    static constexpr std::size_t kRecord = 1;
    static constexpr std::size_t kBuddyParts = 4; // b and p
    static constexpr std::size_t kBuddy = 2;
    static constexpr std::size_t kGroup = 3;
    static constexpr std::size_t kNameParts = 3; // g and d
    static constexpr std::size_t kName = 2;
    ListRecord Record = ListRecord::Buddy;
    std::string_view Name;  // the buddy, group, permitted or blocked user
    std::string_view Group; // a buddy's only
};

template <>
std::optional<Deleted2> Decode<Deleted2>(std::string_view payload);

// GOTO_URL:<window name, not read>:<url...>
struct GotoUrl {
    static constexpr std::string_view kWord = "GOTO_URL";
    static constexpr std::size_t kParts = 3;
    static constexpr std::size_t kUrl = 2;
    std::string_view Url;
};

template <>
std::optional<GotoUrl> Decode<GotoUrl>(std::string_view payload);

// EVILED:<new warning level>:<who warned...>, empty when anonymous.
struct Eviled {
    static constexpr std::string_view kWord = "EVILED";
    static constexpr std::size_t kParts = 3;
    static constexpr std::size_t kWarningLevel = 1;
    static constexpr std::size_t kFromUser = 2;
    std::int16_t WarningLevel = 0;
    std::string_view FromUser;
};

template <>
std::optional<Eviled> Decode<Eviled>(std::string_view payload);

// ADMIN_NICK_STATUS:...: the status is not read.
struct AdminNickStatus {
    static constexpr std::string_view kWord = "ADMIN_NICK_STATUS";
};

template <>
std::optional<AdminNickStatus> Decode<AdminNickStatus>(std::string_view payload);

// ADMIN_PASSWD_STATUS:...: the status is not read.
struct AdminPasswdStatus {
    static constexpr std::string_view kWord = "ADMIN_PASSWD_STATUS";
};

template <>
std::optional<AdminPasswdStatus> Decode<AdminPasswdStatus>(std::string_view payload);

// RVOUS_PROPOSE:<user>:<uuid>:<cookie>:<not read>:<rendezvous ip>:
// <proposer ip>:<verified ip>:<port>:<not read>:..., cut at every colon.
struct RvousPropose {
    static constexpr std::string_view kWord = "RVOUS_PROPOSE";
    static constexpr std::size_t kParts = 0;
    static constexpr std::size_t kUser = 1;
    static constexpr std::size_t kUUID = 2;
    static constexpr std::size_t kCookie = 3;
    static constexpr std::size_t kRendezvousIP = 5;
    static constexpr std::size_t kProposerIP = 6;
    static constexpr std::size_t kVerifiedIP = 7;
    static constexpr std::size_t kPort = 8;
    std::string_view User;
    std::string_view UUID;
    std::string_view Cookie;
    std::string_view RendezvousIP;
    std::string_view ProposerIP;
    std::string_view VerifiedIP;
    std::int32_t Port = 0;
};

template <>
std::optional<RvousPropose> Decode<RvousPropose>(std::string_view payload);

// CLIENT_EVENT2:<user>:<typing status...>
struct ClientEvent2 {
    static constexpr std::string_view kWord = "CLIENT_EVENT2";
    static constexpr std::size_t kParts = 3;
    static constexpr std::size_t kUser = 1;
    static constexpr std::size_t kTypingStatus = 2;
    std::string_view User;
    std::int16_t TypingStatus = 0;
};

template <>
std::optional<ClientEvent2> Decode<ClientEvent2>(std::string_view payload);

// The command word of a payload: the text before its first colon.
constexpr std::string_view CommandWord(std::string_view payload)
{
    return payload.substr(0, payload.find(':'));
}

// No two messages share a command word, so every word has one route.
static_assert([]<typename... Message>(MessageList<Message...>) {
    std::array words{Message::kWord...};
    std::ranges::sort(words);
    return std::ranges::adjacent_find(words) == words.end();
}(Messages{}));

// Calls visit.template operator()<Message>() for the first message in
// Messages whose command word is `word`; false when no message has it.
template <typename Visit>
constexpr bool VisitByWord(std::string_view word, Visit&& visit)
{
    return [&]<typename... Message>(MessageList<Message...>) {
        return ((word == Message::kWord && (visit.template operator()<Message>(), true)) || ...);
    }(Messages{});
}

// Calls visit.template operator()<Message>() for each message in Messages,
// in order.
template <typename Visit>
constexpr void ForEachMessage(Visit&& visit)
{
    [&]<typename... Message>(MessageList<Message...>) { (visit.template operator()<Message>(), ...); }(Messages{});
}

} // namespace toc::server
