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

// The authorizer host named in the sign-on line when the caller gives none.
// TOC2 servers of today do not contact it; it only has to be a host name.
inline constexpr std::string_view kDefaultAuthServer = "login.oscar.aol.com";

// The longest frame payload a TOC server takes from a client: a command line
// and its closing NUL. A server drops, without a word, the connection of a
// client that sends a longer one.
inline constexpr std::size_t kMaxCommandPayload = 2048;

// Thrown by a command method whose line would not fit kMaxCommandPayload.
// Nothing has been sent and no sequence number has been used.
class CommandTooLong : public std::length_error {
public:
    CommandTooLong(std::string_view command, std::size_t payload);
    // The payload the line would have needed, its closing NUL included.
    std::size_t Payload() const { return m_Payload; }
    // How many bytes the line is over the limit.
    std::size_t Excess() const { return m_Payload - kMaxCommandPayload; }

private:
    std::size_t m_Payload;
};

// A TOC2 client over one TCP connection: FLAP framing, sign-on, one event per
// server message and one method per client command. Text is bytes: one char
// per byte, 0 to 255, headers and TOC2 text alike.
//
// Everything happens on the owner's thread. Events are raised synchronously,
// and a handler may call any method of the control, which acts at once.
class ZemTOCSock final {
public:
    // The control owns its socket. The host, if given, is told the control's
    // size, which is always its logo's.
    explicit ZemTOCSock(std::unique_ptr<platform::TcpSocket> sock, platform::ControlHost* host = nullptr);
    ~ZemTOCSock();
    ZemTOCSock(const ZemTOCSock&) = delete;
    ZemTOCSock& operator=(const ZemTOCSock&) = delete;

    // Where events go; nullptr (the default) drops them.
    void SetEvents(ZemTOCSockEvents* events);

    // The id of the chat room joined last; 0 after LogOff. The host may write it.
    std::int32_t LastChatID = 0;

    // The host changed the control's size: it gets the logo's size back.
    void UserControl_Resize();
    const SockLogo& Logo() const;

    // Connection. Login drops any open connection without LoggedOut and
    // connects anew; LogOff sends nothing, closes and raises LoggedOut.
    // Login throws CommandTooLong, changing nothing and opening no
    // connection, when its sign-on line would not fit the server's limit.
    void Login(const std::string& UserName, const std::string& Password, const std::string& TOCServer,
               std::int32_t Port, const std::string& AuthServer = {});
    void LogOff();
    // Frames strData on a FLAP channel and sends it while connected; text on
    // channel 2 gets its closing NUL here. Dropped silently while not connected.
    void SendPacket(std::int16_t intChannel, std::string strData);

    // Client commands: each sends one line on channel 2 while connected.
    // Each throws CommandTooLong, sending nothing, when its line would not
    // fit the server's limit, whether connected or not.
    void JoinChat(const std::string& strRoomName, std::int16_t intExchange);
    void LeaveChat(const std::string& strChatName, std::int32_t lngChatID);
    void SendChat(const std::string& strChatName, const std::string& strMessage, std::int32_t lngChatID);
    void GetProfile(const std::string& strUserName);
    void SendIM(const std::string& strUserName, const std::string& strMessage, bool AutoResponse);
    // The payload, closing NUL included, that SendIM would send for these
    // arguments: a caller can tell beforehand whether a text fits.
    static std::size_t SendIMPayloadSize(std::string_view strUserName, std::string_view strMessage, bool AutoResponse);
    void ChangePassword(const std::string& strOldPassword, const std::string& strNewPassword);
    void FormatUserName(const std::string& strFormatted);
    void SetAwayMessage(const std::string& strAwayMessage);
    void SetProfile(const std::string& strProfile);
    void GetStatus(const std::string& strUserName);
    // Throws std::overflow_error, sending nothing, when the minutes do not fit
    // a 32-bit count of seconds.
    void SetIdleTime(std::int32_t lngMinutes);
    void AcceptChatInvite(std::int32_t lngChatID);
    void InviteUsers(const std::string& strChatName, const std::string& strInviteMessage,
                     const std::string& strUsers, std::int32_t lngChatID);
    void WarnUser(const std::string& strUserName, bool blnAnonymous);
    void AddBuddy(const std::string& strGroup, const std::string& strBuddy);
    void RemoveBuddy(const std::string& strGroup, const std::string& strBuddy);
    void AddGroup(const std::string& strGroup);
    void RemoveGroup(const std::string& strGroup);
    void BlockUser(const std::string& strUserName);
    void UnblockUser(const std::string& strUserName);
    void AddPrivateUser(const std::string& strUserName);
    void RemovePrivateUser(const std::string& strUserName);
    void SetPrivacy(std::int16_t intMode);
    void SetCapability(const std::string& strCapUUID);

    // The name of the first registered room with this id, or
    // "[No Chat Name Found for ID]".
    std::string GetChatName(std::int32_t lngChatID) const;
    // The text with every tag removed (see toc/RemoveHtml.h).
    std::string RemoveHtml(std::string_view strMessage) const;

private:
    friend class ZemTOCSockTestPeer;

    // Everything else the control keeps and does lives in the library's
    // sources, out of this header.
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace toc
