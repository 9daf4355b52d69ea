#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace echowell {

// The port the text of the port box names.
//
// It is the decimal number the text begins with once the blanks at both ends
// are trimmed: a sign, digits, a fraction after ".", an exponent after "e" or
// "E". Reading stops at the first character that cannot continue the number,
// and an exponent without digits is left out. A text without any digit before
// that point is 0. The number is rounded to the nearest integer, halves to
// the even one.
//
// None when the rounded number does not fit 32 bits.
std::optional<std::int32_t> ReadPort(const QString& text);

} // namespace echowell
