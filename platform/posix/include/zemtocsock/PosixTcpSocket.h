#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <zemtocsock/PollLoop.h>
#include <zemtocsock/TcpSocket.h>

/// @file
/// The TCP socket on POSIX non-blocking sockets, run by a platform::PollLoop.

namespace platform {

/// The TCP socket on a non-blocking POSIX socket, run by a PollLoop: no Qt,
/// no threads. It keeps every rule of TcpSocket and SocketListener.
///
/// - Its notifications come from the loop's turns (PollLoop::Run or
///   PollLoop::RunOnce); the loop must outlive the socket.
/// - The host name is looked up with getaddrinfo(3) inside Connect, which
///   waits for the system's resolver; a numeric address does not wait. Each
///   address found is tried in turn until one connects.
/// - Errors are reported with the system's text for them (strerror), e.g.
///   "Connection refused"; a host that is not found as "Host not found".
/// - The peer ending the connection with a close or a reset is reported as
///   SocketListener::Sock_Close, after the bytes that came before it; so is
///   a connection that fails after it was established.
/// - It reads ahead of its owner up to 1 MiB; beyond that it stops reading
///   until the owner takes bytes, and the peer waits (TCP flow control).
/// - Small writes are not delayed (TCP_NODELAY); a write never raises
///   SIGPIPE.
/// - It must not be destroyed from inside one of its own notifications.
class PosixTcpSocket final : public TcpSocket {
public:
    /// A closed socket.
    /// @param loop The loop that runs it; it must outlive the socket.
    explicit PosixTcpSocket(PollLoop& loop);
    /// Closes the connection, without a notification.
    ~PosixTcpSocket() override;
    PosixTcpSocket(const PosixTcpSocket&) = delete;
    PosixTcpSocket& operator=(const PosixTcpSocket&) = delete;

    /// @copydoc TcpSocket::SetListener
    void SetListener(SocketListener* listener) override;
    /// @copydoc TcpSocket::Close
    void Close() override;
    /// @copydoc TcpSocket::Connect
    void Connect(const std::string& host, std::int32_t port) override;
    /// @copydoc TcpSocket::SendData
    void SendData(const std::string& data) override;
    /// @copydoc TcpSocket::GetData
    void GetData(std::string& data) override;
    /// @copydoc TcpSocket::AppendData
    void AppendData(std::string& data) override;
    /// @copydoc TcpSocket::State
    int State() const override;

private:
    struct Connection;
    std::unique_ptr<Connection> d_;
};

} // namespace platform
