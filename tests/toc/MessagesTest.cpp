// Server messages after sign-on: one server line in, the exact events out,
// for every payload of the shared table (MessageCases.h) that names its events.
// Every table runs twice, with each frame arriving whole and with one byte per
// arrival, and every case is followed by one more message that must be handled
// as usual, so a dropped message is seen to harm nothing behind it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ControlFixture.h"
#include "MessageCases.h"

using namespace testing_support;

namespace {

enum class Arrival { Whole, OneByteEach };

void PrintTo(Arrival arrival, std::ostream* os)
{
    *os << (arrival == Arrival::Whole ? "whole" : "one byte each");
}

constexpr std::string_view kFollowUp = "CLIENT_EVENT2:Test Bob:1";
constexpr std::string_view kFollowUpEvent = R"(TypingStatus("Test Bob", 1))";

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

std::string IncomingPacketLine(std::string_view frame)
{
    return "IncomingPacket(" + RecordingEvents::Q(frame) + ")";
}

class MessagesTest : public ::testing::TestWithParam<Arrival> {
protected:
    void Deliver(ControlFixture& f, const std::string& bytes)
    {
        if (GetParam() == Arrival::Whole)
            f.Sock->Arrive(bytes);
        else
            f.Sock->ArriveInPieces(bytes, 1);
    }

    // Each case on a freshly signed-on control (NICK was "Test Alice").
    void ExpectEvents(const std::vector<MessageCase>& cases)
    {
        for (const auto& c : cases) {
            if (!c.Events)
                continue;
            ControlFixture f;
            f.SignOn();
            f.Events.RecordIncomingPackets = true;
            const std::string frame = ServerLine(c.Payload, 4);
            const std::string followUp = ServerLine(kFollowUp, 5);
            Deliver(f, frame + followUp);

            std::vector<std::string> expected{IncomingPacketLine(frame)};
            expected.insert(expected.end(), c.Events->begin(), c.Events->end());
            expected.push_back(IncomingPacketLine(followUp));
            expected.emplace_back(kFollowUpEvent);
            EXPECT_EQ(Joined(f.Events.Lines), Joined(expected)) << "server line: " << Printable(c.Payload);
            EXPECT_TRUE(f.Sock->Sent.empty()) << "server line: " << Printable(c.Payload);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Arrivals, MessagesTest, ::testing::Values(Arrival::Whole, Arrival::OneByteEach),
                         [](const ::testing::TestParamInfo<Arrival>& info) {
                             return info.param == Arrival::Whole ? std::string("Whole") : std::string("OneByteEach");
                         });

TEST_P(MessagesTest, ErrorGivesTheCodeAndTheTextOfItsTable)
{
    ExpectEvents(ErrorCases());
}

TEST_P(MessagesTest, InstantMessageKeepsTheTextWholeAndReadsTheFlags)
{
    ExpectEvents(InstantMessageCases());
}

TEST_P(MessagesTest, BuddyStatusCapabilitiesAndBart)
{
    ExpectEvents(BuddyStatusCases());
}

TEST_P(MessagesTest, ProfileWarningTypingAndAdministrativeAnswers)
{
    ExpectEvents(ProfileWarningTypingAndAdministrationCases());
}

TEST_P(MessagesTest, ChatMessages)
{
    ExpectEvents(ChatCases());
}

TEST_P(MessagesTest, BuddyListChangesByRecordType)
{
    ExpectEvents(BuddyListChangeCases());
}

TEST_P(MessagesTest, UnknownCommandsAndEmptyPayloadsRaiseNothing)
{
    ExpectEvents(UnknownCommandCases());
}

TEST_P(MessagesTest, AdminNickStatusReportsTheNameOfTheLastNick)
{
    ControlFixture f;
    f.Connect();
    Deliver(f, ServerLine("ADMIN_NICK_STATUS:0", 0) + ServerLine("NICK:Test  Alice", 1) +
                   ServerLine("ADMIN_NICK_STATUS:0", 2) + ServerLine("NICK", 3) + ServerLine("ADMIN_NICK_STATUS:0", 4));
    EXPECT_EQ(Joined(f.Events.Lines),
              Joined({R"(ScreennameFormat(""))", R"(ScreennameFormat("Test  Alice"))",
                      R"(ScreennameFormat("Test  Alice"))", R"(ScreennameFormat("Test  Alice"))"}));
}

TEST_P(MessagesTest, ColonBytesInTheFrameHeaderAreNoFields)
{
    // Sequence 0x3A3A and length 58: three header bytes are colons.
    std::string line = "IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:";
    line += std::string(58 - line.size(), 'x');
    ControlFixture f;
    f.SignOn();
    const std::string frame = Frame(2, 0x3A3A, line);
    ASSERT_EQ(frame.substr(2, 4), std::string("::\0:", 4));
    Deliver(f, frame);
    EXPECT_EQ(Joined(f.Events.Lines),
              Joined({R"(InstantMessage("Test Bob", ")" + std::string(21, 'x') + R"(", false, " U "))"}));
}

} // namespace
