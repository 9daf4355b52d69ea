#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Flap.h"

// The server's side of the soak: a numbered stream of TOC2 server messages,
// mostly instant messages between 1 byte and the server's 8 KB of varied
// text (UTF-8, HTML tags, character references, colons, line breaks), with
// typing notices, buddy updates and errors mixed in. Event k is the same in
// every process that asks for it, so the server can send it and the driver
// knows what the log must show for it without either keeping a copy.
namespace soak {

// The longest frame payload a TOC2 server sends.
inline constexpr std::size_t kMaxServerPayload = 8192;

// A frame as a server sends it, built by the tests' own framing.
using testing_support::Frame;

// splitmix64: a few operations per number, seeded by the event's number.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t state_;
};

struct Event {
    bool Im = false;
    std::string Line;   // the TOC2 line the server sends
    std::string Sender; // for an instant message: the sender as the line names it
    std::string Logged; // for an instant message: its text as the log shows it (UTF-8)
};

// A piece of message text and what the log shows for it: tags go,
// character references are decoded once, after the tags are gone.
struct Piece {
    std::string_view Html;
    std::string_view Logged;
};

inline constexpr Piece kPieces[] = {
    {"hello ", "hello "},
    {"how are you doing today ", "how are you doing today "},
    {"fine: thanks ", "fine: thanks "},
    {"a:b::c ", "a:b::c "},
    {"at 12:30: ", "at 12:30: "},
    {"x > y ", "x > y "},
    {"h\xC3\xA9llo ", "h\xC3\xA9llo "},
    {"Gr\xC3\xBC\xC3\x9F"
     "e ",
     "Gr\xC3\xBC\xC3\x9F"
     "e "},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E ", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "},
    {"\xF0\x9F\x98\x80 ", "\xF0\x9F\x98\x80 "},
    {"\xCE\xA9mega ", "\xCE\xA9mega "},
    {"<b>", ""},
    {"</b>", ""},
    {"<i>", ""},
    {"</i>", ""},
    {"<br>", ""},
    {"<font color=\"#ff0000\" size=3>", ""},
    {"</font>", ""},
    {"<a href=\"http://example.org/?a=1&b=2\">", ""},
    {"</a>", ""},
    {"<HTML><BODY BGCOLOR=\"#ffffff\">", ""},
    {"</BODY></HTML>", ""},
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&quot;", "\""},
    {"&apos;", "'"},
    {"&nbsp;", "\xC2\xA0"},
    {"&#9731;", "\xE2\x98\x83"},
    {"&#x1F600;", "\xF0\x9F\x98\x80"},
    {"&#X41;", "A"},
    {"&amp;lt;", "&lt;"},
    {"&bogus; ", "&bogus; "},
    {"&#0; ", "&#0; "},
    {"&#xD800; ", "&#xD800; "},
    {"&amp ", "&amp "},
    {"& ", "& "},
    {"line\r\nbreak ", "line\r\nbreak "},
    {"&#13;&#10;", "\r\n"},
    {"lone\nfeed ", "lone\nfeed "},
    {"lone\rreturn ", "lone\rreturn "},
};

inline constexpr std::string_view kSenders[] = {"Test Bob", "Some Body", "chatterbox99", "TestCarol", "xy"};

inline std::string ImPrefix(std::string_view sender)
{
    return "IM_IN_ENC2:" + std::string(sender) + ":F:F:T: O :F:L:en:";
}

// Event k of the stream. About one in eight is not an instant message.
inline Event MakeEvent(std::uint64_t k)
{
    Random random(k);
    Event e;
    e.Sender = kSenders[random.Below(std::size(kSenders))];
    const std::uint32_t kind = random.Below(64);
    if (kind < 4) {
        e.Line = "CLIENT_EVENT2:" + e.Sender + ":" + std::to_string(random.Below(3));
        return e;
    }
    if (kind < 7) {
        e.Line = "UPDATE_BUDDY2:" + e.Sender + ":T:0:1797089663:" + std::to_string(random.Below(60)) + ": U :";
        return e;
    }
    if (kind == 7) {
        e.Line = random.Below(2) ? "ERROR:901:" + e.Sender : std::string("ERROR:903");
        return e;
    }
    e.Im = true;
    e.Line = ImPrefix(e.Sender);
    // Sizes spread evenly over the orders of magnitude from 1 byte to the
    // largest that fits the server's frame; a few are exactly that large.
    const std::size_t room = kMaxServerPayload - e.Line.size();
    const std::size_t size =
        random.Below(100) == 0
            ? room
            : std::max<std::size_t>(1, static_cast<std::size_t>(std::exp(random.Unit() * std::log(double(room)))));
    const std::size_t start = e.Line.size();
    for (int misses = 0; misses < 3;) {
        const Piece& p = kPieces[random.Below(std::size(kPieces))];
        if (e.Line.size() - start + p.Html.size() > size) {
            ++misses;
            continue;
        }
        e.Line += p.Html;
        e.Logged += p.Logged;
    }
    const std::size_t pad = size - (e.Line.size() - start);
    e.Line.append(pad, 'z');
    e.Logged.append(pad, 'z');
    return e;
}

// The instant message that ends every signed-on cycle, so the log holds the
// same text at every sign-off.
inline Event ClosingIm()
{
    Event e;
    e.Im = true;
    e.Sender = "Test Bob";
    e.Line = ImPrefix(e.Sender) + "<b>Bye</b> for now &amp; thanks";
    e.Logged = "Bye for now & thanks";
    return e;
}

} // namespace soak
