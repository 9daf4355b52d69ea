#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <zemtocsock/TcpSocket.h>

namespace testing_support {

// A socket driven by the test: it records every SendData and lets the test
// report connect, arrivals (cut anywhere), errors and the peer's close.
class FakeSocket final : public platform::TcpSocket {
public:
    struct ConnectCall {
        std::string Host;
        std::int32_t Port;
    };

    // What the test can look at.
    std::vector<std::string> Sent;     // each SendData, in order
    std::vector<ConnectCall> Connects; // each Connect, in order
    int CloseCalls = 0;
    // The next GetData or AppendData throws std::bad_alloc and hands over
    // nothing.
    bool FailNextGetData = false;

    void SetListener(platform::SocketListener* listener) override { listener_ = listener; }
    void Close() override
    {
        ++CloseCalls;
        state_ = 0;
        incoming_.clear();
    }
    void Connect(const std::string& host, std::int32_t port) override
    {
        Connects.push_back({host, port});
        state_ = kConnecting;
    }
    void SendData(const std::string& data) override { Sent.push_back(data); }
    void GetData(std::string& data) override
    {
        data.clear();
        AppendData(data);
    }
    void AppendData(std::string& data) override
    {
        if (FailNextGetData) {
            FailNextGetData = false;
            throw std::bad_alloc();
        }
        data += incoming_;
        incoming_.clear();
    }
    int State() const override { return state_; }

    // The connection is established (the control sends its greeting).
    void CompleteConnect()
    {
        state_ = platform::TcpSocket::StateConnected;
        if (listener_)
            listener_->Sock_Connect();
    }
    // Bytes arrive in one notification.
    void Arrive(const std::string& bytes)
    {
        incoming_ += bytes;
        if (listener_)
            listener_->Sock_DataArrival(static_cast<std::int32_t>(incoming_.size()));
    }
    // Bytes arrive in pieces of at most `piece` bytes, one notification each.
    void ArriveInPieces(const std::string& bytes, std::size_t piece)
    {
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            Arrive(bytes.substr(at, piece));
    }
    void Fail(const std::string& description)
    {
        state_ = 0;
        if (listener_)
            listener_->Sock_Error(description);
    }
    void PeerClose()
    {
        state_ = 0;
        if (listener_)
            listener_->Sock_Close();
    }
    // Sets the state without any notification (a connection that is up).
    void SetConnected() { state_ = platform::TcpSocket::StateConnected; }

    // Everything sent so far as one byte string, and forget it.
    std::string TakeSent()
    {
        std::string all;
        for (const auto& s : Sent)
            all += s;
        Sent.clear();
        return all;
    }

private:
    static constexpr int kConnecting = 6;
    platform::SocketListener* listener_ = nullptr;
    int state_ = 0;
    std::string incoming_;
};

} // namespace testing_support
