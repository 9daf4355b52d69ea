/*
 * Stateless encoders and decoders for protocol text. The password is roasted with a repeating
 * seven-byte XOR key into lower-case hex, and numbers become or come from two big-endian bytes.
 * Names are lowered and stripped of blanks, arguments are escaped by the simd escape kernel, and
 * outer blanks are trimmed.
 */
#include "Encoding.h"

#include <array>

#include "simd/Kernels.h"

namespace toc {

std::string RoastPassword(std::string_view password)
{
    // The key is the one TOC servers undo the roasting with.
    static constexpr std::array<unsigned char, 7> kRoastKey = {'T', 'i', 'c', '/', 'T', 'o', 'c'};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string roasted = "0x";
    roasted.reserve(2 + 2 * password.size());
    for (std::size_t i = 0; i < password.size(); ++i) {
        // The key index wraps every seven bytes; for example 'a' (0x61) XOR 'T' (0x54) is 0x35,
        // written as "35".
        const unsigned value = static_cast<unsigned char>(password[i]) ^ kRoastKey[i % kRoastKey.size()];
        roasted += kHex[value >> 4];
        roasted += kHex[value & 0x0F];
    }
    return roasted;
}

std::string WordToBytes(std::int32_t value)
{
    if (value < 0 || value > 0xFFFF)
        return {};
    // For example 0x1234 gives the bytes 0x12 then 0x34.
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

std::int32_t BytesToWord(std::string_view bytes)
{
    const std::int32_t high = bytes.size() > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
    const std::int32_t low = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
    // Bytes are read unsigned, so 0xFF 0xFF gives 65535; a lone byte 0x01 gives 256.
    return high * 256 + low;
}

std::string NormalizeName(std::string_view name)
{
    std::string normalized;
    normalized.reserve(name.size());
    for (const char c : name) {
        if (c == ' ')
            continue;
        normalized += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return normalized;
}

void AppendEscaped(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    // Room for a backslash before every character, and for the last block's
    // whole store.
    out.resize(start + 2 * text.size() + 32);
    char* const end = simd::Escape()(text.data(), text.size(), out.data() + start);
    // The kernel returns one past its last written byte; the resize drops the unused slack.
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string EscapeArgument(std::string_view text)
{
    std::string escaped;
    AppendEscaped(escaped, text);
    return escaped;
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace toc
