#pragma once

#include <QObject>
#include <QTcpServer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Flap.h"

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
//
// After sign-on it answers the simple commands the way real servers do:
// toc_get_info (GOTO_URL), toc_get_status (UPDATE_BUDDY2), toc_format_nickname
// (ADMIN_NICK_STATUS:0, NICK), toc_change_passwd (ADMIN_PASSWD_STATUS:0),
// toc2_new_buddies (NEW_BUDDY_REPLY2 per buddy), chat rooms numbered from 0
// (CHAT_JOIN, CHAT_UPDATE_BUDDY, CHAT_IN_ENC echoed to every member,
// CHAT_LEFT, CHAT_INVITE to the invitee), toc_send_im delivered as IM_IN_ENC2
// to every signed-on session of the receiver; the list, away, idle, profile,
// capability and mode commands are accepted without an answer. A command
// that is empty, or whose frame payload (line and NUL) is longer than 2048
// bytes, closes the connection silently.
class TocTestServer : public QObject {
public:
    struct Account {
        std::string FormattedName;       // as NICK reports it, e.g. "Test Alice"
        std::string Password;            // plain text
        std::vector<std::string> Config; // CONFIG2 bodies, one message each; the last holds "done:\n"
    };

    using Frame = ParsedFrame;

    explicit TocTestServer(QObject* parent = nullptr);
    ~TocTestServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool Listen();
    // Listens on 127.0.0.1 on the given port (0: a free one).
    bool Listen(quint16 port);
    quint16 Port() const;

    // Accounts are keyed by the normalized name (lower case, no blanks).
    // An account without Config bodies signs on with "done:\n" alone.
    void AddAccount(const Account& account);

    // Connections accepted so far, numbered from 0 in order of arrival.
    int ConnectionCount() const;
    // Frames received on a connection (default: the latest), in order.
    std::vector<Frame> Received(int connection = -1) const;
    // Its channel-2 payloads as text, trailing NULs removed.
    std::vector<std::string> ReceivedLines(int connection = -1) const;
    // The greeting bytes the connection sent before its first frame, as
    // received ("" until a whole greeting has arrived).
    std::string Greeting(int connection = -1) const;
    // The TOC2 lines the server sent on the connection, in order.
    std::vector<std::string> SentLines(int connection = -1) const;
    // True once the connection completed a successful sign-on (CONFIG2 sent).
    bool SignedOn(int connection = -1) const;
    // True while the connection is open: neither side has closed it yet.
    bool IsOpen(int connection = -1) const;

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

    // Scripting hooks, all optional.
    // Runs for every channel-2 line a connection receives (already recorded),
    // before the server acts on it, sign-on line included; returning true
    // means the test took care of the line and the server ignores it.
    std::function<bool(int connection, const std::string& line)> LineHook;
    // Runs once a connection has signed on (its CONFIG2 sent).
    std::function<void(int connection)> SignedOnHook;
    // Receives one readable line for each thing that happens: connections,
    // frames in, lines out, closes.
    std::function<void(const std::string& text)> Trace;

private:
    struct Connection;
    struct ChatRoom;
    using CommandHandler = void (TocTestServer::*)(Connection& c, const std::vector<std::string>& args);
    struct CommandRoute {
        const char* Command;
        CommandHandler Handler;
    };
    static const CommandRoute kCommandRoutes[];

    void OnNewConnection();
    void OnReadyRead(Connection& c);
    void OnDisconnected(Connection& c);
    bool TakeGreeting(Connection& c);
    void TakeFrames(Connection& c);
    void HandleFrame(Connection& c, const Frame& frame);
    void HandleLogin(Connection& c, const std::string& line);
    void HandleCommand(Connection& c, const std::string& line);
    void SendFrame(Connection& c, unsigned channel, const std::string& payload);
    void Send(Connection& c, const std::string& line) { SendFrame(c, 2, line); }
    void Drop(Connection& c);
    void Log(const Connection& c, const std::string& text) const;
    Connection* At(int connection) const;

    // Sessions and presence.
    std::vector<Connection*> SessionsOf(const std::string& normalizedName) const;
    std::string BuddyStatus(const std::string& normalizedName) const;
    void JoinRoom(Connection& c, ChatRoom& room);
    void LeaveRooms(Connection& c);
    ChatRoom* RoomOf(const std::string& idText);

    // Command handlers; args[0] is the command word.
    void Accept(Connection& c, const std::vector<std::string>& args);
    void SetAway(Connection& c, const std::vector<std::string>& args);
    void SetIdle(Connection& c, const std::vector<std::string>& args);
    void SendIm(Connection& c, const std::vector<std::string>& args);
    void GetInfo(Connection& c, const std::vector<std::string>& args);
    void GetStatus(Connection& c, const std::vector<std::string>& args);
    void FormatNickname(Connection& c, const std::vector<std::string>& args);
    void ChangePassword(Connection& c, const std::vector<std::string>& args);
    void NewBuddies(Connection& c, const std::vector<std::string>& args);
    void ChatJoin(Connection& c, const std::vector<std::string>& args);
    void ChatSend(Connection& c, const std::vector<std::string>& args);
    void ChatLeave(Connection& c, const std::vector<std::string>& args);
    void ChatInvite(Connection& c, const std::vector<std::string>& args);
    void ChatAccept(Connection& c, const std::vector<std::string>& args);
    void Refuse(Connection& c);

    QTcpServer server_;
    std::map<std::string, Account> accounts_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<ChatRoom> rooms_;
    unsigned nextCookie_ = 1;
};

} // namespace testing_support
