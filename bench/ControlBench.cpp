// The control's hot paths against the least work any client must do.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "BenchSocket.h"
#include "StreamData.h"
#include <zemtocsock/RemoveHtml.h>
#include <zemtocsock/ZemTOCSock.h>

namespace {

constexpr std::size_t kStreamBytes = 4 << 20;

const std::string& Stream(std::size_t* frames = nullptr)
{
    static std::size_t count = 0;
    static const std::string stream = bench::MakeServerStream(kStreamBytes, &count);
    if (frames)
        *frames = count;
    return stream;
}

// A host that takes every event and looks at what it carries.
class CountingHost : public toc::ZemTOCSockEvents {
public:
    std::size_t Events = 0;
    std::size_t Bytes = 0;

    void InstantMessage(std::string& user, std::string& message, bool&, std::string& userClass) override
    {
        ++Events;
        Bytes += user.size() + message.size() + userClass.size();
    }
    void BuddyUpdate(std::string_view buddy, bool, std::int16_t, std::int32_t, std::int32_t,
                     std::string_view userClass) override
    {
        ++Events;
        Bytes += buddy.size() + userClass.size();
    }
    void TypingStatus(std::string& user, std::int16_t& status) override
    {
        ++Events;
        Bytes += user.size() + static_cast<std::size_t>(status);
    }
    void ChatMessage(std::int32_t&, std::string& user, std::string& message) override
    {
        ++Events;
        Bytes += user.size() + message.size();
    }
    void IncomingPacket(std::string_view packet) override { Bytes += packet.size(); }
};

// A control on a bench socket, with a host that takes every event.
struct Receiver {
    bench::BenchSocket* Sock;
    toc::ZemTOCSock Control;
    CountingHost Host;

    Receiver() : Receiver(std::make_unique<bench::BenchSocket>()) {}

private:
    explicit Receiver(std::unique_ptr<bench::BenchSocket> sock) : Sock(sock.get()), Control(std::move(sock))
    {
        Control.SetEvents(&Host);
    }
};

// The limit: cut the stream into frames by their length fields and split
// each payload at its colons into views. No copies, no events.
void BM_BareFrameLoop(benchmark::State& state)
{
    std::size_t frames = 0;
    const std::string_view stream = Stream(&frames);
    for (auto _ : state) {
        std::size_t fields = 0;
        std::size_t at = 0;
        while (at + 6 <= stream.size()) {
            const std::size_t length =
                static_cast<unsigned char>(stream[at + 4]) * 256u + static_cast<unsigned char>(stream[at + 5]);
            const std::string_view payload = stream.substr(at + 6, length);
            std::array<std::string_view, 16> parts;
            std::size_t count = 0;
            std::size_t start = 0;
            for (std::size_t colon;
                 count + 1 < parts.size() && (colon = payload.find(':', start)) != std::string_view::npos;) {
                parts[count++] = payload.substr(start, colon - start);
                start = colon + 1;
            }
            parts[count++] = payload.substr(start);
            benchmark::DoNotOptimize(parts.data());
            fields += count;
            at += 6 + length;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}
BENCHMARK(BM_BareFrameLoop)->Unit(benchmark::kMillisecond);

void BM_MemcpyStream(benchmark::State& state)
{
    const std::string& stream = Stream();
    std::string copy(stream.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), stream.data(), stream.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_MemcpyStream)->Unit(benchmark::kMillisecond);

// The control's receive side: the stream in arrivals of a given size.
void BM_ControlReceive(benchmark::State& state)
{
    std::size_t frames = 0;
    const std::string& stream = Stream(&frames);
    Receiver r;
    for (auto _ : state)
        r.Sock->Feed(stream, static_cast<std::size_t>(state.range(0)));
    benchmark::DoNotOptimize(r.Host.Bytes);
    if (r.Host.Events == 0)
        state.SkipWithError("no events raised");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}
BENCHMARK(BM_ControlReceive)->Arg(1)->Arg(16)->Arg(1460)->Arg(65536)->Unit(benchmark::kMillisecond);

// One frame of 65535 payload bytes, one byte per arrival, against small
// frames delivered the same way: the per-byte cost must not grow with the
// frame.
void BM_LargeFrameByteByByte(benchmark::State& state)
{
    const std::string frame = bench::FlapFrame(0, "CHAT_IN_ENC:0:TestBob:F:A:en:" + std::string(65535 - 29, 'x'));
    Receiver r;
    for (auto _ : state)
        r.Sock->Feed(frame, 1);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_LargeFrameByteByByte)->Unit(benchmark::kMillisecond);

void BM_SmallFramesByteByByte(benchmark::State& state)
{
    // Whole frames only, so every iteration starts at a frame's first byte.
    std::string_view stream = Stream();
    std::size_t end = 0;
    while (end < 65541)
        end += 6 + static_cast<unsigned char>(stream[end + 4]) * 256u + static_cast<unsigned char>(stream[end + 5]);
    stream = stream.substr(0, end);
    Receiver r;
    for (auto _ : state)
        r.Sock->Feed(stream, 1);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_SmallFramesByteByByte)->Unit(benchmark::kMillisecond);

} // namespace
