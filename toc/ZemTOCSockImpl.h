#pragma once

// Internal to the toc library: not installed, and not for the programs
// that use it.
#ifndef ZEMTOCSOCK_INTERNAL
#error "an internal header of the toc library"
#endif

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <zemtocsock/ZemTOCSock.h>

#include "ChatRegistry.h"
#include "Flap.h"
#include "ServerMessages.h"

namespace toc {

// The control's insides: what it keeps of a connection between two calls,
// the socket's notifications, the receive core and what each server message
// does. The control's public methods act through it, and it listens to the
// control's socket. None of it is installed: a message added or a field
// changed here is no change to the control's public header.
struct ZemTOCSock::Impl final : platform::SocketListener {
    Impl(ZemTOCSock& owner, std::unique_ptr<platform::TcpSocket> sock, platform::ControlHost* host);
    ~Impl() override;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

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

    // The control this is the insides of: its public LastChatID is written
    // from here.
    ZemTOCSock& m_Owner;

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
