#pragma once

#include <QObject>
#include <QTcpSocket>

#include "platform/TcpSocket.h"

namespace platform {

// The TCP socket on QTcpSocket. Errors are reported with the socket's own
// description; the peer closing an established connection is reported as a
// close, not as an error.
class QtTcpSocket final : public QObject, public TcpSocket {
public:
    explicit QtTcpSocket(QObject* parent = nullptr);
    ~QtTcpSocket() override;

    void SetListener(SocketListener* listener) override;
    void Close() override;
    void Connect(const std::string& host, std::int32_t port) override;
    void SendData(const std::string& data) override;
    void GetData(std::string& data) override;
    int State() const override;

private:
    void OnError(QAbstractSocket::SocketError error);

    QTcpSocket socket_;
    SocketListener* listener_ = nullptr;
};

} // namespace platform
