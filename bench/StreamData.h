#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "Flap.h"

// Server traffic for the benchmarks: FLAP data frames as a busy session
// sees them, mostly instant messages with some HTML, among buddy updates,
// typing notices and chat messages.
namespace bench {

// A server data frame, built by the tests' own framing.
inline std::string FlapFrame(std::uint16_t sequence, const std::string& payload)
{
    return testing_support::Frame(2, sequence, payload);
}

inline const char* const kWords[] = {"hello", "there", "how", "are", "you", "doing", "today", "fine", "thanks", "see"};

// The text of an instant message as clients send it: about 100 characters,
// a few words in the HTML a client wraps around them.
inline std::string HtmlMessage(std::mt19937& random)
{
    std::string text = "<HTML><BODY BGCOLOR=\"#ffffff\"><FONT LANG=\"0\">";
    while (text.size() < 90)
        text += std::string(kWords[random() % 10]) + (random() % 4 ? " " : ": ");
    text += "</FONT></BODY></HTML>";
    return text;
}

inline std::string MakeServerStream(std::size_t bytes, std::size_t* frameCount = nullptr)
{
    std::mt19937 random(20261212);
    const char* senders[] = {"Test Alice", "TestBob", "Some Body", "chatterbox99"};
    std::string stream;
    std::size_t frames = 0;
    std::uint16_t sequence = 0;
    while (stream.size() < bytes) {
        const unsigned kind = random() % 10;
        const std::string sender = senders[random() % 4];
        std::string payload;
        if (kind < 6) {
            payload = "IM_IN_ENC2:" + sender + ":F:F:T: O :F:L:en:" + HtmlMessage(random);
        } else if (kind < 8) {
            payload = "UPDATE_BUDDY2:" + sender + ":T:0:1797089663:" + std::to_string(random() % 60) + ": U :";
        } else if (kind < 9) {
            payload = "CLIENT_EVENT2:" + sender + ":" + std::to_string(random() % 3);
        } else {
            payload = "CHAT_IN_ENC:0:" + sender + ":F:A:en:<B>" + kWords[random() % 10] + "</B> in the room";
        }
        stream += FlapFrame(sequence++, payload);
        ++frames;
    }
    if (frameCount)
        *frameCount = frames;
    return stream;
}

} // namespace bench
