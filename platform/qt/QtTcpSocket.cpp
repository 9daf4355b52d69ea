#include <zemtocsock/QtTcpSocket.h>

#include <QString>

namespace platform {

namespace {

// What the socket reads ahead of its owner. Beyond it the server waits (TCP
// flow control), so a server sending faster than the program can take its
// messages does not make the program's memory grow.
constexpr qint64 kReadAhead = 1 << 20;

// The name of the context of a failure that Connect reports later.
const QString kPendingReport = QStringLiteral("pendingReport");

} // namespace

QtTcpSocket::QtTcpSocket(QObject* parent) : QObject(parent)
{
    socket_.setReadBufferSize(kReadAhead);
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        // Replies go out as small lines; waiting to merge them only delays them.
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (listener_)
            listener_->Sock_Connect();
    });
    connect(&socket_, &QTcpSocket::readyRead, this, &QtTcpSocket::DeliverArrivals);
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
    // A failure reported on the next turn of the loop is not reported at all.
    qDeleteAll(findChildren<QObject*>(kPendingReport, Qt::FindDirectChildrenOnly));
    closePending_ = false;
    socket_.abort();
}

void QtTcpSocket::Connect(const std::string& host, std::int32_t port)
{
    if (port < 0 || port > 0xFFFF) {
        // QTcpSocket takes only 16-bit ports; report it the way a failed
        // connect is reported, once the caller has returned.
        // Its context goes with a Close before then, and the report with it.
        const std::string description = "Invalid port " + std::to_string(port) + ": connection not attempted";
        auto* report = new QObject(this);
        report->setObjectName(kPendingReport);
        QMetaObject::invokeMethod(
            report,
            [this, report, description] {
                delete report;
                if (listener_)
                    listener_->Sock_Error(description);
            },
            Qt::QueuedConnection);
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
    data.clear();
    AppendData(data);
}

void QtTcpSocket::AppendData(std::string& data)
{
    const std::size_t kept = data.size();
    const qint64 available = socket_.bytesAvailable();
    data.resize(kept + static_cast<std::size_t>(available));
    const qint64 read = socket_.read(data.data() + kept, available);
    data.resize(kept + static_cast<std::size_t>(read > 0 ? read : 0));
    taken_ = true;
}

int QtTcpSocket::State() const
{
    if (closePending_)
        return StateConnected;
    return socket_.state() == QAbstractSocket::ConnectedState ? StateConnected : 0;
}

void QtTcpSocket::DeliverArrivals()
{
    if (delivering_)
        return;
    delivering_ = true;
    // QTcpSocket does not raise readyRead again while a handler of it runs.
    // Bytes that come in while the listener is busy (a modal dialog opened
    // from one of its events runs a nested loop) would otherwise wait for the
    // next arrival, or be lost with a close: they are handed over as soon as
    // the listener returns, as long as it keeps taking what it is told of.
    while (listener_ && socket_.bytesAvailable() > 0) {
        taken_ = false;
        listener_->Sock_DataArrival(static_cast<std::int32_t>(socket_.bytesAvailable()));
        if (!taken_)
            break;
    }
    delivering_ = false;
    if (closePending_) {
        closePending_ = false;
        if (listener_)
            listener_->Sock_Close();
    }
}

void QtTcpSocket::OnError(QAbstractSocket::SocketError error)
{
    if (!listener_)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        // Bytes that came before the close are delivered before it.
        if (delivering_ || socket_.bytesAvailable() > 0) {
            closePending_ = true;
            if (!delivering_)
                DeliverArrivals();
            return;
        }
        listener_->Sock_Close();
        return;
    }
    listener_->Sock_Error(socket_.errorString().toStdString());
}

} // namespace platform
