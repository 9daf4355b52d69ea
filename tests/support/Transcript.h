#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Flap.h"

// Recorded TOC2 sessions kept as small text files, one step per line:
//
//   user      Test Alice                 the screen name the client signs on with
//   password  password                   its password
//   server    NICK:Test Alice            a line the server sends on channel 2
//   server/1  \x00\x00\x00\x01           a frame the server sends on channel 1
//   client    toc_init_done              a line the client sends on channel 2,
//                                        without its closing NUL
//   client/1  ...                        a frame the client sends on channel 1
//   event     ScreennameFormat("Test Alice")
//                                        an event of the control, as
//                                        RecordingEvents prints it
//
// The keyword is followed by blanks, then the text, which runs to the end of
// the line. In server and client text "\n" is a line feed, "\\" a backslash
// and "\xNN" the byte with hex value NN (a text that starts with a blank
// writes it as "\x20"); event text is taken as it stands. Empty lines and
// lines starting with "#" are ignored.
namespace testing_support {

struct TranscriptStep {
    enum class Kind { Server, Client, Event };
    Kind What = Kind::Event;
    unsigned Channel = 2; // Server and Client steps
    std::string Text;     // the payload's bytes, or the event line
    int LineNumber = 0;   // where the step stands in its file
};

// Server and client text in the file's form; "\xNN" with upper-case digits,
// also for a blank at either end.
inline std::string EscapeTranscriptText(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ' && (i == 0 || i + 1 == bytes.size())) {
            out += "\\x20"; // a blank at either end would not survive the file
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u >= 32 && u < 127) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

inline std::string UnescapeTranscriptText(std::string_view text, int lineNumber)
{
    const auto fail = [&](const char* what) {
        throw std::runtime_error("transcript line " + std::to_string(lineNumber) + ": " + what);
    };
    const auto hexDigit = [&](char c) {
        const int value = HexDigitValue(c);
        if (value < 0)
            fail("\\x needs two hex digits");
        return value;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            fail("a backslash ends the line");
        if (text[i] == 'n') {
            out += '\n';
        } else if (text[i] == '\\') {
            out += '\\';
        } else if (text[i] == 'x') {
            if (i + 2 >= text.size())
                fail("\\x needs two hex digits");
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            fail("unknown escape");
        }
    }
    return out;
}

// A step as its file line would read, in the escaping above.
inline std::string RenderStep(const TranscriptStep& step)
{
    if (step.What == TranscriptStep::Kind::Event)
        return "event " + step.Text;
    std::string keyword = step.What == TranscriptStep::Kind::Server ? "server" : "client";
    if (step.Channel != 2)
        keyword += "/" + std::to_string(step.Channel);
    return keyword + " " + EscapeTranscriptText(step.Text);
}

struct Transcript {
    std::string User;
    std::string Password;
    std::vector<TranscriptStep> Steps;

    // Every server step as one byte string of frames, numbered from 0 as
    // servers number their frames.
    std::string ServerBytes() const
    {
        std::string bytes;
        unsigned sequence = 0;
        for (const auto& step : Steps) {
            if (step.What == TranscriptStep::Kind::Server)
                bytes += Frame(step.Channel, sequence++, step.Text);
        }
        return bytes;
    }

    // What a replay must see, in order: the client and event steps, rendered.
    std::vector<std::string> Observed() const
    {
        std::vector<std::string> observed;
        for (const auto& step : Steps) {
            if (step.What != TranscriptStep::Kind::Server)
                observed.push_back(RenderStep(step));
        }
        return observed;
    }
};

// Throws std::runtime_error, naming the line, for anything it cannot read.
inline Transcript ParseTranscript(std::string_view text)
{
    Transcript transcript;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;

        const auto blank = line.find(' ');
        const std::string_view keyword = line.substr(0, blank);
        std::string_view rest = blank == std::string_view::npos ? std::string_view() : line.substr(blank);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);

        if (keyword == "user") {
            transcript.User = rest;
            continue;
        }
        if (keyword == "password") {
            transcript.Password = rest;
            continue;
        }
        TranscriptStep step;
        step.LineNumber = lineNumber;
        if (keyword == "event") {
            step.What = TranscriptStep::Kind::Event;
            step.Text = rest;
            transcript.Steps.push_back(std::move(step));
            continue;
        }
        std::string_view kind = keyword;
        const auto slash = keyword.find('/');
        if (slash != std::string_view::npos) {
            kind = keyword.substr(0, slash);
            const std::string_view channel = keyword.substr(slash + 1);
            if (channel.empty() || channel.size() > 3 ||
                channel.find_first_not_of("0123456789") != std::string_view::npos ||
                std::stoi(std::string(channel)) > 255)
                throw std::runtime_error("transcript line " + std::to_string(lineNumber) + ": bad channel");
            step.Channel = static_cast<unsigned>(std::stoi(std::string(channel)));
        }
        if (kind == "server")
            step.What = TranscriptStep::Kind::Server;
        else if (kind == "client")
            step.What = TranscriptStep::Kind::Client;
        else
            throw std::runtime_error("transcript line " + std::to_string(lineNumber) + ": unknown keyword '" +
                                     std::string(keyword) + "'");
        step.Text = UnescapeTranscriptText(rest, lineNumber);
        transcript.Steps.push_back(std::move(step));
    }
    return transcript;
}

inline Transcript LoadTranscript(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read transcript " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return ParseTranscript(text.str());
}

} // namespace testing_support
