#pragma once

#include <string>
#include <string_view>

namespace echowell {

// The text with its HTML character references decoded, each once, in one
// pass; the result is never longer than the text.
//
// Decoded, case as written here: &amp; &lt; &gt; &quot; &apos; and &nbsp;
// (U+00A0); &#N; in decimal and &#xN; or &#XN; in hexadecimal, any number
// of digits, as the UTF-8 of code point N.
//
// Left exactly as they stand: any other name, a reference without its
// closing ";", "&#;" and "&#x;", a number of 0, above U+10FFFF or naming a
// surrogate (U+D800 to U+DFFF). Bytes that are not part of a reference,
// valid UTF-8 or not, pass through unchanged.
std::string DecodeCharacterReferences(std::string_view text);

} // namespace echowell
