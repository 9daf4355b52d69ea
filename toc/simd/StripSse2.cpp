#include "Kernels.h"

#if TOC_SIMD_X86
#include <emmintrin.h>

#include <cstring>

namespace toc::simd {

// Sixteen bytes at a time: a block without brackets is copied or skipped
// whole, and a block with brackets is copied in the runs between them.
__attribute__((target("sse2"))) char* StripSse2(const char* in, std::size_t size, const char* end, char* out,
                                                bool& inTag)
{
    const __m128i open = _mm_set1_epi8('<');
    const __m128i close = _mm_set1_epi8('>');
    const char* const blocksEnd = in + size / 16 * 16;
    for (; in != blocksEnd; in += 16) {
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
    return StripScalar(in, size % 16, end, out, inTag);
}

} // namespace toc::simd

#endif
