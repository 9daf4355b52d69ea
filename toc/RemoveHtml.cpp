#include "RemoveHtml.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace toc {

namespace {

// Removing the first tag never puts a "<" in front of the next one (the text
// before a tag holds none), so the next tag is always searched from where the
// last one ended: one pass gives what repeating the search from the start
// would. And up to the last ">" of the text every "<" has a ">" after it, so
// there the pass is a plain inside-or-outside-a-tag walk; after it nothing is
// removed.

// The walk, a byte at a time. Returns the end of what was written.
char* StripBytes(const char* in, std::size_t size, char* out, bool& inTag)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = in[i];
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
        } else {
            *out++ = c;
        }
    }
    return out;
}

#if defined(__SSE2__)

// The walk sixteen bytes at a time: a block without brackets is copied or
// skipped whole, and a block with brackets is copied in the runs between
// them. Needs 16 bytes of room after the output it writes; reads nothing at
// or after `end`.
char* StripBlocks(const char* in, std::size_t blocks, const char* end, char* out, bool& inTag)
{
    const __m128i open = _mm_set1_epi8('<');
    const __m128i close = _mm_set1_epi8('>');
    for (std::size_t b = 0; b < blocks; ++b, in += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        unsigned brackets = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close))));
        if (brackets == 0) {
            if (!inTag) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
                out += 16;
            }
            continue;
        }
        // Bytes [runStart, k) of the block are outside any tag.
        unsigned runStart = 0;
        while (brackets != 0) {
            const unsigned k = static_cast<unsigned>(__builtin_ctz(brackets));
            brackets &= brackets - 1;
            if (inTag) {
                if (in[k] == '>') {
                    inTag = false;
                    runStart = k + 1;
                }
            } else if (in[k] == '<') {
                // The run is copied sixteen bytes at once where the text
                // goes on that far; only its length counts, what follows is
                // overwritten later.
                if (end - (in + runStart) >= 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + runStart)));
                else
                    std::memcpy(out, in + runStart, k - runStart);
                out += k - runStart;
                inTag = true;
            }
        }
        if (!inTag && runStart < 16) {
            std::memcpy(out, in + runStart, 16 - runStart);
            out += 16 - runStart;
        }
    }
    return out;
}

#endif

} // namespace

std::string RemoveHtml(std::string_view text)
{
    const auto lastClose = text.rfind('>');
    const std::size_t walked = lastClose == std::string_view::npos ? 0 : lastClose + 1;
    std::string plain(text.size() + 16, '\0');
    const char* in = text.data();
    char* out = plain.data();
    bool inTag = false;
    std::size_t size = walked;
#if defined(__SSE2__)
    out = StripBlocks(in, size / 16, text.data() + text.size(), out, inTag);
    in += size / 16 * 16;
    size %= 16;
#endif
    out = StripBytes(in, size, out, inTag);
    // After the last ">" a "<" has no end: it stays, with all behind it.
    std::memcpy(out, text.data() + walked, text.size() - walked);
    out += text.size() - walked;
    plain.resize(static_cast<std::size_t>(out - plain.data()));
    return plain;
}

} // namespace toc
