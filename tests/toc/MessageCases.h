#pragma once

// One table of server message payloads, read by two runners: the decoders
// alone (ServerMessagesTest.cpp) and the control raising its events
// (MessagesTest.cpp). Each case says what one or both of them must make of
// its payload. Standard C++ only, so that the fuzzer's seeds come from it
// too.
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The events a payload raises, as RecordingEvents writes them; none when
// the control drops it.
using Raises = std::vector<std::string>;

struct MessageCase {
    std::string Payload;
    // The message its word's decoder gives, printed with its fields in their
    // order, or "none" when it is no message; unset when only the events are
    // checked.
    std::optional<std::string> Decoded;
    // The events the control raises for it; unset when only the decoder is
    // checked.
    std::optional<Raises> Events;
};

std::vector<MessageCase> SignOnAndConfigurationCases();
std::vector<MessageCase> ErrorCases();
std::vector<MessageCase> InstantMessageCases();
std::vector<MessageCase> BuddyStatusCases();
std::vector<MessageCase> ProfileWarningTypingAndAdministrationCases();
std::vector<MessageCase> ChatCases();
std::vector<MessageCase> BuddyListChangeCases();
std::vector<MessageCase> UnknownCommandCases();

// Every case of every group above.
std::vector<MessageCase> AllMessageCases();

} // namespace testing_support
