/// @file
/// The events of the TOC2 control: the interface a host implements to hear
/// what the server sends, and StringList, the list type some of them carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toc {

/// An ordered list of strings; the protocol's lists are numbered from 1, here
/// the first entry is element 0.
using StringList = std::vector<std::string>;

/// The thirty events of ZemTOCSock, declared in their fixed order: a host
/// binds by position, so the order below never changes (the number in each
/// comment is the position). Every handler does nothing unless overridden.
///
/// A host derives from this class, overrides the events it wants and hands
/// the object to ZemTOCSock::SetEvents. Each event's description says which
/// server message raises it; a message that does not decode (too few
/// fields, a number that is not one) is dropped and raises nothing but
/// IncomingPacket. Within one frame IncomingPacket always comes first, then
/// at most one event of the message, except that a `CHAT_UPDATE_BUDDY` may
/// raise several ChatUserUpdate events.
///
/// Events are raised synchronously, on the owner's thread, inside the
/// control's handling of a frame or of a call. A handler may call any method
/// of the control, which acts at once (a command is sent before the control
/// has finished with the current frame). A handler of a frame's event that
/// throws ends the handling of that frame only: the frames after it are still
/// read.
///
/// Passing modes: a parameter passed by value arrives as std::string_view or
/// a plain scalar and is valid for the duration of the call; a parameter passed
/// by reference arrives as a non-const reference to the control's own
/// temporary, which the handler may change and the control never reads again.
/// Integer is std::int16_t, Long std::int32_t, Boolean bool, Collection
/// StringList.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class ZemTOCSockEvents {
public:
    /// Nothing to release: the control never owns its events object.
    virtual ~ZemTOCSockEvents() = default;

    // The events in their fixed order, each numbered with its position.
    // clang-format off
    /// Position 1: the user is in a chat room. Raised by `CHAT_JOIN:<id>:<room>`,
    /// after the room is registered (if one of the three positions is free,
    /// see ZemTOCSock::GetChatName) and ZemTOCSock::LastChatID is set to its id.
    /// @param strChatName The room's name as the server gave it, colons included.
    /// @param lngChatID The server's id of the room.
    /*  1 */ virtual void JoinedChat(std::string& strChatName, std::int32_t& lngChatID) {}
    /// Position 2: a message was said in a chat room the user is in. Raised by
    /// `CHAT_IN_ENC:<id>:<sender>:<flag>:<flag>:<language>:<text>`; the server
    /// echoes the user's own ZemTOCSock::SendChat this way too.
    /// @param lngChatID The room's id.
    /// @param strUserName Who said it, as the server wrote the name.
    /// @param strMessage The text, HTML and colons included, as sent.
    /*  2 */ virtual void ChatMessage(std::int32_t& lngChatID, std::string& strUserName, std::string& strMessage) {}
    /// Position 3: someone invites the user into a chat room. Raised by
    /// `CHAT_INVITE:<room>:<id>:<from>:<text>`; the registry is not touched.
    /// Accept with ZemTOCSock::AcceptChatInvite.
    /// @param strChatName The room's name.
    /// @param lngChatID The room's id, to pass to ZemTOCSock::AcceptChatInvite.
    /// @param strFromUser Who invites.
    /// @param strInviteMessage The invitation's text, colons included.
    /*  3 */ virtual void ChatInvite(std::string& strChatName, std::int32_t& lngChatID, std::string& strFromUser,
                                    std::string& strInviteMessage) {}
    /// Position 4: the user has left a chat room. Raised by `CHAT_LEFT:<id>`,
    /// after the first registered room with that id is freed; raised for an id
    /// that was not registered too. ZemTOCSock::LastChatID is not changed.
    /// @param lngChatID The room's id.
    /*  4 */ virtual void LeftChat(std::int32_t& lngChatID) {}
    /// Position 5: users came into or went out of a chat room. Raised by
    /// `CHAT_UPDATE_BUDDY:<id>:<flag>:<name>:<name>...`: with the flag `T`
    /// once per listed name, in the message's order; with any other flag once,
    /// for the first name.
    /// @param strUserName The user who came or went.
    /// @param blnInside True when the user came in (flag `T`), false when gone.
    /// @param lngChatID The room's id.
    /*  5 */ virtual void ChatUserUpdate(std::string_view strUserName, bool blnInside, std::int32_t lngChatID) {}
    /// Position 6: a buddy's status. Raised by
    /// `UPDATE_BUDDY2:<name>:<online>:<warning>:<signed on since>:<idle>:<class>:...`,
    /// which the server sends when a watched buddy arrives, leaves or changes,
    /// and in answer to ZemTOCSock::GetStatus.
    /// @param strBuddy The buddy's name as the server wrote it.
    /// @param blnOnline False when the online field is exactly `F`, true otherwise.
    /// @param intWarningLevel The buddy's warning level, in percent.
    /// @param lngOnlineTime When the buddy signed on, in seconds since 1970 (0 when offline).
    /// @param lngIdleTime How long the buddy has been idle, in minutes.
    /// @param strUserClass The three-character user class (` U `, ` O `; a
    ///        final `U` in the third place means away).
    /*  6 */ virtual void BuddyUpdate(std::string_view strBuddy, bool blnOnline, std::int16_t intWarningLevel,
                                     std::int32_t lngOnlineTime, std::int32_t lngIdleTime,
                                     std::string_view strUserClass) {}
    /// Position 7: declared for its place in the order; no server message raises it.
    /// @param strGroup A group's name.
    /// @param strBuddy A buddy's name.
    /*  7 */ virtual void BuddyInGroup(std::string& strGroup, std::string& strBuddy) {}
    /// Position 8: what a user's client can do. Raised by
    /// `BUDDY_CAPS2:<name>:<capabilities>`, which follows a buddy's arrival.
    /// @param strUserName The user.
    /// @param strCaps The capability UUIDs, as the server lists them, colons included.
    /*  8 */ virtual void BuddyCapabilities(std::string_view strUserName, std::string_view strCaps) {}
    /// Position 9: a user's buddy icon and similar items. Raised by `BART2:<name>:<data>`.
    /// @param strUserName The user.
    /// @param strBart The BART data, as sent.
    /*  9 */ virtual void BuddyBart(std::string_view strUserName, std::string_view strBart) {}
    /// Position 10: a buddy was added to the stored buddy list by another session
    /// of the account. Raised by `INSERTED2:b:<alias>:<name>:<group>`.
    /// @param strGroup The group the buddy is in, colons included.
    /// @param strBuddy The buddy's name.
    /// @param strAlias The buddy's alias, empty when none.
    /* 10 */ virtual void BuddyAdded(std::string& strGroup, std::string& strBuddy, std::string& strAlias) {}
    /// Position 11: a group was added to the stored buddy list. Raised by
    /// `INSERTED2:g:<group>`; the root group has an empty name, and servers
    /// repeat a group's line whenever a buddy is added to or removed from it.
    /// @param strGroup The group's name.
    /* 11 */ virtual void GroupAdded(std::string& strGroup) {}
    /// Position 12: a user was added to the permit list. Raised by `INSERTED2:p:<name>`.
    /// @param strBuddy The user's name.
    /* 12 */ virtual void PrivateBuddyAdded(std::string& strBuddy) {}
    /// Position 13: a user was added to the deny list. Raised by `INSERTED2:d:<name>`.
    /// @param strBuddy The user's name.
    /* 13 */ virtual void BuddyBlocked(std::string& strBuddy) {}
    /// Position 14: a buddy was removed from the stored buddy list. Raised by
    /// `DELETED2:b:<name>:<group>`.
    /// @param strGroup The group the buddy was in, colons included.
    /// @param strBuddy The buddy's name.
    /* 14 */ virtual void BuddyRemoved(std::string& strGroup, std::string& strBuddy) {}
    /// Position 15: a group was removed from the stored buddy list. Raised by `DELETED2:g:<group>`.
    /// @param strGroup The group's name.
    /* 15 */ virtual void GroupRemoved(std::string& strGroup) {}
    /// Position 16: a user was removed from the permit list. Raised by `DELETED2:p:<name>`.
    /// @param strBuddy The user's name.
    /* 16 */ virtual void PrivateBuddyRemoved(std::string& strBuddy) {}
    /// Position 17: a user was removed from the deny list. Raised by `DELETED2:d:<name>`.
    /// @param strBuddy The user's name.
    /* 17 */ virtual void BuddyUnblocked(std::string& strBuddy) {}
    /// Position 18: the sign-on is complete. Raised by the `done:` line of
    /// `CONFIG2` (a configuration that comes in several `CONFIG2` messages is
    /// joined first); right after the handler returns, the control sends
    /// `toc_init_done`, after which the server delivers messages.
    ///
    /// The configuration's lines: `g:<group>` and `b:<buddy>` go to BuddyList,
    /// `d:` to BlockList, `p:` to PrivateList, `m:<digit>` is PrivacyMode,
    /// `pref:` the preferences, any other line goes whole to MiscData.
    /// @param strUserName The normalized screen name given to ZemTOCSock::Login.
    /// @param BuddyList The stored buddy list, in the server's order: a group's
    ///        entry is `[group]` and its name, followed by its buddies (a
    ///        buddy's `:::::` shortened to `:`).
    /// @param BlockList The deny list.
    /// @param PrivateList The permit list.
    /// @param MiscData The configuration lines of any other kind, whole.
    /// @param strPreferences The text of the last `pref:` line, empty when none.
    /// @param PrivacyMode The permit/deny mode of the `m:` line, 0 when none.
    /* 18 */ virtual void LoggedIn(std::string_view strUserName, StringList& BuddyList, StringList& BlockList,
                                  StringList& PrivateList, StringList& MiscData, std::string_view strPreferences,
                                  std::int16_t PrivacyMode) {}
    /// Position 19: the user signed off. Raised by ZemTOCSock::LogOff alone,
    /// after the connection is closed; the server sends nothing for it, and a
    /// connection that ends otherwise raises WinsockError instead.
    /// @param strUserName The normalized screen name that was signed on; empty
    ///        when none was.
    /* 19 */ virtual void LoggedOut(std::string_view strUserName) {}
    /// Position 20: the user's screen name as registered, capitals and blanks
    /// included. Raised by `NICK:<name>` during sign-on, and by
    /// `ADMIN_NICK_STATUS`, the answer to ZemTOCSock::FormatUserName, with
    /// the name of the last `NICK`.
    /// @param strFormattedSN The formatted screen name, colons included.
    /* 20 */ virtual void ScreennameFormat(std::string_view strFormattedSN) {}
    /// Position 21: an instant message to the user. Raised by
    /// `IM_IN_ENC2:<sender>:<auto>:<flag>:<flag>:<class>:<flag>:<flag>:<language>:<text>`.
    /// @param strUserName The sender, as the server wrote the name (capitals and blanks).
    /// @param strMessage The text, raw: HTML, colons, UTF-8 and line feeds as
    ///        sent (ZemTOCSock::RemoveHtml strips the tags).
    /// @param blnAutoResponse True when the sender marked it as an automatic
    ///        reply (the field is anything but exactly `F`).
    /// @param strUserClass The sender's three-character user class.
    /* 21 */ virtual void InstantMessage(std::string& strUserName, std::string& strMessage, bool& blnAutoResponse,
                                        std::string& strUserClass) {}
    /// Position 22: where to read a user's profile. Raised by
    /// `GOTO_URL:<window>:<url>`, the answer to ZemTOCSock::GetProfile.
    /// @param strURL The address, colons included; servers give one relative
    ///        to their own web address.
    /* 22 */ virtual void UserProfile(std::string& strURL) {}
    /// Position 23: the server reports a failure. Raised by `ERROR:<code>:<argument>`,
    /// and with code 0 and "Unknown Channel Detected: " and the channel's byte by a
    /// frame on a channel other than 1 to 5. The texts by code:
    /// - 901: the argument, then " is not available";
    /// - 902: "Warning of ", the argument, " is not currently available";
    /// - 903: "A message has been dropped, you are exceeding the server speed limit";
    /// - 911: "Error validating input";
    /// - 951: "Could not join chat '", the room, then "': Chat Full", "': Rated",
    ///   "': Ejected" or "': Unknown error" by its reason 24, 48, 74 or another;
    /// - 980: "Invalid account or password" (the server closes the connection);
    /// - 983: "You are attempting to sign on again too soon" (and closes);
    /// - 989: "The screenname or password you entered is not valid" for sub-code 7,
    ///   "Sign on Blocked" for 17, else "Unknown error code 989, sub error: " and
    ///   the sub-code, which is then the code passed;
    /// - any other: "Error code: " and the code.
    /// @param intErrorCode The code (see above for 989 and for an unknown channel).
    /// @param strError The text for the code.
    /* 23 */ virtual void Error(std::int16_t& intErrorCode, std::string& strError) {}
    /// Position 24: the user was warned. Raised by `EVILED:<level>:<from>`.
    /// @param intWarningLevel The user's new warning level, in decimal text
    ///        (a level sent as `05` arrives as `5`).
    /// @param strFromUser Who warned; empty for an anonymous warning.
    /* 24 */ virtual void Warned(std::string& intWarningLevel, std::string& strFromUser) {}
    /// Position 25: a correspondent's typing. Raised by `CLIENT_EVENT2:<name>:<status>`.
    /// @param strUserName The correspondent.
    /// @param intTypingStatus 0 nothing typed (or the text was cleared), 1 text
    ///        entered and paused, 2 typing.
    /* 25 */ virtual void TypingStatus(std::string& strUserName, std::int16_t& intTypingStatus) {}
    /// Position 26: the connection failed or ended. Raised by the socket's
    /// error notification (connecting failed, or the connection broke), and
    /// by the server closing the connection, with the text "Connection closed
    /// by the server"; the socket is closed afterwards. A close that follows
    /// an `ERROR` refusing the sign-on raises nothing more: the refusal is the
    /// reason. LoggedOut is not raised.
    /// @param strError The socket's description of what went wrong.
    /* 26 */ virtual void WinsockError(std::string& strError) {}
    /// Position 27: a user proposes a direct connection (file transfer and the
    /// like). Raised by
    /// `RVOUS_PROPOSE:<name>:<uuid>:<cookie>:<seq>:<rendezvous ip>:<proposer ip>:<verified ip>:<port>:...`;
    /// fields after the port are not read.
    /// @param strUserName The proposer.
    /// @param strUUID The capability UUID of the service proposed.
    /// @param strCookie The proposal's cookie.
    /// @param strRendevousIP The address to connect to.
    /// @param strProposerIP The proposer's own address.
    /// @param strVerifiedIP The proposer's address as the server sees it.
    /// @param lngPort The port to connect to.
    /* 27 */ virtual void RendevousRequest(std::string& strUserName, std::string& strUUID, std::string& strCookie,
                                          std::string& strRendevousIP, std::string& strProposerIP,
                                          std::string& strVerifiedIP, std::int32_t& lngPort) {}
    /// Position 28: a frame arrived. Raised by every frame received, on any
    /// channel, before anything else is done with it.
    /// @param strPacket The whole frame: its 6-byte FLAP header and its payload.
    /* 28 */ virtual void IncomingPacket(std::string_view strPacket) {}
    /// Position 29: the password was changed. Raised by `ADMIN_PASSWD_STATUS`,
    /// the answer to ZemTOCSock::ChangePassword, whatever its status field says.
    /* 29 */ virtual void PasswordChanged() {}
    /// Position 30: declared for its place in the order; no server message
    /// raises it (the formatted name arrives as ScreennameFormat).
    /// @param strFormattedSN A formatted screen name.
    /* 30 */ virtual void ScreenNameFormatted(std::string_view strFormattedSN) {}
    // clang-format on
};

#pragma GCC diagnostic pop

} // namespace toc
