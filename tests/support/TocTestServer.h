#pragma once

#include <QObject>
#include <QTcpServer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace testing_support {

// A TOC2 server for tests, on a real loopback port, run by the test's Qt
// event loop. It behaves like today's revival servers (greeting, its own
// channel-1 frame, toc2_login with a roasted password checked against its
// accounts, SIGN_ON / NICK / CONFIG2, ERROR:980 and a close on a bad
// password, data frames without NUL, ERROR:913 for commands it does not
// know) and records every frame each client sends. Tests can script it to
// send any line or bytes, close or reset a connection.
//
// Its framing and password check are written independently of the
// control's encoders, so a mistake shared by both cannot hide.
class TocTestServer : public QObject {
public:
    struct Account {
        std::string FormattedName;          // as NICK reports it, e.g. "Test Alice"
        std::string Password;               // plain text
        std::vector<std::string> Config;    // CONFIG2 bodies, one message each; the last holds "done:\n"
    };

    struct Frame {
        unsigned Channel = 0;
        unsigned Sequence = 0;
        std::string Payload;                // as received, NULs included
    };

    explicit TocTestServer(QObject* parent = nullptr);
    ~TocTestServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool Listen();
    quint16 Port() const;

    // Accounts are keyed by the normalized name (lower case, no blanks).
    void AddAccount(const Account& account);

    // Connections accepted so far, numbered from 0 in order of arrival.
    int ConnectionCount() const;
    // Frames received on a connection (default: the latest), in order.
    std::vector<Frame> Received(int connection = -1) const;
    // Its channel-2 payloads as text, trailing NULs removed.
    std::vector<std::string> ReceivedLines(int connection = -1) const;
    // True once the connection completed a successful sign-on (CONFIG2 sent).
    bool SignedOn(int connection = -1) const;

    // Pumps the event loop until the condition holds or the time is up.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Waits until the latest connection has received a channel-2 line that
    // starts with `prefix`; returns that line ("" when the time is up).
    std::string WaitForLine(const std::string& prefix, int timeoutMs = 5000);

    // Sends one TOC2 line as a channel-2 frame (no NUL) on a connection.
    void SendLine(const std::string& text, int connection = -1);
    // Sends raw bytes on a connection.
    void SendRaw(const std::string& bytes, int connection = -1);
    // Closes a connection in an orderly way (FIN) / resets it (RST).
    void CloseConnection(int connection = -1);
    void ResetConnection(int connection = -1);

private:
    struct Connection;
    void OnNewConnection();
    void OnReadyRead(Connection& c);
    void HandleFrame(Connection& c, const Frame& frame);
    void HandleLogin(Connection& c, const std::string& line);
    void HandleCommand(Connection& c, const std::string& line);
    void SendFrame(Connection& c, unsigned channel, const std::string& payload);
    Connection* At(int connection) const;

    QTcpServer server_;
    std::map<std::string, Account> accounts_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace testing_support
