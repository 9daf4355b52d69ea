#pragma once

// Internal to the toc library: not installed, and not for the programs
// that use it.
#ifndef ZEMTOCSOCK_INTERNAL
#error "an internal header of the toc library"
#endif

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The FLAP frame, the one place that knows its header: what the control sends
// and what it cuts out of the byte stream it receives. Internal to the
// library; nothing here reads or writes a socket.
namespace toc::flap {

// Marker, channel, sequence number, payload length: 1 + 1 + 2 + 2 bytes.
inline constexpr std::size_t kHeaderSize = 6;
inline constexpr char kMarker = '*';
// The most a 16-bit length field can announce.
inline constexpr std::size_t kMaxPayload = 0xFFFF;
inline constexpr std::size_t kMaxFrameSize = kHeaderSize + kMaxPayload;

// The channels of TOC2. A header carries any byte here; a value outside these
// five is a channel the control does not know.
enum class Channel : std::uint8_t {
    SignOn = 1, // the FLAP sign-on exchange
    Data = 2,   // TOC2 text: server messages and client commands
    Error = 3,
    SignOff = 4,
    KeepAlive = 5, // answered with an empty frame on the same channel
};

// The six header bytes, in order, all numbers big-endian:
//   0  marker "*"   1  channel   2-3  sequence number   4-5  payload length
// The marker is written on the way out and never checked on the way in.
struct Header {
    static constexpr std::size_t kMarkerAt = 0;
    static constexpr std::size_t kChannelAt = 1;
    static constexpr std::size_t kSequenceAt = 2;
    static constexpr std::size_t kLengthAt = 4;

    flap::Channel Channel = flap::Channel::Data;
    std::uint16_t Sequence = 0;
    std::uint16_t Length = 0; // payload bytes after the header

    // Writes the header's kHeaderSize bytes at out.
    constexpr void Pack(char* out) const
    {
        out[kMarkerAt] = kMarker;
        out[kChannelAt] = static_cast<char>(Channel);
        out[kSequenceAt] = static_cast<char>(Sequence >> 8);
        out[kSequenceAt + 1] = static_cast<char>(Sequence & 0xFF);
        out[kLengthAt] = static_cast<char>(Length >> 8);
        out[kLengthAt + 1] = static_cast<char>(Length & 0xFF);
    }

    // The header at the start of bytes. Bytes the view does not have read as
    // 0, so a header cut short announces a length of its first bytes only;
    // FrameSize tells that such a frame is not whole yet.
    static constexpr Header Unpack(std::string_view bytes)
    {
        const auto at = [bytes](std::size_t k) -> std::uint16_t {
            return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0;
        };
        Header header;
        header.Channel = static_cast<flap::Channel>(at(kChannelAt));
        header.Sequence = static_cast<std::uint16_t>(at(kSequenceAt) << 8 | at(kSequenceAt + 1));
        header.Length = static_cast<std::uint16_t>(at(kLengthAt) << 8 | at(kLengthAt + 1));
        return header;
    }
};

// The size of the frame that starts bytes, header included, by its length
// field. It is never less than the header, so fewer than kHeaderSize bytes
// are never a whole frame.
constexpr std::size_t FrameSize(std::string_view bytes)
{
    return kHeaderSize + Header::Unpack(bytes).Length;
}

// Cuts whole frames off the front of a byte view by their length fields.
// It copies nothing and keeps nothing: each frame is a view into the bytes,
// and what is left after the last whole frame is the start of one that has
// not fully arrived.
class FrameCutter {
public:
    explicit constexpr FrameCutter(std::string_view bytes) : bytes_(bytes) {}

    // The next whole frame, header included; none once only an incomplete
    // frame, or nothing, is left.
    constexpr std::optional<std::string_view> Next()
    {
        const std::string_view rest = Rest();
        const std::size_t size = FrameSize(rest);
        if (rest.size() < size)
            return std::nullopt;
        consumed_ += size;
        return rest.substr(0, size);
    }

    // The bytes of the frames handed out so far.
    constexpr std::size_t Consumed() const { return consumed_; }
    // What follows them.
    constexpr std::string_view Rest() const { return bytes_.substr(consumed_); }

private:
    std::string_view bytes_;
    std::size_t consumed_ = 0;
};

// The payload of a whole frame: what follows its header.
constexpr std::string_view Payload(std::string_view frame)
{
    return frame.size() > kHeaderSize ? frame.substr(kHeaderSize) : std::string_view();
}

} // namespace toc::flap
