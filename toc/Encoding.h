#pragma once

// Internal to the toc library: not installed, and not for the programs
// that use it.
#ifndef ZEMTOCSOCK_INTERNAL
#error "an internal header of the toc library"
#endif

#include <cstdint>
#include <string>
#include <string_view>

// The encoders of the TOC2 control: values into the exact text that the
// sign-on line, the FLAP header and the command lines expect. Stateless.
namespace toc {

// "0x" and two lower-case hex digits per password byte, each byte XORed with
// the TOC roasting key "Tic/Toc", which repeats every seven bytes.
std::string RoastPassword(std::string_view password);

// Two bytes, high byte first, for 0 to 65535; empty text for anything else.
std::string WordToBytes(std::int32_t value);

// The first two bytes as a big-endian number; missing bytes count as 0.
std::int32_t BytesToWord(std::string_view bytes);

// The screen name as servers compare it: A-Z lowered, every blank removed.
std::string NormalizeName(std::string_view name);

// A backslash before each of \ $ " ( ) [ ] { }; everything else unchanged.
std::string EscapeArgument(std::string_view text);
// The same, appended to out.
void AppendEscaped(std::string& out, std::string_view text);

// Leading and trailing blanks (code 32 only) removed.
std::string_view TrimBlanks(std::string_view text);

} // namespace toc
