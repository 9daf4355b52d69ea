#pragma once

#include <cstdint>
#include <string>

/// @file
/// The TCP socket a TOC2 control talks through, and the rules every
/// implementation keeps. The library ships two: platform::QtTcpSocket for
/// programs with a Qt event loop, and platform::PosixTcpSocket with
/// platform::PollLoop for programs with no other event loop.

namespace platform {

/// What a TCP socket reports to its owner.
///
/// The rules every TcpSocket keeps when it notifies its listener:
/// - Every notification arrives on the owner's thread, from the event loop
///   that runs the socket, one at a time. None is ever raised from inside a
///   call of the owner (Connect, SendData, Close, GetData, AppendData):
///   even a failure known at once is reported after the call has returned.
/// - One Connect ends in exactly one Sock_Connect or one Sock_Error, unless
///   the owner calls Close or Connect again first.
/// - Bytes are handed over in the order they came, and every byte received
///   before the peer ended the connection is reported with Sock_DataArrival
///   before that end is reported with Sock_Close.
/// - While a listener runs a nested event loop from inside
///   Sock_DataArrival (a modal dialog opened from an event does), the bytes
///   that arrive meanwhile are not reported inside it; as soon as the
///   listener returns, they are reported with another Sock_DataArrival,
///   without waiting for more bytes to come, as long as the listener took
///   what it was told of. A peer's close that comes meanwhile is reported
///   after them.
/// - A socket reads ahead of a listener that does not take its bytes only
///   up to a bound of its own; beyond it the peer waits (TCP flow control),
///   so a fast peer does not make the program's memory grow. Bytes taken by
///   the owner outside a notification make room as well.
/// - A Close by the owner, or the socket's destruction, is never reported:
///   neither as Sock_Close nor as Sock_Error, and nothing that was pending
///   (a connect, bytes, the peer's close, an error) is reported after it.
class SocketListener {
public:
    virtual ~SocketListener() = default;

    /// The connection asked for by TcpSocket::Connect is established; from
    /// now on TcpSocket::State reports TcpSocket::StateConnected.
    virtual void Sock_Connect() = 0;
    /// Bytes have arrived and can be taken with TcpSocket::GetData or
    /// TcpSocket::AppendData. A listener that does not take them is told
    /// again when more bytes come.
    /// @param bytesTotal How many bytes wait to be taken, at least 1.
    virtual void Sock_DataArrival(std::int32_t bytesTotal) = 0;
    /// Connecting failed (a host that is not found, a refused connection, a
    /// port out of range), or an established connection failed other than
    /// by the peer ending it. The connection is over: TcpSocket::State no
    /// longer reports it.
    /// @param description The socket's own text for what went wrong, for
    ///        people to read; it names the failure, e.g. "Connection refused".
    virtual void Sock_Error(const std::string& description) = 0;
    /// The peer ended an established connection, with an orderly close or a
    /// reset, and every byte received before it has been reported. It is
    /// reported once, and never for the owner's own TcpSocket::Close.
    virtual void Sock_Close() = 0;
};

/// The one TCP connection of a TOC2 control. Text is bytes: one char per
/// byte, any of the 256 values, in both directions.
///
/// A socket has one connection at a time and may be used for one after the
/// other: Close, then Connect again. The rules of its notifications are
/// those of SocketListener.
class TcpSocket {
public:
    /// What State reports while the connection is established.
    static constexpr int StateConnected = 7;

    virtual ~TcpSocket() = default;

    /// Sets who is told of what happens on the connection.
    /// @param listener The listener, or nullptr to tell nobody. It must
    ///        outlive the socket or be replaced before it goes; the socket
    ///        does not own it.
    virtual void SetListener(SocketListener* listener) = 0;
    /// Ends the connection or a pending connect, at once and without a
    /// notification; bytes not yet taken or sent are dropped. Harmless when
    /// already closed, and allowed from inside a notification.
    virtual void Close() = 0;
    /// Starts connecting; the outcome arrives as SocketListener::Sock_Connect
    /// or SocketListener::Sock_Error, after this call has returned. Call
    /// Close first when a connection may be open.
    /// @param host A host name or a numeric IPv4 or IPv6 address.
    /// @param port The TCP port, 0 to 65535; a value outside that range is
    ///        reported as an error, and no connection is attempted.
    virtual void Connect(const std::string& host, std::int32_t port) = 0;
    /// Queues every byte for sending, in order, behind the bytes queued
    /// before. Bytes queued while connecting go out once connected; bytes
    /// queued while closed are dropped.
    /// @param data The bytes to send.
    virtual void SendData(const std::string& data) = 0;
    /// Hands over every byte received and not yet taken, and forgets them.
    /// @param data Replaced by those bytes (empty when there are none).
    virtual void GetData(std::string& data) = 0;
    /// Hands over the same bytes as GetData, appended behind what data holds
    /// already; the control reads with this, so each byte is copied once on
    /// its way in. A socket that does not override it costs one copy more.
    /// @param data The bytes are appended to it.
    virtual void AppendData(std::string& data)
    {
        std::string arrived;
        GetData(arrived);
        data += arrived;
    }
    /// Whether the connection is established.
    ///
    /// When the peer ends the connection while bytes received before that
    /// end are left to report, the socket still reports the connection
    /// until SocketListener::Sock_Close is reported: a reader that checks
    /// the state before it reads loses none of them.
    /// @return StateConnected while the connection is established, another
    ///         value otherwise (closed, connecting, failed, ended).
    virtual int State() const = 0;
};

} // namespace platform
