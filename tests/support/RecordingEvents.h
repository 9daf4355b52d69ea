/*
 * Turns each callback of the control's event interface into one text line "Name(arg, ...)" and
 * appends it to Lines. Strings are quoted through Printable, integers appear in decimal, flags as
 * true or false and string lists in brackets. Every override funnels into Add, which builds the
 * line, stores it and only then runs AfterEvent. A test can therefore compare Lines against a
 * table of expected strings built with the public Q helper.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Flap.h"
#include <zemtocsock/ZemTOCSockEvents.h>

namespace testing_support {

// Records every event of the control as one readable line, such as
//   InstantMessage("Test Alice", "Hi", true, " U ")
// so tables can compare what happened and failures print plainly.
// IncomingPacket is recorded only when asked for (it comes with every frame).
// AfterEvent, if set, runs after each recorded event with its line: tests use
// it to call the control back from inside an event.
class RecordingEvents : public toc::ZemTOCSockEvents {
public:
    // One entry per recorded event, in the order the control raised them; fixtures clear it to
    // forget what came before.
    std::vector<std::string> Lines;
    // Off by default, so a test comparing Lines does not have to expect a packet line in front of
    // every other event.
    bool RecordIncomingPackets = false;
    // Receives the finished line, such as "LeftChat(7)"; it may call into the control while the
    // event is still being delivered.
    std::function<void(const std::string&)> AfterEvent;

    void JoinedChat(std::string& strChatName, std::int32_t& lngChatID) override
    {
        // The ID follows the name here, while ChatMessage puts the ID first: each line keeps its
        // own callback's argument order.
        Add("JoinedChat", {Q(strChatName), N(lngChatID)});
    }
    void ChatMessage(std::int32_t& lngChatID, std::string& strUserName, std::string& strMessage) override
    {
        Add("ChatMessage", {N(lngChatID), Q(strUserName), Q(strMessage)});
    }
    void ChatInvite(std::string& strChatName, std::int32_t& lngChatID, std::string& strFromUser,
                    std::string& strInviteMessage) override
    {
        Add("ChatInvite", {Q(strChatName), N(lngChatID), Q(strFromUser), Q(strInviteMessage)});
    }
    void LeftChat(std::int32_t& lngChatID) override { Add("LeftChat", {N(lngChatID)}); }
    void ChatUserUpdate(std::string_view strUserName, bool blnInside, std::int32_t lngChatID) override
    {
        Add("ChatUserUpdate", {Q(strUserName), B(blnInside), N(lngChatID)});
    }
    // The 16-bit warning level and the 32-bit times all widen into N's long long, so a negative
    // value keeps its sign in the line.
    void BuddyUpdate(std::string_view strBuddy, bool blnOnline, std::int16_t intWarningLevel,
                     std::int32_t lngOnlineTime, std::int32_t lngIdleTime, std::string_view strUserClass) override
    {
        Add("BuddyUpdate",
            {Q(strBuddy), B(blnOnline), N(intWarningLevel), N(lngOnlineTime), N(lngIdleTime), Q(strUserClass)});
    }
    void BuddyInGroup(std::string& strGroup, std::string& strBuddy) override
    {
        Add("BuddyInGroup", {Q(strGroup), Q(strBuddy)});
    }
    void BuddyCapabilities(std::string_view strUserName, std::string_view strCaps) override
    {
        Add("BuddyCapabilities", {Q(strUserName), Q(strCaps)});
    }
    void BuddyBart(std::string_view strUserName, std::string_view strBart) override
    {
        Add("BuddyBart", {Q(strUserName), Q(strBart)});
    }
    void BuddyAdded(std::string& strGroup, std::string& strBuddy, std::string& strAlias) override
    {
        Add("BuddyAdded", {Q(strGroup), Q(strBuddy), Q(strAlias)});
    }
    void GroupAdded(std::string& strGroup) override { Add("GroupAdded", {Q(strGroup)}); }
    void PrivateBuddyAdded(std::string& strBuddy) override { Add("PrivateBuddyAdded", {Q(strBuddy)}); }
    void BuddyBlocked(std::string& strBuddy) override { Add("BuddyBlocked", {Q(strBuddy)}); }
    void BuddyRemoved(std::string& strGroup, std::string& strBuddy) override
    {
        Add("BuddyRemoved", {Q(strGroup), Q(strBuddy)});
    }
    void GroupRemoved(std::string& strGroup) override { Add("GroupRemoved", {Q(strGroup)}); }
    void PrivateBuddyRemoved(std::string& strBuddy) override { Add("PrivateBuddyRemoved", {Q(strBuddy)}); }
    void BuddyUnblocked(std::string& strBuddy) override { Add("BuddyUnblocked", {Q(strBuddy)}); }
    void LoggedIn(std::string_view strUserName, toc::StringList& BuddyList, toc::StringList& BlockList,
                  toc::StringList& PrivateList, toc::StringList& MiscData, std::string_view strPreferences,
                  std::int16_t PrivacyMode) override
    {
        // Each of the four lists becomes a bracketed list, so a sign-on with nothing stored reads
        // LoggedIn("testalice", [], [], [], [], "", 1) for those values.
        Add("LoggedIn", {Q(strUserName), L(BuddyList), L(BlockList), L(PrivateList), L(MiscData), Q(strPreferences),
                         N(PrivacyMode)});
    }
    void LoggedOut(std::string_view strUserName) override { Add("LoggedOut", {Q(strUserName)}); }
    void ScreennameFormat(std::string_view strFormattedSN) override { Add("ScreennameFormat", {Q(strFormattedSN)}); }
    void InstantMessage(std::string& strUserName, std::string& strMessage, bool& blnAutoResponse,
                        std::string& strUserClass) override
    {
        Add("InstantMessage", {Q(strUserName), Q(strMessage), B(blnAutoResponse), Q(strUserClass)});
    }
    void UserProfile(std::string& strURL) override { Add("UserProfile", {Q(strURL)}); }
    void Error(std::int16_t& intErrorCode, std::string& strError) override
    {
        Add("Error", {N(intErrorCode), Q(strError)});
    }
    void Warned(std::string& intWarningLevel, std::string& strFromUser) override
    {
        // The warning level arrives as text here, so it is quoted like a string rather than
        // printed as a number.
        Add("Warned", {Q(intWarningLevel), Q(strFromUser)});
    }
    void TypingStatus(std::string& strUserName, std::int16_t& intTypingStatus) override
    {
        Add("TypingStatus", {Q(strUserName), N(intTypingStatus)});
    }
    void WinsockError(std::string& strError) override { Add("WinsockError", {Q(strError)}); }
    void RendevousRequest(std::string& strUserName, std::string& strUUID, std::string& strCookie,
                          std::string& strRendevousIP, std::string& strProposerIP, std::string& strVerifiedIP,
                          std::int32_t& lngPort) override
    {
        Add("RendevousRequest", {Q(strUserName), Q(strUUID), Q(strCookie), Q(strRendevousIP), Q(strProposerIP),
                                 Q(strVerifiedIP), N(lngPort)});
    }
    void IncomingPacket(std::string_view strPacket) override
    {
        if (RecordIncomingPackets)
            Add("IncomingPacket", {Q(strPacket)});
    }
    // With no arguments Add yields the line "PasswordChanged()".
    void PasswordChanged() override { Add("PasswordChanged", {}); }
    void ScreenNameFormatted(std::string_view strFormattedSN) override
    {
        Add("ScreenNameFormatted", {Q(strFormattedSN)});
    }

    // Public so tests can build expected lines the same way. Printable turns bytes outside
    // printable ASCII into \xNN and doubles backslashes, so a NUL shows as \x00 and a string of a,
    // one backslash and b appears as "a\\b". A double quote inside is kept as it is.
    static std::string Q(std::string_view s) { return "\"" + Printable(s) + "\""; }

private:
    // Takes long long so every integer width the callbacks use prints through one std::to_string
    // overload.
    static std::string N(long long v) { return std::to_string(v); }
    static std::string B(bool b) { return b ? "true" : "false"; }
    // Joins the quoted items with ", ": a list holding x and y gives ["x", "y"], and an empty list
    // gives [].
    static std::string L(const toc::StringList& list)
    {
        std::string out = "[";
        for (std::size_t i = 0; i < list.size(); ++i)
            out += (i ? ", " : "") + Q(list[i]);
        return out + "]";
    }
    void Add(const char* name, std::initializer_list<std::string> args)
    {
        std::string line = name;
        line += '(';
        // The separator goes before every argument but the first: Add("LeftChat", {"7"}) gives
        // LeftChat(7), and two arguments give Name(a, b).
        bool first = true;
        for (const auto& a : args) {
            line += (first ? "" : ", ") + a;
            first = false;
        }
        line += ')';
        Lines.push_back(line);
        // Runs after the push, so the callback already finds this line in Lines; any event it
        // causes the control to raise is appended after it.
        if (AfterEvent)
            AfterEvent(line);
    }
};

} // namespace testing_support
