#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Flap.h"

// A client command line as a TOC2 server reads it. Written apart from the
// control's escaping, so a mistake in one cannot hide in the other.
namespace testing_support {

// One argument after the command word: its text with the escapes undone,
// and whether it stood in double quotes.
struct Argument {
    std::string Text;
    bool Quoted = true;

    bool operator==(const Argument&) const = default;
};

struct CommandLine {
    std::string Word;
    std::vector<Argument> Arguments;

    bool operator==(const CommandLine&) const = default;

    // The word, then each argument's text.
    std::vector<std::string> Words() const
    {
        std::vector<std::string> words{Word};
        for (const auto& argument : Arguments)
            words.push_back(argument.Text);
        return words;
    }
};

inline void PrintTo(const CommandLine& line, std::ostream* os)
{
    *os << line.Word;
    for (const auto& a : line.Arguments)
        *os << (a.Quoted ? " <" : " bare <") << Printable(a.Text) << '>';
}

// What a server makes of a line, and whether the line is one a client
// should ever send.
struct ServerReading {
    CommandLine Line;
    bool WellFormed = true;
};

// Reads a line the way servers do. Runs of blanks separate the tokens; the
// first token is the command word, the others are its arguments. A token
// that starts with a double quote runs to the next unescaped quote, and
// inside it a backslash is removed and the character after it kept (a
// backslash that ends the line stays). Any other token runs to the next
// blank, quotes included. A token may start right after a closing quote.
//
// Never fails: every line reads as something, as it does on a server. The
// line is well formed when it is not empty, its word stands without quotes,
// its tokens are one blank apart with none before the first or after the
// last, every quote opened is closed without a backslash left dangling,
// and no token without quotes holds one.
inline ServerReading ReadCommandLine(std::string_view line)
{
    ServerReading reading;
    reading.WellFormed = !line.empty();
    bool first = true;
    std::size_t at = 0;
    for (;;) {
        std::size_t blanks = 0;
        for (; at < line.size() && line[at] == ' '; ++at)
            ++blanks;
        if (at == line.size()) {
            if (blanks > 0)
                reading.WellFormed = false;
            return reading;
        }
        if (blanks != (first ? 0u : 1u))
            reading.WellFormed = false;
        Argument token;
        if (line[at] == '"') {
            for (++at; at < line.size() && line[at] != '"'; ++at) {
                if (line[at] == '\\' && at + 1 < line.size())
                    ++at;
                token.Text += line[at];
            }
            if (at == line.size())
                reading.WellFormed = false;
            else
                ++at;
        } else {
            token.Quoted = false;
            for (; at < line.size() && line[at] != ' '; ++at)
                token.Text += line[at];
            if (token.Text.find('"') != std::string::npos)
                reading.WellFormed = false;
        }
        if (first) {
            if (token.Quoted)
                reading.WellFormed = false;
            reading.Line.Word = std::move(token.Text);
            first = false;
        } else {
            reading.Line.Arguments.push_back(std::move(token));
        }
    }
}

// The line as a server reads it, or nothing when it is not well formed.
inline std::optional<CommandLine> SplitCommandLine(std::string_view line)
{
    ServerReading reading = ReadCommandLine(line);
    if (!reading.WellFormed)
        return std::nullopt;
    return std::move(reading.Line);
}

} // namespace testing_support
