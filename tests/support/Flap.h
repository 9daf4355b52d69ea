#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// FLAP frames for tests, written apart from the control's own framing so a
// mistake in one cannot hide in the other.
namespace testing_support {

inline std::string Frame(unsigned channel, unsigned sequence, std::string_view payload)
{
    std::string f;
    f.reserve(6 + payload.size());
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
inline std::string ServerLine(std::string_view text, unsigned sequence = 0) { return Frame(2, sequence, text); }

struct ParsedFrame {
    unsigned Channel = 0;
    unsigned Sequence = 0;
    std::string Payload;
};

// Cuts a byte string into frames; a trailing incomplete frame is left out.
inline std::vector<ParsedFrame> ParseFrames(std::string_view bytes)
{
    std::vector<ParsedFrame> frames;
    while (bytes.size() >= 6) {
        const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
        const std::size_t length = b(4) * 256 + b(5);
        if (bytes.size() < 6 + length)
            break;
        frames.push_back({b(1), b(2) * 256 + b(3), std::string(bytes.substr(6, length))});
        bytes.remove_prefix(6 + length);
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
