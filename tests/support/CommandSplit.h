#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// One token of a client command line as a TOC2 server reads it.
struct CommandToken {
    std::string Text;
    bool Quoted = false;

    bool operator==(const CommandToken&) const = default;
};

// Splits a client command line the way servers do: tokens separated by one
// blank; inside double quotes a backslash is removed and the character after
// it kept. The first token is the command word. Returns nothing for a line
// that is not well formed (an unclosed quote, a quote closed in the middle
// of a token, two blanks in a row, a trailing blank).
inline std::optional<std::vector<CommandToken>> SplitCommandLine(std::string_view line)
{
    std::vector<CommandToken> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        CommandToken token;
        if (line[at] == '"') {
            token.Quoted = true;
            ++at;
            for (;;) {
                if (at >= line.size())
                    return std::nullopt;
                const char c = line[at++];
                if (c == '"')
                    break;
                if (c == '\\') {
                    if (at >= line.size())
                        return std::nullopt;
                    token.Text += line[at++];
                } else {
                    token.Text += c;
                }
            }
        } else {
            while (at < line.size() && line[at] != ' ' && line[at] != '"')
                token.Text += line[at++];
            if (token.Text.empty())
                return std::nullopt;
        }
        tokens.push_back(std::move(token));
        if (at == line.size())
            break;
        if (line[at] != ' ' || at + 1 == line.size())
            return std::nullopt;
        ++at;
    }
    return tokens;
}

} // namespace testing_support
