#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "SockLogo.h"
#include "ZemTOCSockEvents.h"
#include "platform/ControlHost.h"
#include "platform/TcpSocket.h"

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

// One position of the chat registry. A free position has ChatID 0 and an
// empty name; InUse tells a free position from a room whose id is 0, which
// servers that number rooms from 0 give the first room joined.
struct ChatRoom {
    std::int32_t ChatID = 0;
    std::string RoomName;
    bool InUse = false;
};

// A TOC2 client over one TCP connection: FLAP framing, sign-on, one event per
// server message and one method per client command. Text is bytes: one char
// per byte, 0 to 255, headers and TOC2 text alike.
//
// Everything happens on the owner's thread. Events are raised synchronously,
// and a handler may call any method of the control, which acts at once.
class ZemTOCSock final : private platform::SocketListener {
public:
    // The control owns its socket. The host, if given, is told the control's
    // size, which is always its logo's.
    explicit ZemTOCSock(std::unique_ptr<platform::TcpSocket> sock, platform::ControlHost* host = nullptr);
    ~ZemTOCSock() override;
    ZemTOCSock(const ZemTOCSock&) = delete;
    ZemTOCSock& operator=(const ZemTOCSock&) = delete;

    // Where events go; nullptr (the default) drops them.
    void SetEvents(ZemTOCSockEvents* events);

    // The id of the chat room joined last; 0 after LogOff. The host may write it.
    std::int32_t LastChatID = 0;

    // The host changed the control's size: it gets the logo's size back.
    void UserControl_Resize();
    const SockLogo& Logo() const { return imgSockLogo; }

    // Connection. Login drops any open connection without LoggedOut and
    // connects anew; LogOff sends nothing, closes and raises LoggedOut.
    void Login(const std::string& UserName, const std::string& Password, const std::string& TOCServer,
               std::int32_t Port, const std::string& AuthServer = {});
    void LogOff();
    // Frames strData on a FLAP channel and sends it while connected; text on
    // channel 2 gets its closing NUL here. Dropped silently while not connected.
    void SendPacket(std::int16_t intChannel, std::string strData);
    // Bytes a caller of SendFrame leaves free in front of its data.
    static constexpr std::size_t kFrameHeaderRoom = 6;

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

    void Sock_Connect() override;
    void Sock_DataArrival(std::int32_t bytesTotal) override;
    void Sock_Error(const std::string& description) override;
    void Sock_Close() override;

    // Hands every whole frame at the front of data to ProcessPacket, in
    // order, and keeps an incomplete rest for the next arrival.
    void DeliverFrames(std::string& data);
    void ReleaseLargeBuffers();
    // Lets go of the receive side's buffers once the connection has ended.
    void ReleaseReceiveBuffers();
    // One whole received frame, header included.
    void ProcessPacket(std::string_view strPacket);

    // Channel-2 messages; each gets the payload (the frame after its header).
    using MessageHandler = void (ZemTOCSock::*)(std::string_view payload);
    struct MessageRoute {
        std::string_view Command;
        MessageHandler Handler;
    };
    static const MessageRoute kMessageRoutes[];

    void OnSignOn(std::string_view payload);
    void OnNick(std::string_view payload);
    void OnConfig2(std::string_view payload);
    void OnError(std::string_view payload);
    void OnUpdateBuddy2(std::string_view payload);
    void OnBuddyCaps2(std::string_view payload);
    void OnBart2(std::string_view payload);
    void OnChatJoin(std::string_view payload);
    void OnChatUpdateBuddy(std::string_view payload);
    void OnChatInEnc(std::string_view payload);
    void OnChatLeft(std::string_view payload);
    void OnImInEnc2(std::string_view payload);
    void OnInserted2(std::string_view payload);
    void OnChatInvite(std::string_view payload);
    void OnUpdated2(std::string_view payload);
    void OnDeleted2(std::string_view payload);
    void OnGotoUrl(std::string_view payload);
    void OnEviled(std::string_view payload);
    void OnAdminNickStatus(std::string_view payload);
    void OnAdminPasswdStatus(std::string_view payload);
    void OnRvousPropose(std::string_view payload);
    void OnClientEvent2(std::string_view payload);

    // SendPacket for data that already stands behind kFrameHeaderRoom free
    // bytes: the header is written there, and the frame sent without a copy.
    void SendFrame(std::int16_t intChannel, std::string& frame);
    // SendFrame on channel 2 for a command line standing behind its header
    // room; throws CommandTooLong instead when the server would not take it.
    void SendCommand(std::string& frame);
    void SendSignOn();
    void ReadConfiguration(std::string_view text);

    // Chat registry.
    void FreeAllChats();
    void RegisterChat(std::int32_t chatID, std::string_view roomName);
    void RemoveChat(std::int32_t chatID);
    std::optional<std::int32_t> FindChatID(std::string_view roomName) const;
    // The id a chat command names: lngChatID unless 0, else the id of the
    // room called strChatName; none when no room has that name.
    std::optional<std::int32_t> ChatIDFor(std::string_view strChatName, std::int32_t lngChatID) const;

    ZemTOCSockEvents& Events() { return *m_Events; }

    std::string m_ScreenName;
    std::string m_RoastedPassword;
    std::string m_AuthServer;
    std::string m_TOCServer;
    std::int32_t m_Port = 0;
    std::string m_FormattedName;
    std::array<ChatRoom, 3> Chats{};
    std::string m_ReceiveBuffer;
    std::string m_PendingConfig;
    std::int32_t m_Sequence = 0;

    std::unique_ptr<platform::TcpSocket> Sock;
    SockLogo imgSockLogo;
    platform::ControlHost* m_Host;
    ZemTOCSockEvents* m_Events;

    // LoggedIn was raised on the current connection: a close by the server
    // is then a lost connection the host must hear of.
    bool m_LoggedInOnConnection = false;
    // The server reported an ERROR on the current connection: a close before
    // sign-on then follows a refusal whose text the host already has.
    bool m_ServerErrorOnConnection = false;
    // An arrival is being worked through; a notification that comes from
    // inside one of its events is taken up by that loop, in order.
    bool m_InArrival = false;
    bool m_ArrivalPending = false;
    // Counts established connections, so an arrival can tell that a new
    // connection began while one of its events ran.
    std::uint32_t m_ConnectionNumber = 0;
    // Working buffers of the receive side, kept so that their memory is
    // reused from one arrival to the next.
    std::string m_Incoming;
    std::string m_Arrival;
};

} // namespace toc
