#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <zemtocsock/ChatRegistry.h>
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

// The control's inner parts (toc/Flap.h, toc/ServerMessages.h), which are
// not installed: the control's private members only name them.
namespace flap {
enum class Channel : std::uint8_t;
}
namespace server {
struct SignOn;
struct Nick;
struct Config2;
struct Error;
struct UpdateBuddy2;
struct BuddyCaps2;
struct Bart2;
struct ChatJoin;
struct ChatUpdateBuddy;
struct ChatInEnc;
struct ChatLeft;
struct ImInEnc2;
struct Inserted2;
struct ChatInvite;
struct Updated2;
struct Deleted2;
struct GotoUrl;
struct Eviled;
struct AdminNickStatus;
struct AdminPasswdStatus;
struct RvousPropose;
struct ClientEvent2;
} // namespace server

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

    // The facade (toc/Transport.cpp): the socket's notifications, and the
    // only code that knows that events may run other notifications inside.
    void Sock_Connect() override;
    void Sock_DataArrival(std::int32_t bytesTotal) override;
    void Sock_Error(const std::string& description) override;
    void Sock_Close() override;
    // ProcessPacket for one frame, whose failure ends that frame alone.
    void DeliverFrame(std::string_view frame);
    void ReleaseLargeBuffer();
    // Lets go of the receive side's buffer once the connection has ended.
    void ReleaseReceiveBuffers();

    // The receive core (toc/ProcessPacket.cpp), fed bytes and never a
    // socket: hands every whole frame at the front of bytes to DeliverFrame,
    // in order, and returns the bytes they took. What is left is the start of
    // a frame that has not fully arrived; the caller keeps it.
    std::size_t Receive(std::string_view bytes);
    // One whole received frame, header included.
    void ProcessPacket(std::string_view strPacket);

    // Channel-2 messages: the list of messages (toc/ServerMessages.h) routes
    // each command word to Handle for its message type, which decodes the
    // payload and gives a valid message to its Raise. A message that does
    // not decode is dropped.
    template <typename Message>
    void Handle(std::string_view payload);

    // What each message does: the event it raises, and what the control
    // keeps of it. Sign-on's in toc/SignOn.cpp, the others in toc/Messages.cpp.
    void Raise(const server::SignOn& message);
    void Raise(const server::Nick& message);
    void Raise(const server::Config2& message);
    void Raise(const server::Error& message);
    void Raise(const server::UpdateBuddy2& message);
    void Raise(const server::BuddyCaps2& message);
    void Raise(const server::Bart2& message);
    void Raise(const server::ChatJoin& message);
    void Raise(const server::ChatUpdateBuddy& message);
    void Raise(const server::ChatInEnc& message);
    void Raise(const server::ChatLeft& message);
    void Raise(const server::ImInEnc2& message);
    void Raise(const server::Inserted2& message);
    void Raise(const server::ChatInvite& message);
    void Raise(const server::Updated2& message);
    void Raise(const server::Deleted2& message);
    void Raise(const server::GotoUrl& message);
    void Raise(const server::Eviled& message);
    void Raise(const server::AdminNickStatus& message);
    void Raise(const server::AdminPasswdStatus& message);
    void Raise(const server::RvousPropose& message);
    void Raise(const server::ClientEvent2& message);

    // Sends a frame whose data stands behind flap::kHeaderSize free bytes:
    // the header is written there, and the frame sent without a copy. Data
    // on the data channel gets its closing NUL here.
    void SendFrame(flap::Channel channel, std::string& frame);
    // SendFrame for data that does not stand behind header room yet.
    void Send(flap::Channel channel, std::string_view data);
    // SendFrame on the data channel for a command line standing behind its
    // header room; throws CommandTooLong instead when the server would not
    // take it.
    void SendCommand(std::string& frame);
    // Throws CommandTooLong when the command line standing behind its header
    // room would not fit the server's limit.
    static void CheckCommandLength(const std::string& frame);
    // The toc2_login line for these sign-on values, standing behind its
    // header room.
    static std::string SignOnLine(std::string_view authServer, std::int32_t port, std::string_view screenName,
                                  std::string_view roastedPassword);

    // Sign-on (toc/SignOn.cpp).
    void SendSignOn();
    void ReadConfiguration(std::string_view text);

    ZemTOCSockEvents& Events() { return *m_Events; }

    std::string m_ScreenName;
    std::string m_RoastedPassword;
    std::string m_AuthServer;
    std::string m_TOCServer;
    std::int32_t m_Port = 0;
    std::string m_FormattedName;
    ChatRegistry Chats;
    // The bytes received and not yet cut into frames. The socket appends
    // each arrival here; between arrivals it holds only the start of a frame
    // that has not fully arrived.
    std::string m_ReceiveBuffer;
    // The CONFIG2 text received so far, until the part with its "done:" line.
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
    // The arrival whose frames are being delivered, while there is one: what
    // the notifications that come from inside its events leave for it to do.
    // Set and restored by Sock_DataArrival's scope alone.
    struct Arrival;
    Arrival* m_Arrival = nullptr;
};

} // namespace toc
