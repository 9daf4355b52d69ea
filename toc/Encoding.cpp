#include "Encoding.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace toc {

std::string RoastPassword(std::string_view password)
{
    // The key is the one TOC servers undo the roasting with.
    static constexpr std::array<unsigned char, 7> kRoastKey = {'T', 'i', 'c', '/', 'T', 'o', 'c'};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string roasted = "0x";
    roasted.reserve(2 + 2 * password.size());
    for (std::size_t i = 0; i < password.size(); ++i) {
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
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

std::int32_t BytesToWord(std::string_view bytes)
{
    const std::int32_t high = bytes.size() > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
    const std::int32_t low = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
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

namespace {

// 1 for the nine characters that take a backslash in a quoted argument.
constexpr std::array<unsigned char, 256> MakeEscapeTable()
{
    std::array<unsigned char, 256> table{};
    for (const unsigned char c : {'\\', '$', '"', '(', ')', '[', ']', '{', '}'})
        table[c] = 1;
    return table;
}
constexpr std::array<unsigned char, 256> kEscaped = MakeEscapeTable();

// One pass without branches: every character is written after a backslash
// that the next write overwrites unless the character needs it. Returns the
// end of what was written, at most 2 x the input.
char* EscapeBytes(const char* in, std::size_t size, char* out)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = in[i];
        *out = '\\';
        out += kEscaped[static_cast<unsigned char>(c)];
        *out++ = c;
    }
    return out;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// The same sixteen bytes at a time, where the processor can shuffle bytes
// (SSSE3): the nine characters are found by their two hex digits, and each
// half of the block is spread out with a shuffle that makes room for the
// backslashes it needs.
struct SpreadTable {
    // For each pattern of escaped bytes among eight, where each output byte
    // comes from: 0-7 the input bytes, 8 a backslash, 0x80 nothing.
    alignas(16) unsigned char Shuffle[256][16];
};

constexpr SpreadTable MakeSpreadTable()
{
    SpreadTable table{};
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        unsigned at = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (pattern & (1u << i))
                table.Shuffle[pattern][at++] = 8;
            table.Shuffle[pattern][at++] = static_cast<unsigned char>(i);
        }
        while (at < 16)
            table.Shuffle[pattern][at++] = 0x80;
    }
    return table;
}
constexpr SpreadTable kSpread = MakeSpreadTable();

// Writes up to 16 bytes past the returned end.
__attribute__((target("ssse3,popcnt"))) char* EscapeBlocks(const char* in, std::size_t blocks, char* out)
{
    // Low hex digit -> the high digits it is escaped with: bit 0 for 2x
    // (" $ ( )), bit 1 for 5x (\ [ ]), bit 2 for 7x ({ }).
    const __m128i byLow = _mm_setr_epi8(0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 6, 2, 6, 0, 0);
    const __m128i byHigh = _mm_setr_epi8(0, 0, 1, 0, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i digit = _mm_set1_epi8(0x0F);
    const __m128i backslashes = _mm_set1_epi8('\\');
    for (std::size_t b = 0; b < blocks; ++b, in += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i low = _mm_and_si128(bytes, digit);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), digit);
        const __m128i hits = _mm_and_si128(_mm_shuffle_epi8(byLow, low), _mm_shuffle_epi8(byHigh, high));
        const unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(hits, _mm_setzero_si128()))) & 0xFFFF;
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
    return out;
}

// The same thirty-two bytes at a time, where the processor has AVX2: one
// classification for the whole block, and one shuffle spreads two quarters.
__attribute__((target("avx2,popcnt"))) char* EscapeWideBlocks(const char* in, std::size_t blocks, char* out)
{
    const __m256i byLow = _mm256_setr_epi8(0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 6, 2, 6, 0, 0,
                                           0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 6, 2, 6, 0, 0);
    const __m256i byHigh = _mm256_setr_epi8(0, 0, 1, 0, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 1, 0, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i digit = _mm256_set1_epi8(0x0F);
    const __m256i backslashes = _mm256_set1_epi8('\\');
    const auto spread = [](unsigned pattern) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.Shuffle[pattern]));
    };
    for (std::size_t b = 0; b < blocks; ++b, in += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i low = _mm256_and_si256(bytes, digit);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), digit);
        const __m256i hits =
            _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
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
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(even));
        out += 8 + _mm_popcnt_u32(q0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(odd));
        out += 8 + _mm_popcnt_u32(q1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(even, 1));
        out += 8 + _mm_popcnt_u32(q2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(odd, 1));
        out += 8 + _mm_popcnt_u32(q3);
    }
    return out;
}

const bool kCanShuffleBytes = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
const bool kCanShuffleWide = kCanShuffleBytes && __builtin_cpu_supports("avx2");

#endif

} // namespace

void AppendEscaped(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    // Room for a backslash before every character, and for the last block's
    // whole store.
    out.resize(start + 2 * text.size() + 32);
    const char* in = text.data();
    std::size_t size = text.size();
    char* write = out.data() + start;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (kCanShuffleWide) {
        write = EscapeWideBlocks(in, size / 32, write);
        in += size / 32 * 32;
        size %= 32;
    }
    if (kCanShuffleBytes) {
        write = EscapeBlocks(in, size / 16, write);
        in += size / 16 * 16;
        size %= 16;
    }
#endif
    write = EscapeBytes(in, size, write);
    out.resize(static_cast<std::size_t>(write - out.data()));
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
