// The recorded session once more, this time over a real loopback connection:
// the test server signs the control on with the recording's name and
// configuration, then sends the rest of the recording's lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingEvents.h"
#include "TocTestServer.h"
#include "Transcript.h"
#include <zemtocsock/QtTcpSocket.h>
#include <zemtocsock/ZemTOCSock.h>

using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;

struct Expected {
    TocTestServer::Account Account;
    std::vector<TranscriptStep> AfterSignOn; // server lines to send once signed on
    Lines Events;                            // every event, rendered as in the file
    Lines ClientLines;                       // every channel-2 line the client sends
};

// Splits the recording at the client's toc_init_done: what comes before is
// the sign-on, which the test server performs with the recording's nickname
// and configuration.
Expected Read(const Transcript& t, quint16 port)
{
    Expected e;
    e.Account.Password = t.Password;
    bool signedOn = false;
    for (const auto& step : t.Steps) {
        switch (step.What) {
        case TranscriptStep::Kind::Server:
            if (signedOn)
                e.AfterSignOn.push_back(step);
            else if (step.Text.starts_with("NICK:"))
                e.Account.FormattedName = step.Text.substr(5);
            else if (step.Text.starts_with("CONFIG2:"))
                e.Account.Config.push_back(step.Text.substr(8));
            break;
        case TranscriptStep::Kind::Event:
            e.Events.push_back(RenderStep(step));
            break;
        case TranscriptStep::Kind::Client:
            if (step.Channel != 2)
                break;
            if (step.Text.starts_with("toc2_login ")) {
                // The recording connected to 5190; this connection's port stands there.
                std::string line = step.Text;
                line.replace(line.find(" 5190 "), 6, " " + std::to_string(port) + " ");
                e.ClientLines.push_back(line);
            } else {
                e.ClientLines.push_back(step.Text);
            }
            if (step.Text == "toc_init_done")
                signedOn = true;
            break;
        }
    }
    return e;
}

TEST(TranscriptOnLoopback, SessionReplaysAgainstTheTestServer)
{
    const Transcript session = LoadTranscript(std::string(ECHOWELL_TEST_DATA) + "/session.transcript");
    TocTestServer server;
    ASSERT_TRUE(server.Listen());
    const Expected expected = Read(session, server.Port());
    ASSERT_FALSE(expected.AfterSignOn.empty());
    server.AddAccount(expected.Account);

    RecordingEvents events;
    toc::ZemTOCSock control(std::make_unique<platform::QtTcpSocket>());
    control.SetEvents(&events);
    control.Login(session.User, session.Password, "127.0.0.1", server.Port());
    ASSERT_FALSE(server.WaitForLine("toc_init_done").empty());

    for (const auto& step : expected.AfterSignOn) {
        if (step.Channel == 2)
            server.SendLine(step.Text);
        else
            server.SendRaw(Frame(step.Channel, 0, step.Text));
    }
    ASSERT_TRUE(TocTestServer::WaitFor([&] { return events.Lines.size() >= expected.Events.size(); }));

    Lines observed;
    for (const auto& line : events.Lines)
        observed.push_back(RenderStep({TranscriptStep::Kind::Event, 2, line}));
    EXPECT_EQ(observed, expected.Events);
    EXPECT_EQ(server.ReceivedLines(), expected.ClientLines);
}

} // namespace
