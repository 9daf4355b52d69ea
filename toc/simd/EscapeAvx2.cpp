/*
 * Escapes a buffer thirty-two bytes per step. Two nibble-table lookups test each byte for
 * membership in the escape set. A block with no hits is copied straight through. A block with hits
 * is split into four eight-byte quarters, and a kSpread shuffle pattern widens each quarter by one
 * byte per flagged byte.
 */
#include "EscapeSet.h"
#include "Kernels.h"

#if TOC_SIMD_X86
#include <immintrin.h>

namespace toc::simd {

// Thirty-two bytes at a time, where the processor has AVX2: one
// classification for the whole block, and one shuffle spreads two quarters.
__attribute__((target("avx2,popcnt"))) char* EscapeAvx2(const char* in, std::size_t size, char* out)
{
    const __m128i byLow128 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbles.ByLow.data()));
    const __m128i byHigh128 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbles.ByHigh.data()));
    const __m256i byLow = _mm256_broadcastsi128_si256(byLow128);
    const __m256i byHigh = _mm256_broadcastsi128_si256(byHigh128);
    const __m256i digit = _mm256_set1_epi8(0x0F);
    const __m256i backslashes = _mm256_set1_epi8('\\');
    const auto spread = [](unsigned pattern) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.Shuffle[pattern]));
    };
    const char* const blocksEnd = in + size / 32 * 32;
    for (; in != blocksEnd; in += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i low = _mm256_and_si256(bytes, digit);
        // The shift works on 16-bit lanes, so masking with 0x0F drops the bits pulled in from the
        // neighbouring byte and keeps each shuffle index within 0 to 15.
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), digit);
        const __m256i hits = _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
        // Bit i is set when byte i is in the set. For example, a hit only at byte 9 gives mask
        // 0x200, so q1 is 0x02 and the block writes 8 + 9 + 8 + 8 = 33 bytes.
        const unsigned mask =
            ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hits, _mm256_setzero_si256())));
        if (mask == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
            out += 32;
            continue;
        }
        // Quarters 0 and 2 of the block, then 1 and 3, each beside eight backslashes.
        const __m256i evenQuarters = _mm256_unpacklo_epi64(bytes, backslashes);
        const __m256i oddQuarters = _mm256_unpackhi_epi64(bytes, backslashes);
        const unsigned q0 = mask & 0xFF, q1 = (mask >> 8) & 0xFF, q2 = (mask >> 16) & 0xFF, q3 = mask >> 24;
        const __m256i even = _mm256_shuffle_epi8(
            evenQuarters, _mm256_inserti128_si256(_mm256_castsi128_si256(spread(q0)), spread(q2), 1));
        const __m256i odd = _mm256_shuffle_epi8(
            oddQuarters, _mm256_inserti128_si256(_mm256_castsi128_si256(spread(q1)), spread(q3), 1));
        // Each store writes sixteen bytes, but out advances only by the quarter's length, so the
        // next store overwrites the surplus. The output therefore needs room for sixteen bytes at
        // the last quarter's start.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(even));
        out += 8 + _mm_popcnt_u32(q0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(odd));
        out += 8 + _mm_popcnt_u32(q1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(even, 1));
        out += 8 + _mm_popcnt_u32(q2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(odd, 1));
        out += 8 + _mm_popcnt_u32(q3);
    }
    // A machine with AVX2 also shuffles sixteen bytes at a time.
    return EscapeSsse3(in, size % 32, out);
}

} // namespace toc::simd

#endif
