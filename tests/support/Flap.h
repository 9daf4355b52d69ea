#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// FLAP frames for the tests, the test server and the benchmarks: their one
// codec, written apart from the control's own framing so a mistake in one
// cannot hide in the other.
namespace testing_support {

// The size of a frame's header: the '*' marker, the channel, the sequence
// number and the payload's length, both big-endian.
inline constexpr std::size_t kFrameHeaderSize = 6;

inline std::string Frame(unsigned channel, unsigned sequence, std::string_view payload)
{
    std::string f;
    f.reserve(kFrameHeaderSize + payload.size());
    f += '*';
    f += static_cast<char>(channel);
    f += static_cast<char>((sequence >> 8) & 0xFF);
    f += static_cast<char>(sequence & 0xFF);
    f += static_cast<char>((payload.size() >> 8) & 0xFF);
    f += static_cast<char>(payload.size() & 0xFF);
    f += payload;
    return f;
}

// A server data frame: TOC2 text on channel 2, without a closing NUL, as
// servers send it.
inline std::string ServerLine(std::string_view text, unsigned sequence = 0)
{
    return Frame(2, sequence, text);
}

struct ParsedFrame {
    unsigned Channel = 0;
    unsigned Sequence = 0;
    std::string Payload; // as it came, NULs included
};

enum class FrameRead { Incomplete, Bad, Complete };

// Reads the frame at the start of `bytes`. Bad when they do not start with
// the '*' marker; Incomplete while they hold only part of the frame. On
// Complete, `frame` holds it and `size` is the number of bytes it takes.
inline FrameRead ReadFrame(std::string_view bytes, ParsedFrame& frame, std::size_t& size)
{
    if (bytes.empty())
        return FrameRead::Incomplete;
    if (bytes[0] != '*')
        return FrameRead::Bad;
    if (bytes.size() < kFrameHeaderSize)
        return FrameRead::Incomplete;
    const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    const std::size_t length = b(4) * 256 + b(5);
    if (bytes.size() < kFrameHeaderSize + length)
        return FrameRead::Incomplete;
    frame = {b(1), b(2) * 256 + b(3), std::string(bytes.substr(kFrameHeaderSize, length))};
    size = kFrameHeaderSize + length;
    return FrameRead::Complete;
}

// Cuts a byte string into frames; the reading stops at a trailing
// incomplete frame or at bytes that do not start one.
inline std::vector<ParsedFrame> ParseFrames(std::string_view bytes)
{
    std::vector<ParsedFrame> frames;
    ParsedFrame frame;
    std::size_t size = 0;
    while (ReadFrame(bytes, frame, size) == FrameRead::Complete) {
        frames.push_back(std::move(frame));
        bytes.remove_prefix(size);
    }
    return frames;
}

// The TOC2 lines among the frames of a byte string: channel-2 payloads
// without their closing NUL.
inline std::vector<std::string> DataLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    for (auto& f : ParseFrames(bytes)) {
        if (f.Channel != 2)
            continue;
        if (!f.Payload.empty() && f.Payload.back() == '\0')
            f.Payload.pop_back();
        lines.push_back(std::move(f.Payload));
    }
    return lines;
}

// The value of one hex digit, either case; -1 for any other character.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Readable form of bytes for failure messages: printable ASCII as is,
// everything else as \xNN.
inline std::string Printable(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127 && u != '\\') {
            out += c;
        } else if (u == '\\') {
            out += "\\\\";
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

} // namespace testing_support
