#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toc {

// An ordered list of strings; the protocol's lists are numbered from 1, here
// the first entry is element 0.
using StringList = std::vector<std::string>;

// The thirty events of ZemTOCSock, declared in their fixed order: a host
// binds by position, so the order below never changes (the number in each
// comment is the position). Every handler does nothing unless overridden.
//
// Passing modes: a parameter passed by value arrives as std::string_view or
// a plain scalar and is valid for the duration of the call; a parameter passed
// by reference arrives as a non-const reference to the control's own
// temporary, which the handler may change and the control never reads again.
// Integer is std::int16_t, Long std::int32_t, Boolean bool, Collection
// StringList.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class ZemTOCSockEvents {
public:
    virtual ~ZemTOCSockEvents() = default;

    /*  1 */ virtual void JoinedChat(std::string& strChatName, std::int32_t& lngChatID) {}
    /*  2 */ virtual void ChatMessage(std::int32_t& lngChatID, std::string& strUserName, std::string& strMessage) {}
    /*  3 */ virtual void ChatInvite(std::string& strChatName, std::int32_t& lngChatID, std::string& strFromUser,
                                    std::string& strInviteMessage) {}
    /*  4 */ virtual void LeftChat(std::int32_t& lngChatID) {}
    /*  5 */ virtual void ChatUserUpdate(std::string_view strUserName, bool blnInside, std::int32_t lngChatID) {}
    /*  6 */ virtual void BuddyUpdate(std::string_view strBuddy, bool blnOnline, std::int16_t intWarningLevel,
                                     std::int32_t lngOnlineTime, std::int32_t lngIdleTime,
                                     std::string_view strUserClass) {}
    /*  7 */ virtual void BuddyInGroup(std::string& strGroup, std::string& strBuddy) {}
    /*  8 */ virtual void BuddyCapabilities(std::string_view strUserName, std::string_view strCaps) {}
    /*  9 */ virtual void BuddyBart(std::string_view strUserName, std::string_view strBart) {}
    /* 10 */ virtual void BuddyAdded(std::string& strGroup, std::string& strBuddy, std::string& strAlias) {}
    /* 11 */ virtual void GroupAdded(std::string& strGroup) {}
    /* 12 */ virtual void PrivateBuddyAdded(std::string& strBuddy) {}
    /* 13 */ virtual void BuddyBlocked(std::string& strBuddy) {}
    /* 14 */ virtual void BuddyRemoved(std::string& strGroup, std::string& strBuddy) {}
    /* 15 */ virtual void GroupRemoved(std::string& strGroup) {}
    /* 16 */ virtual void PrivateBuddyRemoved(std::string& strBuddy) {}
    /* 17 */ virtual void BuddyUnblocked(std::string& strBuddy) {}
    /* 18 */ virtual void LoggedIn(std::string_view strUserName, StringList& BuddyList, StringList& BlockList,
                                  StringList& PrivateList, StringList& MiscData, std::string_view strPreferences,
                                  std::int16_t PrivacyMode) {}
    /* 19 */ virtual void LoggedOut(std::string_view strUserName) {}
    /* 20 */ virtual void ScreennameFormat(std::string_view strFormattedSN) {}
    /* 21 */ virtual void InstantMessage(std::string& strUserName, std::string& strMessage, bool& blnAutoResponse,
                                        std::string& strUserClass) {}
    /* 22 */ virtual void UserProfile(std::string& strURL) {}
    /* 23 */ virtual void Error(std::int16_t& intErrorCode, std::string& strError) {}
    /* 24 */ virtual void Warned(std::string& intWarningLevel, std::string& strFromUser) {}
    /* 25 */ virtual void TypingStatus(std::string& strUserName, std::int16_t& intTypingStatus) {}
    /* 26 */ virtual void WinsockError(std::string& strError) {}
    /* 27 */ virtual void RendevousRequest(std::string& strUserName, std::string& strUUID, std::string& strCookie,
                                          std::string& strRendevousIP, std::string& strProposerIP,
                                          std::string& strVerifiedIP, std::int32_t& lngPort) {}
    /* 28 */ virtual void IncomingPacket(std::string_view strPacket) {}
    /* 29 */ virtual void PasswordChanged() {}
    /* 30 */ virtual void ScreenNameFormatted(std::string_view strFormattedSN) {}
};

#pragma GCC diagnostic pop

} // namespace toc
