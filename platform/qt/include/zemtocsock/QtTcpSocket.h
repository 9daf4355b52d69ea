/// @file
/// The TCP socket of the control on Qt Network, for programs with a Qt event loop.
#pragma once

#include <QObject>
#include <QTcpSocket>

#include <zemtocsock/TcpSocket.h>

namespace platform {

/// The TCP socket on QTcpSocket. Errors are reported with the socket's own
/// description; the peer closing an established connection is reported as a
/// close, not as an error, and only once every byte received before it has
/// been handed over: until then State() still reports the connection.
///
/// It lives on a thread that runs a Qt event loop, and its listener is told
/// of everything from that loop. Bytes that arrive while the listener is busy
/// inside a notification (a dialog's nested event loop opened by a handler)
/// are reported again once it returns. It reads at most 1 MiB ahead of its
/// listener; beyond that the server waits, so a server that sends faster than
/// the program reads does not make the program's memory grow.
class QtTcpSocket final : public QObject, public TcpSocket {
public:
    /// A closed socket, without a listener.
    /// @param parent The Qt parent that deletes it, if any; a socket owned by
    ///        toc::ZemTOCSock has none.
    explicit QtTcpSocket(QObject* parent = nullptr);
    /// Ends the connection, if any, without telling the listener.
    ~QtTcpSocket() override;

    void SetListener(SocketListener* listener) override;
    void Close() override;
    /// @copydoc TcpSocket::Connect
    ///
    /// Qt resolves the host name. A port outside 0 to 65535 is not tried: it is
    /// reported as Sock_Error "Invalid port <port>: connection not attempted",
    /// after this call has returned. Failures are described in Qt's words, such
    /// as "Host not found" or "Connection refused".
    void Connect(const std::string& host, std::int32_t port) override;
    void SendData(const std::string& data) override;
    void GetData(std::string& data) override;
    void AppendData(std::string& data) override;
    int State() const override;

private:
    void OnError(QAbstractSocket::SocketError error);
    void DeliverArrivals();

    QTcpSocket socket_;
    SocketListener* listener_ = nullptr;
    // The listener is being told of arrivals.
    bool delivering_ = false;
    // The listener took bytes during the current notification.
    bool taken_ = false;
    // The peer closed while received bytes were still to be handed over.
    bool closePending_ = false;
};

} // namespace platform
