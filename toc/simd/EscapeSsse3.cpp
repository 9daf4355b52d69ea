#include "EscapeSet.h"
#include "Kernels.h"

#if TOC_SIMD_X86
#include <immintrin.h>

namespace toc::simd {

// Sixteen bytes at a time, where the processor can shuffle bytes: the
// escaped characters are found by their two hex digits, and each half of the
// block is spread out with a shuffle that makes room for its backslashes.
__attribute__((target("ssse3,popcnt"))) char* EscapeSsse3(const char* in, std::size_t size, char* out)
{
    const __m128i byLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbles.ByLow.data()));
    const __m128i byHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbles.ByHigh.data()));
    const __m128i digit = _mm_set1_epi8(0x0F);
    const __m128i backslashes = _mm_set1_epi8('\\');
    const char* const blocksEnd = in + size / 16 * 16;
    for (; in != blocksEnd; in += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i low = _mm_and_si128(bytes, digit);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), digit);
        const __m128i hits = _mm_and_si128(_mm_shuffle_epi8(byLow, low), _mm_shuffle_epi8(byHigh, high));
        const unsigned mask =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(hits, _mm_setzero_si128()))) & 0xFFFF;
        if (mask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            out += 16;
            continue;
        }
        const unsigned first = mask & 0xFF;
        const unsigned second = mask >> 8;
        const __m128i firstShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.Shuffle[first]));
        const __m128i secondShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.Shuffle[second]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_shuffle_epi8(_mm_unpacklo_epi64(bytes, backslashes), firstShuffle));
        out += 8 + _mm_popcnt_u32(first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_shuffle_epi8(_mm_unpackhi_epi64(bytes, backslashes), secondShuffle));
        out += 8 + _mm_popcnt_u32(second);
    }
    return EscapeScalar(in, size % 16, out);
}

} // namespace toc::simd

#endif
