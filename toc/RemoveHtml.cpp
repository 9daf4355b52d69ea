#include <zemtocsock/RemoveHtml.h>

#include <cstring>

#include "simd/Kernels.h"

namespace toc {

// Removing the first tag never puts a "<" in front of the next one (the text
// before a tag holds none), so the next tag is always searched from where the
// last one ended: one pass gives what repeating the search from the start
// would. And up to the last ">" of the text every "<" has a ">" after it, so
// there the pass is a plain inside-or-outside-a-tag walk; after it nothing is
// removed.
std::string RemoveHtml(std::string_view text)
{
    const auto lastClose = text.rfind('>');
    const std::size_t walked = lastClose == std::string_view::npos ? 0 : lastClose + 1;
    std::string plain(text.size() + 16, '\0');
    bool inTag = false;
    char* out = simd::Strip()(text.data(), walked, text.data() + text.size(), plain.data(), inTag);
    // After the last ">" a "<" has no end: it stays, with all behind it.
    std::memcpy(out, text.data() + walked, text.size() - walked);
    out += text.size() - walked;
    plain.resize(static_cast<std::size_t>(out - plain.data()));
    return plain;
}

} // namespace toc
