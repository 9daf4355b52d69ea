#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "RecordingEvents.h"
#include "TocTestServer.h"
#include <zemtocsock/QtTcpSocket.h>
#include <zemtocsock/ZemTOCSock.h>

namespace testing_support {

// The control on its Qt socket with every event recorded, and the TOC2 test
// server on a loopback port. A fixture built on it adds its accounts in its
// constructor; the server starts listening in SetUp, and a test whose server
// cannot listen ends there.
class LoopbackFixture : public ::testing::Test {
protected:
    LoopbackFixture()
    {
        auto sock = std::make_unique<platform::QtTcpSocket>();
        Sock = sock.get();
        Control = std::make_unique<toc::ZemTOCSock>(std::move(sock));
        Control->SetEvents(&Events);
    }

    void SetUp() override { ASSERT_TRUE(server.Listen()); }

    // Starts Test Alice's sign-on to the test server, or to another port.
    void Login(const std::string& password = "password") { LoginTo(server.Port(), password); }
    void LoginTo(quint16 port, const std::string& password = "password")
    {
        Control->Login("Test Alice", password, "127.0.0.1", port);
    }

    // A whole sign-on of Test Alice with the password "password", ending once
    // the server has the client's toc_init_done; the events so far are
    // forgotten. Fails, saying what was missing, when the sign-on does not
    // get that far: callers ASSERT_TRUE it.
    [[nodiscard]] ::testing::AssertionResult SignOn()
    {
        const int connection = server.ConnectionCount();
        Login();
        if (!WaitForEvent("LoggedIn("))
            return ::testing::AssertionFailure() << "no LoggedIn event; the events were " << Recorded();
        if (!WaitForLine(connection, "toc_init_done"))
            return ::testing::AssertionFailure() << "the server got no toc_init_done; the events were " << Recorded();
        Events.Lines.clear();
        return ::testing::AssertionSuccess();
    }

    // True when an event whose line starts with `prefix` has been recorded.
    bool HasEvent(const std::string& prefix) const
    {
        return std::any_of(Events.Lines.begin(), Events.Lines.end(),
                           [&](const std::string& line) { return line.starts_with(prefix); });
    }
    // Waits until such an event has been recorded.
    bool WaitForEvent(const std::string& prefix, int timeoutMs = 5000)
    {
        return TocTestServer::WaitFor([&] { return HasEvent(prefix); }, timeoutMs);
    }
    // Waits until the connection (-1: the latest) has received the channel-2 line.
    bool WaitForLine(int connection, const std::string& line)
    {
        return TocTestServer::WaitFor([&] {
            const auto lines = server.ReceivedLines(connection);
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }
    // Waits until the client's socket has seen the connection end, then lets
    // the loop settle.
    void WaitForClientClosed()
    {
        EXPECT_TRUE(TocTestServer::WaitFor([&] { return Sock->State() != platform::TcpSocket::StateConnected; }));
        Settle();
    }
    // Lets the loop run a little, so that an event that should not come
    // would have been recorded.
    static void Settle()
    {
        TocTestServer::WaitFor([] { return false; }, 200);
    }

    // The sign-on line Test Alice's control sends to the test server.
    std::string LoginLine() const
    {
        return "toc2_login login.oscar.aol.com " + std::to_string(server.Port()) +
               " testalice 0x2408105c23001130 English  \"ZemTocSock 0.1\" 160 US \"\" \"\" 3 0 30303 -kentucky "
               "-utf8 52918437";
    }
    // The payload of Test Alice's channel-1 sign-on frame.
    static std::string SignOnFramePayload() { return std::string("\0\0\0\1\0\1\0\x09testalice", 17); }

    TocTestServer server;
    RecordingEvents Events;
    platform::QtTcpSocket* Sock = nullptr;
    std::unique_ptr<toc::ZemTOCSock> Control;

private:
    std::string Recorded() const
    {
        std::string text = "[";
        for (const auto& line : Events.Lines)
            text += (text.size() > 1 ? ", " : "") + line;
        return text + "]";
    }
};

} // namespace testing_support
