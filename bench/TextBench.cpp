// Tag stripping and command composition.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "BenchSocket.h"
#include "RemoveHtmlReference.h"
#include <zemtocsock/RemoveHtml.h>
#include <zemtocsock/ZemTOCSock.h>

namespace {

// Text with a tag about every twenty characters.
std::string TaggedText(std::size_t bytes)
{
    static const char* const kTags[] = {"<b>", "</b>", "<i>", "</i>", "<br>", "<font color=red>", "</font>"};
    std::string text;
    text.reserve(bytes + 32);
    std::size_t n = 0;
    while (text.size() < bytes) {
        text += "some words in here ";
        text += kTags[n++ % 7];
    }
    text.resize(bytes);
    return text;
}

void BM_RemoveHtml(benchmark::State& state)
{
    const std::string text = TaggedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string plain = toc::RemoveHtml(text);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RemoveHtml)->RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Unit(benchmark::kMicrosecond);

void BM_RemoveHtmlLiteralRule(benchmark::State& state)
{
    const std::string text = TaggedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string plain = testing_support::RemoveTagsOneByOne(text);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RemoveHtmlLiteralRule)->RangeMultiplier(4)->Range(1 << 10, 64 << 10)->Unit(benchmark::kMicrosecond);

void BM_MemcpyText(benchmark::State& state)
{
    const std::string text = TaggedText(static_cast<std::size_t>(state.range(0)));
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemcpyText)->Arg(1 << 20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// SendIM with a reply full of characters that must be escaped, as long as a
// server takes: its line and NUL fill the 2048-byte payload.
void BM_SendIM(benchmark::State& state)
{
    const std::string pattern = "(a) [b] {c} $d \"e\" \\f ";
    std::string message;
    for (std::size_t i = 0;; ++i) {
        message += pattern[i % pattern.size()];
        if (toc::ZemTOCSock::SendIMPayloadSize("Test Alice", message, false) > toc::kMaxCommandPayload) {
            message.pop_back();
            break;
        }
    }
    auto sock = std::make_unique<bench::BenchSocket>();
    bench::BenchSocket* raw = sock.get();
    toc::ZemTOCSock control(std::move(sock));
    // Measured in the steady state a busy session reaches: the first few
    // thousand lines run while the allocator and caches settle.
    for (int i = 0; i < 20000; ++i)
        control.SendIM("Test Alice", message, false);
    raw->BytesSent = 0;
    for (auto _ : state)
        control.SendIM("Test Alice", message, false);
    state.SetBytesProcessed(static_cast<std::int64_t>(raw->BytesSent));
    state.counters["bytes_per_line"] = static_cast<double>(raw->LastSentSize);
}
BENCHMARK(BM_SendIM)->Unit(benchmark::kMicrosecond);

// memcpy of as many bytes as one SendIM line puts on the wire.
void BM_MemcpySendIMLine(benchmark::State& state)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    std::string source(bytes, 'x');
    std::string copy(bytes, '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpySendIMLine)->Arg(2048)->Unit(benchmark::kMicrosecond);

} // namespace
