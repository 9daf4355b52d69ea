// Decoding the character references of a message's text once its tags are
// gone: what clients escape comes back, anything else stays as written.
#include <gtest/gtest.h>

#include <string>

#include "app/CharacterReferences.h"

using echowell::DecodeCharacterReferences;

namespace {

TEST(CharacterReferencesTest, ReferencesAreDecodedOnceAndAnythingElseStaysAsWritten)
{
    const struct {
        const char* Text;
        const char* Decoded;
    } cases[] = {
        // The names clients escape with, case as in HTML.
        {"Tom &amp; Jerry &lt;3 &gt;_&lt;", "Tom & Jerry <3 >_<"},
        {"&quot;hi&quot; it&apos;s", "\"hi\" it's"},
        {"a&nbsp;b", "a\xc2\xa0"
                     "b"},
        {"&AMP; &Lt; &NBSP;", "&AMP; &Lt; &NBSP;"},
        // Numbers, decimal and hexadecimal, to one to four bytes of UTF-8.
        {"&#65;&#x42;&#X43;&#0000068;", "ABCD"},
        {"&#233; &#xe9; &#xE9;", "\xc3\xa9 \xc3\xa9 \xc3\xa9"},
        {"&#8364; &#x263A;", "\xe2\x82\xac \xe2\x98\xba"},
        {"&#128512; &#x1F600; &#x10FFFF;", "\xf0\x9f\x98\x80 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"},
        {"&#xD7FF;&#xE000;", "\xed\x9f\xbf\xee\x80\x80"},
        // Unknown names and references without their ";".
        {"&copy; &foo; &;", "&copy; &foo; &;"},
        {"&amp &lt3 &#65 &#x41", "&amp &lt3 &#65 &#x41"},
        {"&am", "&am"},
        // Numbers without digits, or with digits of the wrong base.
        {"&#; &#x; &#X; &#a; &#xg;", "&#; &#x; &#X; &#a; &#xg;"},
        {"&# 65; &#-65; &#+65;", "&# 65; &#-65; &#+65;"},
        // Code points that are no characters: past U+10FFFF however many
        // digits, surrogates, and 0.
        {"&#1114112; &#x110000;", "&#1114112; &#x110000;"},
        {"&#99999999999999999999999999999999999999;", "&#99999999999999999999999999999999999999;"},
        {"&#x100000000000000000041;", "&#x100000000000000000041;"},
        {"&#xD800; &#55296; &#xDFFF;", "&#xD800; &#55296; &#xDFFF;"},
        {"&#0; &#x0; &#000;", "&#0; &#x0; &#000;"},
        // What a reference decodes to is never decoded again.
        {"&amp;lt; &amp;amp; &#38;#65;", "&lt; &amp; &#65;"},
        // A lone "&", at the end, doubled, or before a reference.
        {"fish & chips &", "fish & chips &"},
        {"&&amp;", "&&"},
        {"&", "&"},
        {"", ""},
        // References next to one another.
        {"&lt;&gt;&amp;&#33;&#x3F;", "<>&!?"},
        // Bytes around references pass through, valid UTF-8 or not.
        {"\xff&lt;\xfe\xc3\xa9", "\xff<\xfe\xc3\xa9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(DecodeCharacterReferences(c.Text), c.Decoded);
    }
}

TEST(CharacterReferencesTest, NulBytesAndLongRunsOfDigitsAreOrdinaryText)
{
    const std::string withNul("a\0&amp;\0b", 9);
    EXPECT_EQ(DecodeCharacterReferences(withNul), std::string("a\0&\0b", 5));

    // A message's worth of digits after "&#", never closed, then one that is.
    const std::string digits = "&#" + std::string(65000, '9') + "&#65;";
    EXPECT_EQ(DecodeCharacterReferences(digits), "&#" + std::string(65000, '9') + "A");
}

} // namespace
