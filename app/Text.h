#pragma once

#include <QString>

#include <string>
#include <string_view>

// The window's conversions between its text (QString) and the control's
// bytes, and the few rules it applies to either.
namespace echowell {

// The bytes read as UTF-8; bytes that are not UTF-8 show as replacement
// characters.
QString FromBytes(std::string_view bytes);

// The text as UTF-8 bytes.
std::string ToBytes(const QString& text);

// The text without the blanks (U+0020, and nothing else) at either end.
QString TrimBlanks(const QString& text);

// The bytes with A to Z lowered to a to z, every other byte as it was.
std::string AsciiLower(std::string_view bytes);

} // namespace echowell
