#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What a TCP socket reports to its owner. Every notification arrives on the
// owner's thread, one at a time.
class SocketListener {
public:
    virtual ~SocketListener() = default;

    // The connection asked for by Connect is established.
    virtual void Sock_Connect() = 0;
    // Bytes have arrived and can be taken with GetData or AppendData.
    virtual void Sock_DataArrival(std::int32_t bytesTotal) = 0;
    // Connecting or the connection failed; the text is the socket's own
    // description of what went wrong.
    virtual void Sock_Error(const std::string& description) = 0;
    // The peer closed an established connection.
    virtual void Sock_Close() = 0;
};

// The one TCP connection of a TOC2 control. Text is bytes: one char per byte.
class TcpSocket {
public:
    static constexpr int StateConnected = 7;

    virtual ~TcpSocket() = default;

    virtual void SetListener(SocketListener* listener) = 0;
    // Ends the connection or a pending connect; harmless when already closed.
    virtual void Close() = 0;
    // Starts connecting; the outcome arrives as Sock_Connect or Sock_Error.
    virtual void Connect(const std::string& host, std::int32_t port) = 0;
    // Queues every byte for sending, in order.
    virtual void SendData(const std::string& data) = 0;
    // Hands over every byte received and not yet read, and forgets them.
    virtual void GetData(std::string& data) = 0;
    // The same bytes appended to data, behind what it holds already; the
    // control reads with this, so each byte is copied once on its way in.
    // A socket that does not override it costs one copy more.
    virtual void AppendData(std::string& data)
    {
        std::string arrived;
        GetData(arrived);
        data += arrived;
    }
    // StateConnected while the connection is established, another value otherwise.
    virtual int State() const = 0;
};

} // namespace platform
