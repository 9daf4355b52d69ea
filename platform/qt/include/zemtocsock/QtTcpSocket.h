#pragma once

#include <QObject>
#include <QTcpSocket>

#include <zemtocsock/TcpSocket.h>

namespace platform {

// The TCP socket on QTcpSocket. Errors are reported with the socket's own
// description; the peer closing an established connection is reported as a
// close, not as an error, and only once every byte received before it has
// been handed over: until then State() still reports the connection.
class QtTcpSocket final : public QObject, public TcpSocket {
public:
    explicit QtTcpSocket(QObject* parent = nullptr);
    ~QtTcpSocket() override;

    void SetListener(SocketListener* listener) override;
    void Close() override;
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
