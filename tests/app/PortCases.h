#pragma once

#include <cstdint>
#include <optional>

namespace testing_support {

// What the port box's text names as the port.
struct PortCase {
    const char* Text;
    std::optional<std::int32_t> Port; // none: not a 32-bit number
};

// The leading number of the trimmed text, rounded half to even; a text
// without one is 0.
// clang-format off
inline constexpr PortCase kPortCases[] = {
    // Plain numbers, blanks and what follows the number.
    {"5190", 5190}, {"", 0}, {"  80 ", 80}, {"  5190  ", 5190}, {"abc", 0}, {"12ab", 12}, {"5190abc", 5190},
    {"1 2", 1}, {"0x10", 0}, {"1,5", 1}, {"\t5", 0}, {"\xef\xbc\x95", 0},
    // Signs.
    {"+7", 7}, {"-", 0}, {"-1", -1}, {"-12", -12},
    // Fractions, rounded half to even.
    {".5", 0}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.51", 3}, {"1.", 1},
    // Exponents; one without digits is not read.
    {"5e-1", 0}, {"15e-1", 2}, {"1e3", 1000}, {"1E3", 1000}, {"1e+3", 1000}, {"1.e2", 100}, {"1e", 1},
    {"1e+", 1}, {"1.5e", 2}, {"1e-9", 0}, {"1e-999", 0},
    // The edges of 32 bits.
    {"-2e9", -2000000000}, {"2e9", 2000000000}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    {"2147483646.5", 2147483646}, {"2147483647.5", std::nullopt}, {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt}, {"3e9", std::nullopt}, {"-3e9", std::nullopt}, {"99999999999", std::nullopt},
    {"9e99", std::nullopt}, {"-9e99", std::nullopt}, {"1e999", std::nullopt},
};
// clang-format on

} // namespace testing_support
