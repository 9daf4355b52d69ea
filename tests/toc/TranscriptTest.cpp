// A recorded session replayed through the fake socket: everything the
// control sends and every event it raises, in order, must be what the
// recording says, whether the server's bytes arrive at once or one by one.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "Transcript.h"

using namespace testing_support;

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

// The server's bytes go in `piece` bytes per arrival (0: all at once).
std::vector<std::string> Replay(const Transcript& transcript, std::size_t piece)
{
    ControlFixture f;
    f.Connect(transcript.User, transcript.Password);
    std::vector<std::string> observed;
    // Sends are collected before each event, so they stand where they
    // happened relative to the events.
    const auto takeSent = [&] {
        for (auto& frame : f.SentFrames()) {
            TranscriptStep step{TranscriptStep::Kind::Client, frame.Channel, std::move(frame.Payload)};
            if (step.Channel == 2 && !step.Text.empty() && step.Text.back() == '\0')
                step.Text.pop_back();
            observed.push_back(RenderStep(step));
        }
    };
    f.Events.AfterEvent = [&](const std::string& line) {
        takeSent();
        observed.push_back(RenderStep({TranscriptStep::Kind::Event, 2, line}));
    };
    const std::string bytes = transcript.ServerBytes();
    if (piece == 0)
        f.Sock->Arrive(bytes);
    else
        f.Sock->ArriveInPieces(bytes, piece);
    takeSent();
    return observed;
}

Transcript Session()
{
    return LoadTranscript(std::string(ECHOWELL_TEST_DATA) + "/session.transcript");
}

TEST(Transcript, SessionReplaysWhole)
{
    const Transcript session = Session();
    ASSERT_FALSE(session.Observed().empty());
    EXPECT_EQ(Joined(Replay(session, 0)), Joined(session.Observed()));
}

TEST(Transcript, SessionReplaysOneBytePerArrival)
{
    const Transcript session = Session();
    EXPECT_EQ(Joined(Replay(session, 1)), Joined(session.Observed()));
}

TEST(Transcript, FormatReadsKeywordsEscapesAndChannels)
{
    const Transcript t = ParseTranscript("# comment\r\n"
                                         "user   Test Alice\n"
                                         "password  pass word\n"
                                         "\n"
                                         "server/1 \\x00\\x01\n"
                                         "server   CONFIG2:g:A\\nb:\\\\x\n"
                                         "client   \\x20lead\n"
                                         "client/5\n"
                                         "event    Error(0, \"a\\x0Ab\")\n");
    EXPECT_EQ(t.User, "Test Alice");
    EXPECT_EQ(t.Password, "pass word");
    ASSERT_EQ(t.Steps.size(), 5u);
    EXPECT_EQ(t.Steps[0].Channel, 1u);
    EXPECT_EQ(t.Steps[0].Text, std::string("\0\x01", 2));
    EXPECT_EQ(t.Steps[1].Text, "CONFIG2:g:A\nb:\\x");
    EXPECT_EQ(t.Steps[2].Text, " lead");
    EXPECT_EQ(t.Steps[3].Channel, 5u);
    EXPECT_EQ(t.Steps[3].Text, "");
    EXPECT_EQ(t.Steps[4].Text, "Error(0, \"a\\x0Ab\")"); // event text as it stands
    EXPECT_EQ(t.Steps[4].LineNumber, 9);
    EXPECT_EQ(t.ServerBytes(), Frame(1, 0, std::string("\0\x01", 2)) + Frame(2, 1, "CONFIG2:g:A\nb:\\x"));
    EXPECT_EQ(t.Observed(),
              (std::vector<std::string>{R"(client \x20lead)", "client/5 ", R"(event Error(0, "a\x0Ab"))"}));

    for (const char* bad : {"sever x", "server \\x4", "server \\q", "server x\\", "client/ x", "client/256 x"})
        EXPECT_THROW(ParseTranscript(bad), std::runtime_error) << bad;
}

} // namespace
