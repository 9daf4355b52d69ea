// The control on each socket the library ships, taking a burst of instant
// messages from a peer on loopback: from Login to the burst's last
// InstantMessage event. The peer is plain blocking POSIX sockets in a thread
// of its own, the same for both sockets.
#include <QCoreApplication>
#include <QEventLoop>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "Flap.h"
#include <zemtocsock/PollLoop.h>
#include <zemtocsock/PosixTcpSocket.h>
#include <zemtocsock/QtTcpSocket.h>
#include <zemtocsock/ZemTOCSock.h>

namespace {

constexpr int kMessages = 20000;

std::string Burst()
{
    std::string bytes;
    const std::string text(100, 'x');
    for (int i = 0; i < kMessages; ++i)
        bytes += testing_support::Frame(2, static_cast<unsigned>(i & 0xFFFF),
                                        "IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:" + text);
    return bytes;
}

// Listens on a free loopback port; each Serve accepts one connection, sends
// the burst and ends its side.
class Peer {
public:
    Peer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Peer() { ::close(listener_); }

    std::int32_t Port() const { return port_; }

    std::thread Serve(const std::string& bytes) const
    {
        return std::thread([this, &bytes] {
            const int connection = ::accept(listener_, nullptr, nullptr);
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            // Closed with the client's greeting unread, the connection would
            // be reset, and the bytes the client has not read yet lost: the
            // peer ends its side and reads until the client closes.
            ::shutdown(connection, SHUT_WR);
            char greeting[256];
            while (::recv(connection, greeting, sizeof greeting, 0) > 0) {
            }
            ::close(connection);
        });
    }

private:
    int listener_ = -1;
    std::int32_t port_ = 0;
};

class Count final : public toc::ZemTOCSockEvents {
public:
    void InstantMessage(std::string&, std::string&, bool&, std::string&) override { ++Messages; }
    int Messages = 0;
};

template <typename Run>
void TakeBursts(benchmark::State& state, toc::ZemTOCSock& control, Run runOnce)
{
    const std::string bytes = Burst();
    Peer peer;
    Count count;
    control.SetEvents(&count);
    for (auto _ : state) {
        count.Messages = 0;
        std::thread server = peer.Serve(bytes);
        control.Login("Test Alice", "password", "127.0.0.1", peer.Port());
        while (count.Messages < kMessages)
            runOnce();
        control.LogOff();
        server.join();
    }
    control.SetEvents(nullptr);
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_BurstOnQtSocket(benchmark::State& state)
{
    toc::ZemTOCSock control(std::make_unique<platform::QtTcpSocket>());
    TakeBursts(state, control, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
}
BENCHMARK(BM_BurstOnQtSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BurstOnPosixSocket(benchmark::State& state)
{
    platform::PollLoop loop;
    toc::ZemTOCSock control(std::make_unique<platform::PosixTcpSocket>(loop));
    TakeBursts(state, control, [&] { loop.RunOnce(std::chrono::milliseconds(100)); });
}
BENCHMARK(BM_BurstOnPosixSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
