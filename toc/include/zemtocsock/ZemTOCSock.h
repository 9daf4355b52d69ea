#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <zemtocsock/SockLogo.h>
#include <zemtocsock/ZemTOCSockEvents.h>
#include <zemtocsock/ControlHost.h>
#include <zemtocsock/TcpSocket.h>

namespace toc {

/// The authorizer host named in the sign-on line when the caller gives none.
/// TOC2 servers of today do not contact it; it only has to be a host name.
inline constexpr std::string_view kDefaultAuthServer = "login.oscar.aol.com";

/// The longest frame payload a TOC server takes from a client: a command line
/// and its closing NUL. A server drops, without a word, the connection of a
/// client that sends a longer one.
inline constexpr std::size_t kMaxCommandPayload = 2048;

/// Thrown by a command method whose line would not fit kMaxCommandPayload.
/// Nothing has been sent and no sequence number has been used.
///
/// Its what() names the command word and both sizes. Escaping counts: each of
/// the nine escaped characters takes two bytes, and UTF-8 text its bytes.
class CommandTooLong : public std::length_error {
public:
    /// @param command The command word of the refused line, such as `toc_send_im`.
    /// @param payload The payload the line would have needed, its closing NUL included.
    CommandTooLong(std::string_view command, std::size_t payload);
    /// The payload the line would have needed, its closing NUL included.
    /// @return The size in bytes, more than kMaxCommandPayload.
    std::size_t Payload() const { return m_Payload; }
    /// How many bytes the line is over the limit.
    /// @return Payload() less kMaxCommandPayload.
    std::size_t Excess() const { return m_Payload - kMaxCommandPayload; }

private:
    std::size_t m_Payload;
};

/// A TOC2 client over one TCP connection: FLAP framing, sign-on, one event per
/// server message and one method per client command. Text is bytes: one char
/// per byte, 0 to 255, headers and TOC2 text alike.
///
/// Everything happens on the owner's thread. Events are raised synchronously,
/// and a handler may call any method of the control, which acts at once.
///
/// A program gives the control a socket (platform::TcpSocket) and its events
/// (ZemTOCSockEvents), calls Login, and hears LoggedIn once the server has
/// sent the user's configuration; from then on each command method sends one
/// line, and what the server sends arrives as events. Every command line is
/// a command word and its arguments, each in double quotes with a backslash
/// before each backslash, `$`, double quote and bracket (`()[]{}`). The
/// screen name of a correspondent is sent lower-cased and without blanks,
/// except by the buddy-list commands. A command sends only while the socket
/// is connected and is dropped silently otherwise; its line is checked
/// against the server's limit whether connected or not.
class ZemTOCSock final {
public:
    /// The control owns its socket. The host, if given, is told the control's
    /// size, which is always its logo's.
    /// @param sock The connection's socket, closed; the control becomes its listener.
    /// @param host Where the control is shown, or nullptr when it is not.
    explicit ZemTOCSock(std::unique_ptr<platform::TcpSocket> sock, platform::ControlHost* host = nullptr);
    /// Releases the socket, closing any connection; sends and raises nothing.
    ~ZemTOCSock();
    ZemTOCSock(const ZemTOCSock&) = delete;
    ZemTOCSock& operator=(const ZemTOCSock&) = delete;

    /// Where events go; nullptr (the default) drops them.
    /// @param events The host's events, which must outlive the control or be
    ///        replaced first; the control does not own them.
    void SetEvents(ZemTOCSockEvents* events);

    /// The id of the chat room joined last; 0 after LogOff. The host may write it.
    /// Set by each `CHAT_JOIN`, even when the room found no free position.
    std::int32_t LastChatID = 0;

    /// The host changed the control's size: it gets the logo's size back.
    /// Calls platform::ControlHost::SetControlSize with the logo's size.
    void UserControl_Resize();
    /// The control's picture, whose size is the control's.
    /// @return The logo, valid as long as the control.
    const SockLogo& Logo() const;

    /// @name Connection
    /// Login drops any open connection without LoggedOut and
    /// connects anew; LogOff sends nothing, closes and raises LoggedOut.
    /// Login throws CommandTooLong, changing nothing and opening no
    /// connection, when its sign-on line would not fit the server's limit.
    //@{
    /// Signs on. Login stores the values, forgets every chat room and starts
    /// connecting to TOCServer at Port. Once connected it sends "FLAPON" and
    /// two line feeds; the server's sign-on frame (channel 1) is answered with
    /// the client's sign-on frame and this line, with two blanks after English:
    /// @code{.unparsed}
    /// toc2_login <auth> <port> <name> <pass> English  "ZemTocSock 0.1" 160 US "" "" 3 0 30303 -kentucky -utf8 52918437
    /// @endcode
    /// where `<auth>` is the authorizer, `<name>` the normalized screen name and
    /// `<pass>` the roasted password. The server's `SIGN_ON`, `NICK` and
    /// `CONFIG2` follow; the last raises ZemTOCSockEvents::LoggedIn, then the
    /// control sends `toc_init_done`. A refusal arrives as
    /// ZemTOCSockEvents::Error (980, 983, 989), a failed connection as
    /// ZemTOCSockEvents::WinsockError.
    /// @param UserName The screen name; sent lower-cased, without blanks.
    /// @param Password The password; sent roasted (XOR with the protocol's key,
    ///        in hex), never kept in plain text.
    /// @param TOCServer The TOC2 server's host name or address; blanks around it are trimmed.
    /// @param Port The server's TCP port, often 5190.
    /// @param AuthServer The authorizer host named in the sign-on line;
    ///        kDefaultAuthServer when empty or only blanks.
    /// @throws CommandTooLong The `toc2_login` line would exceed kMaxCommandPayload.
    void Login(const std::string& UserName, const std::string& Password, const std::string& TOCServer,
               std::int32_t Port, const std::string& AuthServer = {});
    /// Signs off: forgets every chat room, closes the connection, raises
    /// ZemTOCSockEvents::LoggedOut with the screen name, then forgets the
    /// credentials and sets LastChatID to 0. Sends nothing: TOC2 has no
    /// sign-off command. Raises LoggedOut even when nothing was connected.
    void LogOff();
    /// Frames strData on a FLAP channel and sends it while connected; text on
    /// channel 2 gets its closing NUL here. Dropped silently while not connected.
    ///
    /// Each frame sent takes the next sequence number, wrapping after 65535.
    /// A channel outside 0 to 255, or data longer than a frame holds, is not
    /// sent. The server's line limit is not checked here.
    /// @param intChannel The FLAP channel: 1 sign-on, 2 data, 5 keep-alive.
    /// @param strData The payload, without the closing NUL of channel 2.
    void SendPacket(std::int16_t intChannel, std::string strData);
    //@}

    /// @name Client commands
    /// Client commands: each sends one line on channel 2 while connected.
    /// Each throws CommandTooLong, sending nothing, when its line would not
    /// fit the server's limit, whether connected or not.
    //@{
    /// Joins a chat room, or creates it. Sends `toc_chat_join "<exchange>" "<room>"`;
    /// the server answers `CHAT_JOIN` (ZemTOCSockEvents::JoinedChat) or `ERROR:951`.
    /// @param strRoomName The room's name; blanks around it are trimmed.
    /// @param intExchange The exchange the room is on, usually 4.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void JoinChat(const std::string& strRoomName, std::int16_t intExchange);
    /// Leaves a chat room. Sends `toc_chat_leave "<id>"`; the server answers
    /// `CHAT_LEFT` (ZemTOCSockEvents::LeftChat). Sends nothing when lngChatID
    /// is 0 and no registered room has the name.
    /// @param strChatName The room's name, looked up when lngChatID is 0.
    /// @param lngChatID The room's id, or 0 to name the room by strChatName.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void LeaveChat(const std::string& strChatName, std::int32_t lngChatID);
    /// Says something in a chat room. Sends `toc_chat_send "<id>" "<message>"`;
    /// the server sends it to the room's members, the user included, as
    /// `CHAT_IN_ENC` (ZemTOCSockEvents::ChatMessage). Sends nothing when
    /// lngChatID is 0 and no registered room has the name.
    /// @param strChatName The room's name, looked up when lngChatID is 0.
    /// @param strMessage The text, HTML allowed.
    /// @param lngChatID The room's id, or 0 to name the room by strChatName.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void SendChat(const std::string& strChatName, const std::string& strMessage, std::int32_t lngChatID);
    /// Asks where a user's profile can be read. Sends `toc_get_info "<name>"`;
    /// the server answers `GOTO_URL` (ZemTOCSockEvents::UserProfile).
    /// @param strUserName The user.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void GetProfile(const std::string& strUserName);
    /// Sends an instant message. Sends `toc_send_im "<name>" "<message>"`,
    /// followed by ` auto` when AutoResponse is true. The server does not answer;
    /// the receiver gets `IM_IN_ENC2`. Servers take a burst of about eight
    /// messages and drop the next ones with `ERROR:903`; a longer burst, or more
    /// than one message every three to four seconds kept up, makes them close
    /// the connection.
    /// @param strUserName The receiver.
    /// @param strMessage The text, HTML allowed.
    /// @param AutoResponse Marks the message as an automatic reply.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload; see
    ///         SendIMPayloadSize.
    void SendIM(const std::string& strUserName, const std::string& strMessage, bool AutoResponse);
    /// The payload, closing NUL included, that SendIM would send for these
    /// arguments: a caller can tell beforehand whether a text fits.
    /// @param strUserName The receiver, as SendIM would take it.
    /// @param strMessage The text, as SendIM would take it.
    /// @param AutoResponse Whether the message would be an automatic reply.
    /// @return The payload's size in bytes; SendIM throws CommandTooLong when
    ///         it exceeds kMaxCommandPayload.
    static std::size_t SendIMPayloadSize(std::string_view strUserName, std::string_view strMessage, bool AutoResponse);
    /// Changes the account's password. Sends `toc_change_passwd "<old>" "<new>"`,
    /// the passwords in plain text; the server answers `ADMIN_PASSWD_STATUS`
    /// (ZemTOCSockEvents::PasswordChanged) or `ERROR`.
    /// @param strOldPassword The current password.
    /// @param strNewPassword The new password.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void ChangePassword(const std::string& strOldPassword, const std::string& strNewPassword);
    /// Changes how the screen name is written: its capitals and blanks. Sends
    /// `toc_format_nickname "<name>"`; the server answers `ADMIN_NICK_STATUS`
    /// and `NICK` (ZemTOCSockEvents::ScreennameFormat).
    /// @param strFormatted The user's screen name as it should be written, with
    ///        its capitals and blanks.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void FormatUserName(const std::string& strFormatted);
    /// Sets or clears the away message. Sends `toc_set_away "<message>"`;
    /// buddies see the user's class end in `U`. An empty text ends away mode.
    /// The server does not answer.
    /// @param strAwayMessage The away message, HTML allowed; empty to come back.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void SetAwayMessage(const std::string& strAwayMessage);
    /// Publishes the user's profile. Sends `toc_set_info "<profile>"`; the
    /// server does not answer.
    /// @param strProfile The profile, in HTML.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void SetProfile(const std::string& strProfile);
    /// Asks for a user's status. Sends `toc_get_status "<name>"`; the server
    /// answers `UPDATE_BUDDY2` (ZemTOCSockEvents::BuddyUpdate).
    /// @param strUserName The user.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void GetStatus(const std::string& strUserName);
    /// Tells the server how long the user has been idle. Sends
    /// `toc_set_idle "<seconds>"`; buddies see the idle time grow from there.
    /// 0 ends idleness. The server does not answer.
    /// Throws std::overflow_error, sending nothing, when the minutes do not fit
    /// a 32-bit count of seconds.
    /// @param lngMinutes The idle time in minutes, sent as seconds.
    /// @throws std::overflow_error lngMinutes × 60 does not fit 32 bits.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void SetIdleTime(std::int32_t lngMinutes);
    /// Accepts an invitation into a chat room. Sends `toc_chat_accept "<id>"`;
    /// the server answers `CHAT_JOIN` (ZemTOCSockEvents::JoinedChat).
    /// @param lngChatID The id of ZemTOCSockEvents::ChatInvite.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void AcceptChatInvite(std::int32_t lngChatID);
    /// Invites a user into a chat room. Sends
    /// `toc_chat_invite "<id>" "<message>" "<name>"`; the invitee gets
    /// `CHAT_INVITE`. Sends nothing when lngChatID is 0 and no registered room
    /// has the name.
    /// @param strChatName The room's name, looked up when lngChatID is 0.
    /// @param strInviteMessage The invitation's text.
    /// @param strUsers One user to invite (blanks are removed, so a list of
    ///        names becomes one name).
    /// @param lngChatID The room's id, or 0 to name the room by strChatName.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void InviteUsers(const std::string& strChatName, const std::string& strInviteMessage, const std::string& strUsers,
                     std::int32_t lngChatID);
    /// Warns a user, which raises the user's warning level. Sends
    /// `toc_evil "<name>" "anon"` or `toc_evil "<name>" "norm"`; the warned
    /// user gets `EVILED`. A server may refuse with `ERROR:902`.
    /// @param strUserName The user to warn.
    /// @param blnAnonymous True to warn without the user's name.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void WarnUser(const std::string& strUserName, bool blnAnonymous);
    /// Adds a buddy to a group of the stored buddy list. Sends
    /// `toc2_new_buddies "g:<group>` line feed `b:<buddy>` line feed `"`; the
    /// server answers `NEW_BUDDY_REPLY2`, which raises no event, and the buddy's
    /// status (ZemTOCSockEvents::BuddyUpdate). The account's other sessions get
    /// `INSERTED2`.
    /// @param strGroup The group.
    /// @param strBuddy The buddy's screen name, sent as written.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void AddBuddy(const std::string& strGroup, const std::string& strBuddy);
    /// Removes a buddy from a group of the stored buddy list. Sends
    /// `toc2_remove_buddy "<buddy>" "<group>"` (the buddy first); the account's
    /// other sessions get `DELETED2`.
    /// @param strGroup The group.
    /// @param strBuddy The buddy's screen name, sent as written.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void RemoveBuddy(const std::string& strGroup, const std::string& strBuddy);
    /// Adds a group to the stored buddy list. Sends `toc2_new_group "<group>"`.
    /// @param strGroup The group's name.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void AddGroup(const std::string& strGroup);
    /// Removes a group from the stored buddy list. Sends `toc2_del_group "<group>"`.
    /// @param strGroup The group's name.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void RemoveGroup(const std::string& strGroup);
    /// Adds a user to the deny list. Sends `toc2_add_deny "<name>"`. It takes
    /// effect under a privacy mode that uses the deny list (SetPrivacy).
    /// @param strUserName The user.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void BlockUser(const std::string& strUserName);
    /// Removes a user from the deny list. Sends `toc2_remove_deny "<name>"`.
    /// @param strUserName The user.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void UnblockUser(const std::string& strUserName);
    /// Adds a user to the permit list. Sends `toc2_add_permit "<name>"`.
    /// @param strUserName The user.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void AddPrivateUser(const std::string& strUserName);
    /// Removes a user from the permit list. Sends `toc2_remove_permit "<name>"`.
    /// @param strUserName The user.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void RemovePrivateUser(const std::string& strUserName);
    /// Sets who may see and message the user. Sends `toc2_set_pdmode <mode>`,
    /// the number unquoted and unchecked.
    /// @param intMode The server's permit/deny mode: 1 allow all, 2 block all,
    ///        3 allow the permit list only, 4 block the deny list, 5 allow the
    ///        buddy list only.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void SetPrivacy(std::int16_t intMode);
    /// Tells the server what the user's client can do. Sends
    /// `toc_set_caps "<capabilities>"`; buddies get `BUDDY_CAPS2`.
    /// @param strCapUUID The capability UUID, sent as one argument.
    /// @throws CommandTooLong The line would exceed kMaxCommandPayload.
    void SetCapability(const std::string& strCapUUID);
    //@}

    /// The name of the first registered room with this id, or
    /// "[No Chat Name Found for ID]".
    ///
    /// The control registers up to three rooms, from `CHAT_JOIN` to
    /// `CHAT_LEFT`; Login and LogOff forget them all.
    /// @param lngChatID The room's id.
    /// @return The room's name, or "[No Chat Name Found for ID]".
    std::string GetChatName(std::int32_t lngChatID) const;
    /// The text with every tag removed (see toc::RemoveHtml()).
    /// @param strMessage The message, as an event delivered it.
    /// @return The text without its tags.
    std::string RemoveHtml(std::string_view strMessage) const;

private:
    friend class ZemTOCSockTestPeer;

    // Everything else the control keeps and does lives in the library's
    // sources, out of this header.
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace toc
