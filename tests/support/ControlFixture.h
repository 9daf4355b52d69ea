#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeSocket.h"
#include "Flap.h"
#include "RecordingEvents.h"
#include "ZemTOCSockTestPeer.h"
#include <zemtocsock/ZemTOCSock.h>

namespace testing_support {

// A control on a fake socket with every event recorded.
struct ControlFixture {
    FakeSocket* Sock;
    RecordingEvents Events;
    std::unique_ptr<toc::ZemTOCSock> Control;

    ControlFixture()
    {
        auto sock = std::make_unique<FakeSocket>();
        Sock = sock.get();
        Control = std::make_unique<toc::ZemTOCSock>(std::move(sock));
        Control->SetEvents(&Events);
    }

    // Login and an established connection; the greeting is forgotten.
    void Connect(const std::string& user = "Test Alice", const std::string& password = "password")
    {
        Control->Login(user, password, "toc.example.net", 5190);
        Sock->CompleteConnect();
        Sock->Sent.clear();
    }

    // A whole sign-on: connection, the server's sign-on frame, SIGN_ON, NICK
    // and an empty configuration. What was sent and recorded is forgotten.
    void SignOn(const std::string& user = "Test Alice")
    {
        Connect(user);
        Sock->Arrive(Frame(1, 0, std::string("\0\0\0\1", 4)));
        Sock->Arrive(ServerLine("SIGN_ON:TOC2.0", 1));
        Sock->Arrive(ServerLine("NICK:" + user, 2));
        Sock->Arrive(ServerLine("CONFIG2:done:\n", 3));
        Sock->Sent.clear();
        Events.Lines.clear();
    }

    // The payloads of the frames sent since the last look, NULs included.
    std::vector<ParsedFrame> SentFrames() { return ParseFrames(Sock->TakeSent()); }

    // The TOC2 lines sent on channel 2, without their closing NUL.
    std::vector<std::string> SentLines() { return DataLines(Sock->TakeSent()); }
};

} // namespace testing_support
