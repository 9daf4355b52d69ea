/*
 * Checks the TOC encoding helpers against fixed examples: password roasting into a "0x" hex
 * string, two-byte high-first words both ways, screen-name normalization, argument escaping and
 * trimming of blanks. Each helper is tested on its own. The escaper is also compared, over random
 * heap blocks, with a one-character-at-a-time rule, and AppendEscaped must give the same bytes
 * after an existing prefix.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "Flap.h"
#include "toc/Encoding.h"

using namespace toc;
using testing_support::Printable;

namespace {

struct TextCase {
    std::string In;
    std::string Out;
};

TEST(RoastPassword, EncodesEachByteWithTheRepeatingKey)
{
    const TextCase cases[] = {
        {"", "0x"},
        {"password", "0x6d7325bcbbcc79e0"}, // the eighth byte reuses the first key byte
        {"T", "0x00"},                      // equal to the key byte: two digits, never one
        {"Tic/Toc", "0x00000000000000"},
        {"\xff", "0xab"}, // bytes above 127, lower-case digits
        {"abcdefghijklmn", "0x350b004b3109043c00094438020d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoastPassword(c.In), c.Out) << Printable(c.In);
}

TEST(RoastPassword, IsTwoDigitsPerByte)
{
    // Two characters for "0x" plus two hex digits per byte, so 3 bytes give 8 characters and an
    // empty password gives just "0x".
    for (std::size_t n = 0; n < 20; ++n)
        EXPECT_EQ(RoastPassword(std::string(n, 'x')).size(), 2 + 2 * n);
}

TEST(WordToBytes, GivesTwoBytesHighFirstOrNothingOutOfRange)
{
    // 300 is 0x012C, so the high byte 0x01 comes first, then 0x2C. Values outside 0 to 65535 give
    // an empty string rather than wrapping.
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, std::string("\0\0", 2)},
        {5, std::string("\0\x05", 2)},
        {300, "\x01\x2C"},
        {65535, "\xFF\xFF"},
        {65536, ""},
        {-1, ""},
    };
    for (const auto& [value, bytes] : cases)
        EXPECT_EQ(WordToBytes(value), bytes) << value;
}

TEST(BytesToWord, ReadsTwoBytesHighFirstWithMissingBytesAsZero)
{
    // A lone byte is the high byte with a zero low byte, so "\x02" reads as 2 * 256 = 512. Bytes
    // after the second are ignored.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"\x01\x2C", 300}, {"\xFF\xFF", 65535},   {"", 0},
        {"\x02", 512},     {"\x01\x2C\x77", 300}, {std::string("\0\0", 2), 0},
    };
    for (const auto& [bytes, value] : cases)
        EXPECT_EQ(BytesToWord(bytes), value) << Printable(bytes);
}

TEST(BytesToWord, UndoesWordToBytes)
{
    // Steps of 257 run from 0 to 65535 (255 * 257), so both ends of the range are covered, along
    // with words whose two bytes are equal.
    for (std::int32_t v = 0; v <= 65535; v += 257)
        EXPECT_EQ(BytesToWord(WordToBytes(v)), v);
}

TEST(NormalizeName, LowersAndRemovesBlanksOnly)
{
    // Tab, quote and backslash pass through unchanged, so spaces are the only blanks removed.
    const TextCase cases[] = {
        {"  A B  ", "ab"},        {"", ""}, {"Test Alice", "testalice"}, {"Tab\tQuote\"Back\\", "tab\tquote\"back\\"},
        {"\xC4rger", "\xC4rger"}, // only A to Z change
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeName(c.In), c.Out) << Printable(c.In);
}

TEST(EscapeArgument, PutsOneBackslashBeforeEachOfNineCharacters)
{
    const TextCase cases[] = {
        {"", ""},
        {"plain text <b>&amp;</b>\n", "plain text <b>&amp;</b>\n"},
        {"\\$\"()[]{}", "\\\\\\$\\\"\\(\\)\\[\\]\\{\\}"},
        {"\\$", "\\\\\\$"}, // each input character escaped on its own
        {"Hi (there)", "Hi \\(there\\)"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeArgument(c.In), c.Out) << Printable(c.In);
}

// Texts long enough for the escaper's sixteen- and thirty-two-byte blocks,
// every byte value among them, each in a heap block of exactly its size so a
// sanitized build sees any read past its end; against the rule one character
// at a time.
TEST(EscapeArgument, LongTextsGetTheSameBackslashesAsOneCharacterAtATime)
{
    std::mt19937 rng(4242);
    const std::string_view specials = "\\$\"()[]{}";
    for (int round = 0; round < 2000; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 200)(rng);
        const auto block = std::make_unique<char[]>(size);
        std::string expected;
        for (std::size_t i = 0; i < size; ++i) {
            // One character in three comes from the nine specials, so escapes are dense. The rest
            // come from all 256 bytes and can be specials too, which is why the expected text
            // tests membership rather than the special flag.
            const bool special = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
            const char c = special ? specials[std::uniform_int_distribution<std::size_t>(0, specials.size() - 1)(rng)]
                                   : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
            block[i] = c;
            if (specials.find(c) != std::string_view::npos)
                expected += '\\';
            expected += c;
        }
        const std::string_view text(block.get(), size);
        ASSERT_EQ(Printable(EscapeArgument(text)), Printable(expected)) << Printable(text);
        // AppendEscaped must keep what the string already holds and add the escaped text after it.
        std::string appended = "prefix";
        AppendEscaped(appended, text);
        ASSERT_EQ(appended, "prefix" + expected);
    }
}

TEST(TrimBlanks, RemovesOnlyBlanksAtBothEnds)
{
    EXPECT_EQ(TrimBlanks("  My Room  "), "My Room");
    EXPECT_EQ(TrimBlanks("   "), "");
    // Tabs count as text, not blanks, so they survive at both ends.
    EXPECT_EQ(TrimBlanks("\tx\t"), "\tx\t");
}

} // namespace
