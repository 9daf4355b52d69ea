/*
 * Parses the port box's text with a hand-written scan that finds the longest leading decimal
 * number. std::from_chars then converts just that span, and the result is rounded to a 32-bit
 * integer. The sign is kept apart and applied before rounding.
 */
#include "ReadPort.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "Text.h"

namespace echowell {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::int32_t> ReadPort(const QString& text)
{
    const std::string s = ToBytes(TrimBlanks(text));
    std::size_t at = 0;
    bool negative = false;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        negative = s[at] == '-';
        ++at;
    }
    // from_chars accepts no leading "+", so the span it converts starts after the sign.
    const std::size_t start = at;
    std::size_t digits = 0;
    for (; at < s.size() && IsDigit(s[at]); ++at)
        ++digits;
    if (at < s.size() && s[at] == '.') {
        for (++at; at < s.size() && IsDigit(s[at]); ++at)
            ++digits;
    }
    // For example, "-", "." and "abc" all read as 0.
    if (digits == 0)
        return 0;
    std::size_t end = at;
    bool negativeExponent = false;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        std::size_t e = at + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
            negativeExponent = s[e] == '-';
            ++e;
        }
        if (e < s.size() && IsDigit(s[e])) {
            while (e < s.size() && IsDigit(s[e]))
                ++e;
            // Only an exponent with digits extends the span: for "1e" or "1e+", from_chars sees
            // just "1".
            end = e;
        } else {
            negativeExponent = false;
        }
    }
    double value = 0;
    const auto result = std::from_chars(s.data() + start, s.data() + end, value, std::chars_format::general);
    // "1e999" gives none, while "1e-999" gives 0.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large is no port; too small is as near to 0 as makes no odds.
        if (!negativeExponent)
            return std::nullopt;
        value = 0;
    } else if (result.ec != std::errc()) {
        return 0;
    }
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const double rounded = std::nearbyint(negative ? -value : value);
    // 2.5 rounds to 2; 2147483647.5 rounds to the even 2147483648, which does not fit, so the
    // result is none.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

} // namespace echowell
