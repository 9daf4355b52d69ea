#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "toc/Encoding.h"
#include <zemtocsock/ZemTOCSock.h>

// The control's command methods, each listed once: how to call it with given
// arguments, and the line a server must read from what it sends.
namespace testing_support {

// How one string parameter of a method reaches the line.
enum class TextUse {
    Kept,       // as given
    Trimmed,    // leading and trailing blanks removed
    Normalized, // a screen name: A-Z lowered, every blank removed
    RoomLookup, // a chat room name, read only to find the id when the id is 0; never sent
};

// What a method's one number parameter is.
enum class NumberUse {
    None,
    ChatId,      // any 32-bit id; 0 looks the room up by name
    Exchange,    // a 16-bit chat exchange
    IdleMinutes, // minutes; sent as seconds, so beyond +-35791394 it overflows and is refused
    PrivacyMode, // a 16-bit mode, sent without quotes
};

// Arguments for any of the methods: each reads the ones it takes, its
// string parameters from Texts in the order it declares them.
struct CommandArguments {
    std::array<std::string, 3> Texts;
    std::int32_t Number = 0;
    bool Flag = false;
};

struct ClientCommand {
    std::string_view Method;
    std::string_view Word;
    std::vector<TextUse> Texts; // one per string parameter, in order
    NumberUse Number = NumberUse::None;
    bool TakesFlag = false;
    // Calls the method on the control with the arguments.
    void (*Call)(toc::ZemTOCSock& control, const CommandArguments& a) = nullptr;
    // The arguments after the word, as the server must read them.
    std::vector<Argument> (*Arguments)(const CommandArguments& a) = nullptr;

    // The whole line as the server must read it, when the call sent one.
    CommandLine Expected(const CommandArguments& a) const { return {std::string(Word), Arguments(a)}; }
    // True when some string parameter goes out on the line.
    bool SendsText() const
    {
        for (const TextUse use : Texts)
            if (use != TextUse::RoomLookup)
                return true;
        return false;
    }
};

namespace catalogue_detail {

inline Argument Quoted(std::string text)
{
    return {std::move(text), true};
}
inline Argument Quoted(std::string_view text)
{
    return {std::string(text), true};
}
inline Argument Bare(std::string text)
{
    return {std::move(text), false};
}
inline Argument Id(const CommandArguments& a)
{
    return Quoted(std::to_string(a.Number));
}
inline Argument Name(const std::string& name)
{
    return Quoted(toc::NormalizeName(name));
}
inline std::int16_t Small(const CommandArguments& a)
{
    return static_cast<std::int16_t>(a.Number);
}

} // namespace catalogue_detail

// Every command method of the control, once, in a fixed order.
inline const std::vector<ClientCommand>& ClientCommands()
{
    using namespace catalogue_detail;
    using toc::ZemTOCSock;
    using A = const CommandArguments&;
    using U = TextUse;
    // clang-format off
    static const std::vector<ClientCommand> commands = {
        {"JoinChat", "toc_chat_join", {U::Trimmed}, NumberUse::Exchange, false,
         [](ZemTOCSock& c, A a) { c.JoinChat(a.Texts[0], Small(a)); },
         [](A a) { return std::vector{Quoted(std::to_string(Small(a))), Quoted(toc::TrimBlanks(a.Texts[0]))}; }},
        {"LeaveChat", "toc_chat_leave", {U::RoomLookup}, NumberUse::ChatId, false,
         [](ZemTOCSock& c, A a) { c.LeaveChat(a.Texts[0], a.Number); },
         [](A a) { return std::vector{Id(a)}; }},
        {"SendChat", "toc_chat_send", {U::RoomLookup, U::Kept}, NumberUse::ChatId, false,
         [](ZemTOCSock& c, A a) { c.SendChat(a.Texts[0], a.Texts[1], a.Number); },
         [](A a) { return std::vector{Id(a), Quoted(a.Texts[1])}; }},
        {"GetProfile", "toc_get_info", {U::Normalized}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.GetProfile(a.Texts[0]); },
         [](A a) { return std::vector{Name(a.Texts[0])}; }},
        {"SendIM", "toc_send_im", {U::Normalized, U::Kept}, NumberUse::None, true,
         [](ZemTOCSock& c, A a) { c.SendIM(a.Texts[0], a.Texts[1], a.Flag); },
         [](A a) {
             std::vector arguments{Name(a.Texts[0]), Quoted(a.Texts[1])};
             if (a.Flag)
                 arguments.push_back(Bare("auto"));
             return arguments;
         }},
        {"ChangePassword", "toc_change_passwd", {U::Kept, U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.ChangePassword(a.Texts[0], a.Texts[1]); },
         [](A a) { return std::vector{Quoted(a.Texts[0]), Quoted(a.Texts[1])}; }},
        {"FormatUserName", "toc_format_nickname", {U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.FormatUserName(a.Texts[0]); },
         [](A a) { return std::vector{Quoted(a.Texts[0])}; }},
        {"SetAwayMessage", "toc_set_away", {U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.SetAwayMessage(a.Texts[0]); },
         [](A a) { return std::vector{Quoted(a.Texts[0])}; }},
        {"SetProfile", "toc_set_info", {U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.SetProfile(a.Texts[0]); },
         [](A a) { return std::vector{Quoted(a.Texts[0])}; }},
        {"GetStatus", "toc_get_status", {U::Normalized}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.GetStatus(a.Texts[0]); },
         [](A a) { return std::vector{Name(a.Texts[0])}; }},
        {"SetIdleTime", "toc_set_idle", {}, NumberUse::IdleMinutes, false,
         [](ZemTOCSock& c, A a) { c.SetIdleTime(a.Number); },
         [](A a) { return std::vector{Quoted(std::to_string(std::int64_t{a.Number} * 60))}; }},
        {"AcceptChatInvite", "toc_chat_accept", {}, NumberUse::ChatId, false,
         [](ZemTOCSock& c, A a) { c.AcceptChatInvite(a.Number); },
         [](A a) { return std::vector{Id(a)}; }},
        {"InviteUsers", "toc_chat_invite", {U::RoomLookup, U::Kept, U::Normalized}, NumberUse::ChatId, false,
         [](ZemTOCSock& c, A a) { c.InviteUsers(a.Texts[0], a.Texts[1], a.Texts[2], a.Number); },
         [](A a) { return std::vector{Id(a), Quoted(a.Texts[1]), Name(a.Texts[2])}; }},
        {"WarnUser", "toc_evil", {U::Normalized}, NumberUse::None, true,
         [](ZemTOCSock& c, A a) { c.WarnUser(a.Texts[0], a.Flag); },
         [](A a) { return std::vector{Name(a.Texts[0]), Quoted(std::string(a.Flag ? "anon" : "norm"))}; }},
        // The group and the buddy travel together as one small configuration text.
        {"AddBuddy", "toc2_new_buddies", {U::Kept, U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.AddBuddy(a.Texts[0], a.Texts[1]); },
         [](A a) { return std::vector{Quoted("g:" + a.Texts[0] + "\nb:" + a.Texts[1] + "\n")}; }},
        // The buddy first, then its group.
        {"RemoveBuddy", "toc2_remove_buddy", {U::Kept, U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.RemoveBuddy(a.Texts[0], a.Texts[1]); },
         [](A a) { return std::vector{Quoted(a.Texts[1]), Quoted(a.Texts[0])}; }},
        {"AddGroup", "toc2_new_group", {U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.AddGroup(a.Texts[0]); },
         [](A a) { return std::vector{Quoted(a.Texts[0])}; }},
        {"RemoveGroup", "toc2_del_group", {U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.RemoveGroup(a.Texts[0]); },
         [](A a) { return std::vector{Quoted(a.Texts[0])}; }},
        {"BlockUser", "toc2_add_deny", {U::Normalized}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.BlockUser(a.Texts[0]); },
         [](A a) { return std::vector{Name(a.Texts[0])}; }},
        {"UnblockUser", "toc2_remove_deny", {U::Normalized}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.UnblockUser(a.Texts[0]); },
         [](A a) { return std::vector{Name(a.Texts[0])}; }},
        {"AddPrivateUser", "toc2_add_permit", {U::Normalized}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.AddPrivateUser(a.Texts[0]); },
         [](A a) { return std::vector{Name(a.Texts[0])}; }},
        {"RemovePrivateUser", "toc2_remove_permit", {U::Normalized}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.RemovePrivateUser(a.Texts[0]); },
         [](A a) { return std::vector{Name(a.Texts[0])}; }},
        // TOC2 servers know the mode command only by its TOC2 name.
        {"SetPrivacy", "toc2_set_pdmode", {}, NumberUse::PrivacyMode, false,
         [](ZemTOCSock& c, A a) { c.SetPrivacy(Small(a)); },
         [](A a) { return std::vector{Bare(std::to_string(Small(a)))}; }},
        {"SetCapability", "toc_set_caps", {U::Kept}, NumberUse::None, false,
         [](ZemTOCSock& c, A a) { c.SetCapability(a.Texts[0]); },
         [](A a) { return std::vector{Quoted(a.Texts[0])}; }},
    };
    // clang-format on
    return commands;
}

// The entry for a method, by its name; throws std::out_of_range for a name
// that is not one.
inline const ClientCommand& ClientCommandNamed(std::string_view method)
{
    for (const auto& command : ClientCommands())
        if (command.Method == method)
            return command;
    throw std::out_of_range("no command method " + std::string(method));
}

} // namespace testing_support
