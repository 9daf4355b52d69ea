// The one-pass tag stripper against the rule as first written: find the
// first "<" from the start, the first ">" after it, cut, start again. Then
// the log's decoding of character references on what is left.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RemoveHtmlReference.h"
#include "app/CharacterReferences.h"
#include <zemtocsock/RemoveHtml.h>

namespace {

// Whether the bytes are UTF-8 of Unicode scalar values: shortest forms, no
// surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t c = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The text with every "&" written as "&amp;".
std::string EscapeAmpersands(std::string_view text)
{
    std::string escaped;
    for (const char c : text)
        escaped += c == '&' ? std::string_view("&amp;") : std::string_view(&c, 1);
    return escaped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string stripped = toc::RemoveHtml(text);
    if (stripped != testing_support::RemoveTagsOneByOne(text))
        std::abort();

    const std::string decoded = echowell::DecodeCharacterReferences(stripped);
    // Never longer; only references change; valid UTF-8 stays valid.
    if (decoded.size() > stripped.size())
        std::abort();
    if (stripped.find('&') == std::string::npos && decoded != stripped)
        std::abort();
    if (IsUtf8(stripped) && !IsUtf8(decoded))
        std::abort();
    // Each reference is decoded once: escaped ampersands give back the text.
    if (echowell::DecodeCharacterReferences(EscapeAmpersands(text)) != text)
        std::abort();
    return 0;
}
