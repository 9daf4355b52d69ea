// The rules every TcpSocket keeps for its owner (zemtocsock/TcpSocket.h),
// checked against each socket the library ships, over loopback against the
// TOC2 test server: connecting and failing to, bytes both ways and in order,
// data before a close, the state while bytes are left, arrivals during a
// nested loop, and an owner's close that is never reported.
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Flap.h"
#include "TocTestServer.h"
#include <zemtocsock/PollLoop.h>
#include <zemtocsock/PosixTcpSocket.h>
#include <zemtocsock/QtTcpSocket.h>
#include <zemtocsock/TcpSocket.h>

using testing_support::Frame;
using testing_support::Printable;
using testing_support::TocTestServer;

namespace {

using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

struct QtBackend {
    static std::unique_ptr<platform::TcpSocket> Make(platform::PollLoop&)
    {
        return std::make_unique<platform::QtTcpSocket>();
    }
};

struct PosixBackend {
    static std::unique_ptr<platform::TcpSocket> Make(platform::PollLoop& loop)
    {
        return std::make_unique<platform::PosixTcpSocket>(loop);
    }
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every byte value, twice over, as one string.
std::string AllByteValues()
{
    std::string bytes;
    for (int round = 0; round < 2; ++round)
        for (int value = 0; value < 256; ++value)
            bytes += static_cast<char>(value);
    return bytes;
}

// Records what a socket reports, and whether a report broke a rule: came
// from inside a call of the owner, or from inside another report.
class Recorder final : public platform::SocketListener {
public:
    explicit Recorder(platform::TcpSocket*& sock) : sock_(sock) {}

    // "connect", "data", "error", "close", in order.
    Lines Log;
    // The text of the last error.
    std::string ErrorText;
    // Every byte taken, in order.
    std::string Received;
    // Runs on each arrival instead of taking the bytes; nullptr: take them.
    std::function<void(std::int32_t bytesTotal)> OnData;
    // Set by the fixture while the owner calls the socket.
    bool InOwnersCall = false;
    // The rules broken so far, one line each.
    Lines Broken;

    void Take() { sock_->AppendData(Received); }

    void Sock_Connect() override
    {
        Report("connect", [] {});
    }
    void Sock_DataArrival(std::int32_t bytesTotal) override
    {
        Report("data", [&] {
            if (bytesTotal <= 0)
                Broken.push_back("an arrival of " + std::to_string(bytesTotal) + " bytes");
            // A copy runs, so that it may replace itself.
            if (const auto onData = OnData)
                onData(bytesTotal);
            else
                Take();
        });
    }
    void Sock_Error(const std::string& description) override
    {
        Report("error", [&] { ErrorText = description; });
    }
    void Sock_Close() override
    {
        Report("close", [] {});
    }

private:
    template <typename Body>
    void Report(const std::string& what, Body body)
    {
        if (InOwnersCall)
            Broken.push_back(what + " reported inside a call of the owner");
        if (inside_)
            Broken.push_back(what + " reported inside another report");
        Log.push_back(what);
        inside_ = true;
        body();
        inside_ = false;
    }

    platform::TcpSocket*& sock_;
    bool inside_ = false;
};

template <typename Backend>
class SocketContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
        owned = Backend::Make(loop);
        sock = owned.get();
        sock->SetListener(&rec);
    }

    void TearDown() override { EXPECT_EQ(rec.Broken, Lines{}); }

    // Runs both loops, Qt's (the test server, the Qt socket) and the poll
    // loop (the POSIX socket), until the condition holds or the time is up.
    // Called from inside a report, it is the nested loop a modal dialog runs.
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (Clock::now() >= end)
                return false;
            QCoreApplication::processEvents();
            loop.RunOnce(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Lets both loops run a while, so that a report that should not come
    // would have come.
    void Settle(int ms = 300)
    {
        WaitFor([] { return false; }, ms);
    }

    // The owner's calls, marked so that a report from inside one is caught.
    void Connect(const std::string& host, std::int32_t port)
    {
        rec.InOwnersCall = true;
        sock->Connect(host, port);
        rec.InOwnersCall = false;
    }
    void Send(const std::string& bytes)
    {
        rec.InOwnersCall = true;
        sock->SendData(bytes);
        rec.InOwnersCall = false;
    }
    void Close()
    {
        rec.InOwnersCall = true;
        sock->Close();
        rec.InOwnersCall = false;
    }

    bool HasReport(const std::string& what) const
    {
        return std::find(rec.Log.begin(), rec.Log.end(), what) != rec.Log.end();
    }
    bool WaitForReport(const std::string& what, int timeoutMs = 5000)
    {
        return WaitFor([&] { return HasReport(what); }, timeoutMs);
    }
    bool WaitForBytes(std::size_t count)
    {
        return WaitFor([&] { return rec.Received.size() >= count; });
    }

    // Connects to the test server and greets it, up to the server's
    // sign-on frame taken; what was recorded so far is forgotten.
    [[nodiscard]] ::testing::AssertionResult Open()
    {
        const int connections = server.ConnectionCount();
        rec.Log.clear();
        rec.Received.clear();
        Connect("127.0.0.1", static_cast<std::int32_t>(server.Port()));
        if (!WaitForReport("connect"))
            return ::testing::AssertionFailure() << "not connected; reports: " << ::testing::PrintToString(rec.Log);
        if (sock->State() != platform::TcpSocket::StateConnected)
            return ::testing::AssertionFailure() << "connected, but State says " << sock->State();
        Send("FLAPON\n\n");
        if (!WaitForBytes(kServerSignOnFrame.size()))
            return ::testing::AssertionFailure() << "no sign-on frame; got " << Printable(rec.Received);
        if (rec.Received != kServerSignOnFrame || server.ConnectionCount() != connections + 1)
            return ::testing::AssertionFailure() << "unexpected bytes " << Printable(rec.Received);
        rec.Log.clear();
        rec.Received.clear();
        return ::testing::AssertionSuccess();
    }

    // Waits until the server has seen the client's side of the latest
    // connection end, then lets the client's loop run.
    void WaitForServerClosed()
    {
        EXPECT_TRUE(WaitFor([&] { return !server.IsOpen(); }));
        Settle();
    }

    // A port on which nothing listens.
    static quint16 ClosedPort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return 0;
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

    inline static const std::string kServerSignOnFrame = Frame(1, 0, std::string("\0\0\0\1", 4));

    platform::PollLoop loop;
    TocTestServer server;
    platform::TcpSocket* sock = nullptr;
    Recorder rec{sock};
    std::unique_ptr<platform::TcpSocket> owned;
};

using Backends = ::testing::Types<QtBackend, PosixBackend>;
class BackendNames {
public:
    template <typename T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, QtBackend> ? "Qt" : "Posix";
    }
};
TYPED_TEST_SUITE(SocketContract, Backends, BackendNames);

TYPED_TEST(SocketContract, ConnectsAndCarriesEveryByteValueBothWaysInOrder)
{
    EXPECT_NE(this->sock->State(), platform::TcpSocket::StateConnected);
    ASSERT_TRUE(this->Open());
    EXPECT_EQ(this->server.Greeting(), "FLAPON\n\n");

    // Many small writes and a few large ones, more than a socket buffer
    // takes at once, arrive whole and in their order.
    const std::string bytes = AllByteValues();
    std::vector<std::string> payloads{bytes};
    for (int i = 0; i < 400; ++i)
        payloads.push_back(std::string(static_cast<std::size_t>(i % 7 == 0 ? 60000 : i + 1), static_cast<char>(i)));
    unsigned sequence = 0;
    for (const auto& payload : payloads)
        this->Send(Frame(sequence == 0 ? 1 : 5, sequence, payload)), ++sequence;
    ASSERT_TRUE(this->WaitFor([&] { return this->server.Received().size() == payloads.size(); }, 20000))
        << this->server.Received().size() << " of " << payloads.size() << " frames";
    const auto frames = this->server.Received();
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        ASSERT_EQ(frames[i].Sequence, i);
        ASSERT_EQ(frames[i].Payload, payloads[i]) << "frame " << i;
    }

    // And the other way: every byte value, then a long run in many writes.
    this->server.SendRaw(bytes);
    std::string expected = bytes;
    for (int i = 0; i < 50; ++i) {
        const std::string piece(static_cast<std::size_t>(10000 + i), static_cast<char>('a' + i % 26));
        this->server.SendRaw(piece);
        expected += piece;
    }
    ASSERT_TRUE(this->WaitForBytes(expected.size())) << this->rec.Received.size() << " of " << expected.size();
    EXPECT_TRUE(this->rec.Received == expected);
    EXPECT_EQ(this->sock->State(), platform::TcpSocket::StateConnected);
    this->Settle(100);
    EXPECT_EQ(std::count(this->rec.Log.begin(), this->rec.Log.end(), "data"),
              static_cast<std::ptrdiff_t>(this->rec.Log.size()));
}

TYPED_TEST(SocketContract, BytesQueuedWhileConnectingGoOutOnceConnected)
{
    this->Connect("127.0.0.1", static_cast<std::int32_t>(this->server.Port()));
    EXPECT_NE(this->sock->State(), platform::TcpSocket::StateConnected);
    this->Send("FLAPON\n\n");
    this->Send(Frame(1, 0, "early"));
    ASSERT_TRUE(this->WaitFor([&] { return this->server.Received().size() == 1; }));
    EXPECT_EQ(this->server.Greeting(), "FLAPON\n\n");
    EXPECT_EQ(this->server.Received()[0].Payload, "early");
    ASSERT_TRUE(this->WaitForBytes(this->kServerSignOnFrame.size()));
    EXPECT_EQ(this->rec.Log, (Lines{"connect", "data"}));
}

TYPED_TEST(SocketContract, BytesBeforeThePeersEndAreReportedBeforeIt)
{
    // The peer's orderly close and its reset both end the connection as a
    // close, never an error, after every byte that came before it.
    const std::string large(300000, 'z');
    const struct {
        const char* Name;
        std::string Bytes;
        bool Reset;
    } cases[] = {
        {"a close alone", "", false},
        {"a line and a close", Frame(2, 1, "IM_IN_ENC2:bye"), false},
        {"a long run and a close", large, false},
        {"a reset alone", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(this->Open());
        if (!c.Bytes.empty())
            this->server.SendRaw(c.Bytes);
        if (c.Reset)
            this->server.ResetConnection();
        else
            this->server.CloseConnection();
        ASSERT_TRUE(this->WaitForReport("close")) << ::testing::PrintToString(this->rec.Log);
        this->Settle(100);
        EXPECT_TRUE(this->rec.Received == c.Bytes) << this->rec.Received.size() << " of " << c.Bytes.size();
        ASSERT_FALSE(this->rec.Log.empty());
        EXPECT_EQ(this->rec.Log.back(), "close");
        EXPECT_EQ(std::count(this->rec.Log.begin(), this->rec.Log.end(), "close"), 1);
        EXPECT_FALSE(this->HasReport("error")) << this->rec.ErrorText;
        EXPECT_NE(this->sock->State(), platform::TcpSocket::StateConnected);
        this->Close();
    }
}

TYPED_TEST(SocketContract, StateStaysConnectedWhileBytesBeforeTheCloseAreLeft)
{
    ASSERT_TRUE(this->Open());
    int stateBeforeTaking = -1;
    this->rec.OnData = [&](std::int32_t) {
        this->rec.OnData = nullptr;
        // The peer's close comes in while the bytes before it wait.
        this->WaitFor([&] { return !this->server.IsOpen(); });
        this->Settle(200);
        stateBeforeTaking = this->sock->State();
        this->rec.Take();
    };
    this->server.SendRaw("last words");
    this->server.CloseConnection();
    ASSERT_TRUE(this->WaitForReport("close"));
    EXPECT_EQ(stateBeforeTaking, platform::TcpSocket::StateConnected);
    EXPECT_EQ(this->rec.Received, "last words");
    EXPECT_EQ(this->rec.Log, (Lines{"data", "close"}));
    EXPECT_NE(this->sock->State(), platform::TcpSocket::StateConnected);
}

TYPED_TEST(SocketContract, ArrivalsDuringANestedLoopAreReportedAgainOnceTheListenerReturns)
{
    // A listener that runs a nested loop from an arrival (a modal dialog):
    // what comes meanwhile, and a close right behind it, is reported after
    // it returns, in order, with nothing more needed from the network.
    for (const bool thenClose : {false, true}) {
        SCOPED_TRACE(thenClose ? "then a close" : "no close");
        ASSERT_TRUE(this->Open());
        Lines reportsInside;
        this->rec.OnData = [&](std::int32_t) {
            this->rec.OnData = nullptr;
            this->rec.Take();
            const std::size_t before = this->rec.Log.size();
            this->server.SendRaw("second");
            if (thenClose)
                this->server.CloseConnection();
            this->Settle(300);
            reportsInside.assign(this->rec.Log.begin() + static_cast<std::ptrdiff_t>(before), this->rec.Log.end());
        };
        this->server.SendRaw("first");
        Lines expected{"data", "data"};
        if (thenClose)
            expected.push_back("close");
        ASSERT_TRUE(this->WaitFor([&] { return this->rec.Log.size() >= expected.size(); }, 2000))
            << ::testing::PrintToString(this->rec.Log);
        this->Settle(100);
        EXPECT_EQ(reportsInside, Lines{});
        EXPECT_EQ(this->rec.Log, expected);
        EXPECT_EQ(this->rec.Received, "firstsecond");
        this->Close();
    }
}

TYPED_TEST(SocketContract, BytesNotTakenAreReportedAgainWithTheNextOnes)
{
    ASSERT_TRUE(this->Open());
    std::vector<std::int32_t> totals;
    this->rec.OnData = [&](std::int32_t bytesTotal) { totals.push_back(bytesTotal); };
    this->server.SendRaw("12345");
    ASSERT_TRUE(this->WaitForReport("data"));
    this->Settle(100);
    this->rec.OnData = [&](std::int32_t bytesTotal) {
        totals.push_back(bytesTotal);
        std::string data = "kept:";
        this->sock->AppendData(data);
        this->rec.Received += data;
    };
    this->server.SendRaw("678");
    ASSERT_TRUE(this->WaitForBytes(1));
    EXPECT_EQ(totals, (std::vector<std::int32_t>{5, 8}));
    EXPECT_EQ(this->rec.Received, "kept:12345678");

    // GetData replaces what its string held, and a second read finds nothing.
    this->rec.OnData = [&](std::int32_t) {
        std::string data = "old";
        this->sock->GetData(data);
        this->rec.Received = data;
        this->sock->GetData(data);
        this->rec.Received += "|" + data;
    };
    this->server.SendRaw("9");
    ASSERT_TRUE(this->WaitFor([&] { return this->rec.Received == "9|"; })) << this->rec.Received;
}

TYPED_TEST(SocketContract, AListenerThatTakesNothingMakesThePeerWaitNotTheMemoryGrow)
{
    ASSERT_TRUE(this->Open());
    std::int32_t most = 0;
    this->rec.OnData = [&](std::int32_t bytesTotal) { most = std::max(most, bytesTotal); };
    std::string flood;
    for (int i = 0; flood.size() < (std::size_t{6} << 20); ++i)
        flood += std::to_string(i) + ' ';
    this->server.SendRaw(flood);
    ASSERT_TRUE(this->WaitForReport("data"));
    this->Settle(500);
    EXPECT_GT(most, 0);
    EXPECT_LE(most, std::int32_t{2} << 20) << "read ahead of the listener";
    // Once the owner takes what waits, the rest comes, whole and in order.
    this->rec.OnData = nullptr;
    this->rec.Take();
    ASSERT_TRUE(this->WaitForBytes(flood.size())) << this->rec.Received.size() << " of " << flood.size();
    EXPECT_TRUE(this->rec.Received == flood);
}

TYPED_TEST(SocketContract, AnOwnersCloseIsNeverReported)
{
    const auto quiet = [&](const char* when) {
        this->Settle();
        EXPECT_EQ(this->rec.Log, Lines{}) << when;
        EXPECT_NE(this->sock->State(), platform::TcpSocket::StateConnected) << when;
        this->rec.Log.clear();
    };

    // Before any connection, and twice over.
    this->Close();
    this->Close();
    quiet("never connected");

    // While connecting: neither the connection nor its failure comes.
    this->Connect("127.0.0.1", static_cast<std::int32_t>(this->server.Port()));
    this->Close();
    quiet("connecting");
    this->Connect("127.0.0.1", static_cast<std::int32_t>(this->ClosedPort()));
    this->Close();
    quiet("connecting to a closed port");
    this->Connect("127.0.0.1", 70000);
    this->Close();
    quiet("connecting to a port out of range");

    // While connected, and the peer's close that follows.
    ASSERT_TRUE(this->Open());
    this->Close();
    this->WaitForServerClosed();
    quiet("connected");

    // With bytes and the peer's close waiting: the listener closes from
    // inside the arrival, and neither the rest nor the close is reported.
    ASSERT_TRUE(this->Open());
    this->rec.OnData = [&](std::int32_t) {
        this->rec.OnData = nullptr;
        this->WaitFor([&] { return !this->server.IsOpen(); });
        this->Settle(200);
        this->Close();
    };
    this->server.SendRaw("unread");
    this->server.CloseConnection();
    ASSERT_TRUE(this->WaitForReport("data"));
    this->rec.Log.clear();
    quiet("closed from inside an arrival");
    EXPECT_EQ(this->rec.Received, "");
}

TYPED_TEST(SocketContract, AFailedConnectIsReportedOnceAsAnErrorAfterConnectReturns)
{
    const struct {
        const char* Name;
        std::string Host;
        std::int32_t Port;
        std::vector<std::string> Words; // the error's text says these
    } cases[] = {
        {"a closed port", "127.0.0.1", static_cast<std::int32_t>(this->ClosedPort()), {"refused"}},
        {"a host that does not resolve", "no-such-host.invalid", 5190, {"host", "not found"}},
        {"a negative port", "127.0.0.1", -1, {"port"}},
        {"a port beyond 65535", "127.0.0.1", 65536, {"port"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        this->rec.Log.clear();
        this->Connect(c.Host, c.Port);
        ASSERT_TRUE(this->WaitForReport("error"));
        this->Settle(200);
        EXPECT_EQ(this->rec.Log, Lines{"error"});
        for (const auto& word : c.Words)
            EXPECT_NE(Lower(this->rec.ErrorText).find(word), std::string::npos) << this->rec.ErrorText;
        EXPECT_NE(this->sock->State(), platform::TcpSocket::StateConnected);
    }
    // The same socket connects after its failures.
    ASSERT_TRUE(this->Open());
}

TYPED_TEST(SocketContract, OneConnectionAfterAnotherKeepsNothingOfTheLast)
{
    ASSERT_TRUE(this->Open());
    this->rec.OnData = [&](std::int32_t) {};
    this->server.SendRaw("from the first connection");
    ASSERT_TRUE(this->WaitForReport("data"));
    this->rec.OnData = nullptr;
    // Connecting anew drops the old connection with what it left.
    this->Close();
    ASSERT_TRUE(this->Open());
    EXPECT_EQ(this->server.ConnectionCount(), 2);
    EXPECT_FALSE(this->server.IsOpen(0));
    this->server.SendRaw("second");
    ASSERT_TRUE(this->WaitForBytes(6));
    EXPECT_EQ(this->rec.Received, "second");
}

} // namespace
