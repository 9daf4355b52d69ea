// What the end of a connection leaves behind in the control.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ControlFixture.h"

using namespace testing_support;
using toc::ZemTOCSockTestPeer;

namespace {

// A program signed off for days keeps nothing of its last connection's
// bytes: neither the start of a frame that never finished, nor a
// configuration that never finished, nor the room their arrivals took. The
// control still reads the next connection whole.
TEST(ConnectionEnd, KeepsNoneOfTheConnectionsBytes)
{
    const struct {
        const char* What;
        std::function<void(ControlFixture&)> End;
    } endings[] = {
        {"the host signs off", [](ControlFixture& f) { f.Control->LogOff(); }},
        {"the server closes", [](ControlFixture& f) { f.Sock->PeerClose(); }},
        {"the socket fails", [](ControlFixture& f) { f.Sock->Fail("Connection reset by peer"); }},
    };
    // Two large frames, each arriving in halves, as on a busy connection.
    const std::string first = Frame(3, 7, std::string(40000, 'x'));
    const std::string second = Frame(3, 8, std::string(40000, 'y'));
    const std::size_t none = std::string().capacity();
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.What);
        ControlFixture f;
        f.SignOn();
        f.Sock->Arrive(ServerLine("CONFIG2:g:Buddies\nb:testbob\n", 4));
        ASSERT_EQ(ZemTOCSockTestPeer::PendingConfig(*f.Control), "g:Buddies\nb:testbob\n");
        f.Sock->Arrive(first.substr(0, 20000));
        f.Sock->Arrive(first.substr(20000) + second.substr(0, 20000));
        ASSERT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*f.Control), second.substr(0, 20000));

        ending.End(f);
        EXPECT_EQ(ZemTOCSockTestPeer::ReceiveBuffer(*f.Control).capacity(), none);
        EXPECT_EQ(ZemTOCSockTestPeer::PendingConfig(*f.Control).capacity(), none);

        f.Events.Lines.clear();
        f.SignOn();
        f.Sock->Arrive(ServerLine("CLIENT_EVENT2:Test Bob:2", 4));
        EXPECT_EQ(f.Events.Lines, std::vector<std::string>{R"(TypingStatus("Test Bob", 2))"});
    }
}

} // namespace
