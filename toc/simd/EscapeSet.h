#pragma once

// Internal to the toc library: not installed, and not for the programs
// that use it.
#ifndef ZEMTOCSOCK_INTERNAL
#error "an internal header of the toc library"
#endif

// The characters a quoted TOC2 argument escapes, and the tables the escaping
// loops find them with, all worked out at compile time from the one list
// below.

#include <array>
#include <cstdint>
#include <string_view>

namespace toc::simd {

// Servers remove a backslash inside quotes and keep the character after it;
// these are the characters that would otherwise end or change the argument.
inline constexpr std::string_view kEscapedCharacters = "\\$\"()[]{}";

// 1 for each escaped character, by byte value.
inline constexpr std::array<std::uint8_t, 256> kEscaped = [] {
    std::array<std::uint8_t, 256> table{};
    for (const char c : kEscapedCharacters)
        table[static_cast<unsigned char>(c)] = 1;
    return table;
}();

// The vector loops classify a byte by its two hex digits: each high digit
// that occurs in the set gets a bit of its own, and a byte is escaped when
// ByLow[its low digit] and ByHigh[its high digit] share a bit.
struct NibbleTables {
    std::array<std::uint8_t, 16> ByLow{};
    std::array<std::uint8_t, 16> ByHigh{};
};

inline constexpr NibbleTables kNibbles = [] {
    NibbleTables tables{};
    std::uint8_t nextBit = 1;
    for (const char c : kEscapedCharacters) {
        const auto byte = static_cast<unsigned char>(c);
        auto& high = tables.ByHigh[byte >> 4];
        if (high == 0) {
            high = nextBit;
            nextBit = static_cast<std::uint8_t>(nextBit << 1);
        }
        tables.ByLow[byte & 0x0F] |= high;
    }
    return tables;
}();

// The two-digit classification finds exactly the escaped bytes: no more
// (a low digit shared by two high digits), no fewer, and no byte from 0x80 up.
inline constexpr bool kNibblesMatchTheSet = [] {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool found = (kNibbles.ByLow[byte & 0x0F] & kNibbles.ByHigh[byte >> 4]) != 0;
        if (found != (kEscaped[byte] == 1))
            return false;
    }
    return true;
}();
static_assert(kNibblesMatchTheSet, "the nibble tables must classify exactly the escaped characters");

// For each pattern of escaped bytes among eight, the shuffle that spreads the
// eight out with a backslash before each escaped one: output byte k comes
// from input byte 0-7, from 8 (a backslash placed beside the input), or is
// 0x80 (nothing).
struct SpreadTable {
    alignas(16) std::uint8_t Shuffle[256][16];
};

inline constexpr SpreadTable kSpread = [] {
    SpreadTable table{};
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        unsigned at = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (pattern & (1u << i))
                table.Shuffle[pattern][at++] = 8;
            table.Shuffle[pattern][at++] = static_cast<std::uint8_t>(i);
        }
        while (at < 16)
            table.Shuffle[pattern][at++] = 0x80;
    }
    return table;
}();

} // namespace toc::simd
