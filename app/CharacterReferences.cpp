#include "CharacterReferences.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace echowell {
namespace {

constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

struct Decoded {
    std::size_t Length; // of the reference, from "&" to ";"
    std::uint32_t CodePoint;
};

struct NamedReference {
    std::string_view Name; // with its ";"
    std::uint32_t CodePoint;
};

// The references today's clients write when they escape their HTML.
constexpr NamedReference kNamed[] = {
    {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}, {"nbsp;", 0xA0},
};

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The numeric reference whose "&#" ends just before rest. Once the value
// passes the last code point it stops growing, so a long run of digits can
// neither overflow nor be mistaken for a small number.
std::optional<Decoded> Numeric(std::string_view rest)
{
    std::size_t at = 0;
    const bool hex = !rest.empty() && (rest[0] == 'x' || rest[0] == 'X');
    if (hex)
        ++at;
    const std::size_t firstDigit = at;
    const std::uint32_t base = hex ? 16 : 10;
    std::uint32_t value = 0;
    for (int digit; at < rest.size() && (digit = DigitValue(rest[at], hex)) >= 0; ++at) {
        if (value <= kLastCodePoint)
            value = value * base + static_cast<std::uint32_t>(digit);
    }
    if (at == firstDigit || at == rest.size() || rest[at] != ';')
        return std::nullopt;
    if (value == 0 || value > kLastCodePoint || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Decoded{2 + at + 1, value};
}

// The reference that starts with the "&" at the front of text, if it is one
// this program decodes.
std::optional<Decoded> Reference(std::string_view text)
{
    const std::string_view rest = text.substr(1);
    if (!rest.empty() && rest[0] == '#')
        return Numeric(rest.substr(1));
    for (const NamedReference& named : kNamed) {
        if (rest.starts_with(named.Name))
            return Decoded{1 + named.Name.size(), named.CodePoint};
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string DecodeCharacterReferences(std::string_view text)
{
    // Every reference is at least as long as the UTF-8 it stands for, so the
    // text's size is all the result ever needs.
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
        const std::optional<Decoded> reference = Reference(text.substr(amp));
        if (!reference)
            continue;
        out.append(text, done, amp - done);
        AppendUtf8(out, reference->CodePoint);
        done = amp + reference->Length;
        // The search goes on in the text after the reference, never in what
        // it decoded to: "&amp;lt;" is "&lt;" as the sender wrote it.
        amp = done - 1;
    }
    out.append(text, done);
    return out;
}

} // namespace echowell
