#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <zemtocsock/TcpSocket.h>

namespace bench {

// A connected socket that hands the control a prepared stream in arrivals of
// a fixed size, and counts what the control sends.
class BenchSocket final : public platform::TcpSocket {
public:
    std::size_t BytesSent = 0;
    std::size_t LastSentSize = 0;

    void SetListener(platform::SocketListener* listener) override { listener_ = listener; }
    void Close() override {}
    void Connect(const std::string&, std::int32_t) override {}
    void SendData(const std::string& data) override
    {
        BytesSent += data.size();
        LastSentSize = data.size();
    }
    void GetData(std::string& data) override { data.assign(pending_); }
    void AppendData(std::string& data) override { data.append(pending_); }
    int State() const override { return StateConnected; }

    void Feed(std::string_view stream, std::size_t arrival)
    {
        for (std::size_t at = 0; at < stream.size(); at += arrival) {
            pending_ = stream.substr(at, arrival);
            listener_->Sock_DataArrival(static_cast<std::int32_t>(pending_.size()));
        }
    }

private:
    platform::SocketListener* listener_ = nullptr;
    std::string_view pending_;
};

} // namespace bench
