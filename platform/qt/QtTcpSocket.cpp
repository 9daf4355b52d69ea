#include "QtTcpSocket.h"

#include <QString>

namespace platform {

QtTcpSocket::QtTcpSocket(QObject* parent) : QObject(parent)
{
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        // Replies go out as small lines; waiting to merge them only delays them.
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (listener_)
            listener_->Sock_Connect();
    });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        if (listener_)
            listener_->Sock_DataArrival(static_cast<std::int32_t>(socket_.bytesAvailable()));
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, &QtTcpSocket::OnError);
}

QtTcpSocket::~QtTcpSocket()
{
    listener_ = nullptr;
    socket_.abort();
}

void QtTcpSocket::SetListener(SocketListener* listener)
{
    listener_ = listener;
}

void QtTcpSocket::Close()
{
    socket_.abort();
}

void QtTcpSocket::Connect(const std::string& host, std::int32_t port)
{
    if (port < 0 || port > 0xFFFF) {
        // QTcpSocket takes only 16-bit ports; report it the way a failed
        // connect is reported, once the caller has returned.
        const std::string description = "Invalid port " + std::to_string(port) + ": connection not attempted";
        QMetaObject::invokeMethod(this, [this, description] {
            if (listener_)
                listener_->Sock_Error(description);
        }, Qt::QueuedConnection);
        return;
    }
    socket_.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

void QtTcpSocket::SendData(const std::string& data)
{
    socket_.write(data.data(), static_cast<qint64>(data.size()));
}

void QtTcpSocket::GetData(std::string& data)
{
    const qint64 available = socket_.bytesAvailable();
    data.resize(static_cast<std::size_t>(available));
    const qint64 read = socket_.read(data.data(), available);
    data.resize(static_cast<std::size_t>(read > 0 ? read : 0));
}

int QtTcpSocket::State() const
{
    return socket_.state() == QAbstractSocket::ConnectedState ? StateConnected : 0;
}

void QtTcpSocket::OnError(QAbstractSocket::SocketError error)
{
    if (!listener_)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        listener_->Sock_Close();
        return;
    }
    listener_->Sock_Error(socket_.errorString().toStdString());
}

} // namespace platform
