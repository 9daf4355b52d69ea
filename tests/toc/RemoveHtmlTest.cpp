// Tag stripping: every "<" with a ">" somewhere after it starts a tag that
// ends at the first such ">"; the search always starts again at the front.
#include <gtest/gtest.h>

#include <memory>

#include <random>
#include <string>
#include <string_view>

#include "ControlFixture.h"
#include "RemoveHtmlReference.h"
#include <zemtocsock/RemoveHtml.h>

using namespace testing_support;

namespace {

struct Case {
    std::string In;
    std::string Out;
};

TEST(RemoveHtml, EdgeCases)
{
    const Case cases[] = {
        {"", ""},
        {"plain text, no tags", "plain text, no tags"},
        {"<B>word</B>", "word"},
        {"<p>start and end<br>", "start and end"},
        {"one<br>two", "onetwo"},              // nothing takes a line break's place
        {"a <b>bold</b> move", "a bold move"}, // blanks stay exactly as they stand
        {"a < b and c > d", "a  d"},           // a lone pair loses what lies between
        {"<b>x</b> ends in < an open one", "x ends in < an open one"},
        {"< open <b>", ""},
        {"> first <i>then</i>", "> first then"},
        {"a>b<c", "a>b<c"},
        {"<a<b>c>d", "c>d"}, // not balanced: the outer ">" stays
        {"<<>>", ">"},
        {"<>", ""},
        {"x<>y", "xy"},
        {"&lt;b&gt; &amp;", "&lt;b&gt; &amp;"}, // entities are not decoded
        {std::string("\0<\xFF>\0", 5), std::string("\0\0", 2)},
        {"<font face=\"a>b\">x</font>", "b\">x"},
        {"<HTML><BODY BGCOLOR=\"#ffffff\"><FONT LANG=\"0\">Hello <B>Bob</B>: a:b</FONT></BODY></HTML>",
         "Hello Bob: a:b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Printable(toc::RemoveHtml(c.In)), Printable(c.Out)) << Printable(c.In);
        EXPECT_EQ(Printable(RemoveTagsOneByOne(c.In)), Printable(c.Out)) << "reference: " << Printable(c.In);
    }
}

TEST(RemoveHtml, GivesWhatTheTagByTagRuleGivesOnRandomText)
{
    std::mt19937 rng(1010);
    const std::string_view alphabets[] = {"<>", "<>a ", "<<<>ab", "<>>>x", "<>a\n\"/"};
    for (int round = 0; round < 5000; ++round) {
        const std::string_view alphabet = alphabets[round % std::size(alphabets)];
        std::string text(std::uniform_int_distribution<int>(0, 40)(rng), ' ');
        for (char& c : text)
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        ASSERT_EQ(toc::RemoveHtml(text), RemoveTagsOneByOne(text)) << text;
    }
}

// Texts of every length around the sixteen-byte blocks the stripper walks
// in, each in a heap block of exactly its size, so that a sanitized build
// sees any read past its end.
TEST(RemoveHtml, LongerTextsAgreeAndAreNeverReadPastTheirEnd)
{
    std::mt19937 rng(2026);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 80)(rng);
        const auto block = std::make_unique<char[]>(size);
        for (std::size_t i = 0; i < size; ++i)
            block[i] = "<>ab \xdf"[std::uniform_int_distribution<int>(0, 5)(rng)];
        const std::string_view text(block.get(), size);
        ASSERT_EQ(Printable(toc::RemoveHtml(text)), Printable(RemoveTagsOneByOne(std::string(text))))
            << Printable(text);
    }
}

TEST(RemoveHtml, TheControlsMethodIsTheSameFunction)
{
    ControlFixture f;
    f.SignOn();
    std::mt19937 rng(77);
    for (int round = 0; round < 500; ++round) {
        std::string text(std::uniform_int_distribution<int>(0, 30)(rng), ' ');
        for (char& c : text)
            c = "<>ab "[std::uniform_int_distribution<int>(0, 4)(rng)];
        ASSERT_EQ(f.Control->RemoveHtml(text), toc::RemoveHtml(text)) << text;
    }
    EXPECT_TRUE(f.Events.Lines.empty());
    EXPECT_TRUE(f.Sock->Sent.empty());
}

} // namespace
