// The TOC2 test server. It follows what today's revival servers are seen to
// do, so a client that passes against it also signs on out there.
#include "TocTestServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <set>
#include <string_view>

#include "CommandLine.h"
#include "Flap.h"

namespace testing_support {

namespace {

// The largest payload the two-byte length field can carry; SendFrame skips a larger payload
// without sending anything or using up a sequence number.
constexpr std::size_t kMaxPayload = 0xFFFF;
// A longer client frame payload (the command line and its NUL) makes real
// servers hang up without a word.
constexpr std::size_t kMaxCommand = 2048;
// Read from the socket in pieces of this size, so what the server holds of a
// client's stream never exceeds one piece and one frame.
constexpr qint64 kReadPiece = 64 * 1024;
// Compared byte by byte in ScanGreeting, so a wrong byte is reported as Bad before the whole word
// has arrived.
constexpr std::string_view kGreetingWord = "FLAPON";
// Repeated over the password bytes by Unroast.
constexpr std::string_view kRoastKey = "Tic/Toc";
// Announced in BUDDY_CAPS2 for each buddy that NewBuddies finds signed on.
constexpr std::string_view kIcqCapability = "748f2420-6287-11d1-8222-444553540000";

// Account keys and session matching use this form: blanks dropped and ASCII capitals lowered, so
// "Test Alice" and "testalice" name the same account.
std::string Normalize(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        if (c == ' ')
            continue;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// Keeps the case and drops only blanks, so "Test Alice" appears in buddy and chat lines as
// "TestAlice".
std::string WithoutBlanks(std::string_view name)
{
    std::string out;
    for (const char c : name)
        if (c != ' ')
            out += c;
    return out;
}

// Undoes the TOC roasting: the argument is "0x" and two hex digits per byte,
// each byte XORed with the repeating key. Servers decode everything after
// the first two characters; bad digits make the password unreadable.
std::optional<std::string> Unroast(std::string_view roasted)
{
    // The input must be at least two characters long with an even count after them, so roasted[i +
    // 1] always exists below. "0x" alone decodes to an empty password.
    if (roasted.size() < 2 || (roasted.size() - 2) % 2 != 0)
        return std::nullopt;
    std::string plain;
    for (std::size_t i = 2; i < roasted.size(); i += 2) {
        const int high = HexDigitValue(roasted[i]);
        const int low = HexDigitValue(roasted[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The key position cycles: the eighth password byte reuses the key's first character,
        // since the key has seven.
        const std::size_t index = (i - 2) / 2;
        plain += static_cast<char>((high * 16 + low) ^ static_cast<unsigned char>(kRoastKey[index % kRoastKey.size()]));
    }
    return plain;
}

// Accepts only text that is a decimal number from start to end: "12" gives 12, "-3" gives -3 for
// callers to reject, and "12x", "+5" or "" give nothing.
std::optional<long long> Number(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

enum class GreetingScan { Incomplete, Bad, Complete };

// The greeting is "FLAPON", then two line feeds, each of which may have a
// carriage return before it. On Complete, `length` is its size in bytes.
GreetingScan ScanGreeting(std::string_view in, std::size_t& length)
{
    for (std::size_t i = 0; i < kGreetingWord.size(); ++i) {
        if (i >= in.size())
            return GreetingScan::Incomplete;
        if (in[i] != kGreetingWord[i])
            return GreetingScan::Bad;
    }
    std::size_t at = kGreetingWord.size();
    // Each feed may have one carriage return before it: "FLAPON\n\n" is 8 bytes long,
    // "FLAPON\r\n\r\n" is 10, and "FLAPON\r" is still Incomplete.
    for (int feed = 0; feed < 2; ++feed) {
        if (at < in.size() && in[at] == '\r')
            ++at;
        if (at >= in.size())
            return GreetingScan::Incomplete;
        if (in[at] != '\n')
            return GreetingScan::Bad;
        ++at;
    }
    length = at;
    return GreetingScan::Complete;
}

// Removes every trailing NUL, so "abc\0\0" becomes "abc" and a payload made only of NULs becomes
// empty, which HandleFrame treats as a reason to hang up.
std::string StripTrailingNuls(std::string text)
{
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

} // namespace

// One per accepted socket, owned through connections_ and never removed, so Index equals its
// position and pointers to it stay valid as the vector grows. The phase moves from Greeting
// through SignOnFrame and Login to SignedOn, and can become Closed from any phase.
struct TocTestServer::Connection {
    enum class Phase { Greeting, SignOnFrame, Login, SignedOn, Closed };

    int Index = 0;
    QTcpSocket* Socket = nullptr;
    Phase State = Phase::Greeting;
    bool Busy = false; // its bytes are being worked through
    std::string Inbox; // received, not yet cut into frames
    // The greeting's raw bytes, carriage returns included.
    std::string Greeting;
    // Every complete frame from the client, the sign-on frame too.
    std::vector<Frame> Frames;
    std::vector<std::string> Lines; // channel-2 payloads without trailing NULs
    std::vector<std::string> Sent;  // channel-2 lines sent
    // Counts from 0 and wraps from 0xFFFF back to 0 in SendFrame.
    unsigned Sequence = 0;          // of the server's next frame

    std::string Name; // the account's normalized name, once signed on
    std::string FormattedName;
    bool Away = false;
    long long IdleMinutes = 0;
    // Seconds since the epoch, reported in UPDATE_BUDDY2.
    long long SignOnTime = 0;
    std::set<int> Invitations; // chat rooms this session was invited to

    // The server sets Closed itself when it hangs up, before the socket has actually finished
    // closing.
    bool Open() const { return State != Phase::Closed; }
    bool IsSignedOn() const { return State == Phase::SignedOn; }
};

// Id always equals the room's index in rooms_, which RoomOf relies on; rooms are never removed.
struct TocTestServer::ChatRoom {
    int Id = 0;
    std::string Name;
    // Pointers into connections_; LeaveRooms removes a connection when it closes or resets.
    std::vector<Connection*> Members;
};

// HandleCommand compares the first word of a command with each entry in turn. Entries routed to
// Accept succeed without any reply, and a command not listed here gets the internal-error reply.
const TocTestServer::CommandRoute TocTestServer::kCommandRoutes[] = {
    {"toc_init_done", &TocTestServer::Accept},
    {"toc_send_im", &TocTestServer::SendIm},
    {"toc_set_away", &TocTestServer::SetAway},
    {"toc_set_info", &TocTestServer::Accept},
    {"toc_set_idle", &TocTestServer::SetIdle},
    {"toc_set_caps", &TocTestServer::Accept},
    {"toc_get_info", &TocTestServer::GetInfo},
    {"toc_get_status", &TocTestServer::GetStatus},
    {"toc_format_nickname", &TocTestServer::FormatNickname},
    {"toc_change_passwd", &TocTestServer::ChangePassword},
    {"toc_evil", &TocTestServer::Accept},
    {"toc_chat_join", &TocTestServer::ChatJoin},
    {"toc_chat_send", &TocTestServer::ChatSend},
    {"toc_chat_leave", &TocTestServer::ChatLeave},
    {"toc_chat_invite", &TocTestServer::ChatInvite},
    {"toc_chat_accept", &TocTestServer::ChatAccept},
    {"toc2_set_pdmode", &TocTestServer::Accept},
    {"toc2_new_buddies", &TocTestServer::NewBuddies},
    {"toc2_new_group", &TocTestServer::Accept},
    {"toc2_del_group", &TocTestServer::Accept},
    {"toc2_remove_buddy", &TocTestServer::Accept},
    {"toc2_add_deny", &TocTestServer::Accept},
    {"toc2_remove_deny", &TocTestServer::Accept},
    {"toc2_add_permit", &TocTestServer::Accept},
    {"toc2_remove_permit", &TocTestServer::Accept},
};

TocTestServer::TocTestServer(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &TocTestServer::OnNewConnection);
}

// The socket's signals to this object are cut before the abort, so abort's disconnected signal
// cannot run OnDisconnected against rooms and connections that are being torn down.
TocTestServer::~TocTestServer()
{
    server_.close();
    for (auto& c : connections_) {
        c->Socket->disconnect(this);
        c->Socket->abort();
        delete c->Socket;
        c->Socket = nullptr;
    }
}

bool TocTestServer::Listen()
{
    // Port 0 lets the system pick a free port, which Port then reports.
    return Listen(0);
}

bool TocTestServer::Listen(quint16 port)
{
    // Listens on the loopback address only.
    return server_.listen(QHostAddress::LocalHost, port);
}

quint16 TocTestServer::Port() const
{
    return server_.serverPort();
}

void TocTestServer::AddAccount(const Account& account)
{
    // Two accounts whose names normalize alike are one key, so the later one replaces the earlier.
    accounts_[Normalize(account.FormattedName)] = account;
}

int TocTestServer::ConnectionCount() const
{
    return static_cast<int>(connections_.size());
}

TocTestServer::Connection* TocTestServer::At(int connection) const
{
    // Any negative index means the latest connection: with three connections, -1 gives index 2,
    // and with none it gives null.
    if (connection < 0)
        connection = ConnectionCount() - 1;
    if (connection < 0 || connection >= ConnectionCount())
        return nullptr;
    return connections_[static_cast<std::size_t>(connection)].get();
}

std::vector<TocTestServer::Frame> TocTestServer::Received(int connection) const
{
    // Returns a copy, or an empty result for an index with no connection; the accessors below
    // follow the same rule.
    const Connection* c = At(connection);
    return c ? c->Frames : std::vector<Frame>();
}

std::vector<std::string> TocTestServer::ReceivedLines(int connection) const
{
    const Connection* c = At(connection);
    return c ? c->Lines : std::vector<std::string>();
}

std::string TocTestServer::Greeting(int connection) const
{
    const Connection* c = At(connection);
    return c ? c->Greeting : std::string();
}

std::vector<std::string> TocTestServer::SentLines(int connection) const
{
    const Connection* c = At(connection);
    return c ? c->Sent : std::vector<std::string>();
}

bool TocTestServer::SignedOn(int connection) const
{
    const Connection* c = At(connection);
    // Name is kept after the connection closes, so this stays true for a closed connection that
    // once signed on, unlike IsSignedOn.
    return c && !c->Name.empty();
}

bool TocTestServer::IsOpen(int connection) const
{
    const Connection* c = At(connection);
    return c && c->Open();
}

bool TocTestServer::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is checked before any waiting, so an already true condition returns true even
    // with a timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // A short nested loop sleeps until something happens instead of
        // spinning, and wakes in time to look at the condition again.
        QEventLoop loop;
        // Each round waits at most 10 ms, or less when the deadline is nearer.
        QTimer::singleShot(std::clamp<qint64>(deadline.remainingTime(), 0, 10), &loop, &QEventLoop::quit);
        loop.exec();
        // Delivers pending deferred deletions explicitly, so objects scheduled with deleteLater
        // are destroyed while a test waits inside this nested loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

std::string TocTestServer::WaitForLine(const std::string& prefix, int timeoutMs)
{
    std::string found;
    // Looks only at the latest connection and returns its first line with the prefix, or an empty
    // string on timeout.
    WaitFor(
        [&] {
            for (const auto& line : ReceivedLines()) {
                if (line.starts_with(prefix)) {
                    found = line;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

void TocTestServer::SendLine(const std::string& text, int connection)
{
    if (Connection* c = At(connection))
        Send(*c, text);
}

void TocTestServer::SendRaw(const std::string& bytes, int connection)
{
    Connection* c = At(connection);
    if (!c || !c->Open())
        return;
    if (Trace)
        Log(*c, "-> raw " + Printable(bytes));
    // Bypasses framing: the bytes use no sequence number and are not recorded in Sent.
    c->Socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void TocTestServer::CloseConnection(int connection)
{
    // A graceful close through Drop; ResetConnection below aborts instead.
    if (Connection* c = At(connection))
        Drop(*c);
}

void TocTestServer::ResetConnection(int connection)
{
    Connection* c = At(connection);
    if (!c || !c->Open())
        return;
    // A zero linger time makes the close send RST instead of FIN.
    const linger hardClose{1, 0};
    ::setsockopt(static_cast<int>(c->Socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hardClose, sizeof hardClose);
    Log(*c, "reset");
    LeaveRooms(*c);
    // Marking the connection Closed before the abort turns the disconnected signal that follows
    // into a no-op in OnDisconnected.
    c->State = Connection::Phase::Closed;
    c->Socket->abort();
}

void TocTestServer::Log(const Connection& c, const std::string& text) const
{
    if (Trace)
        Trace("#" + std::to_string(c.Index) + " " + text);
}

void TocTestServer::OnNewConnection()
{
    // Takes every pending socket in one call, since one newConnection signal can stand for
    // several.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto owned = std::make_unique<Connection>();
        Connection& c = *owned;
        c.Index = ConnectionCount();
        c.Socket = socket;
        connections_.push_back(std::move(owned));
        // The lambdas hold a reference to the Connection; that stays valid because the unique_ptr
        // keeps its address fixed while connections_ grows.
        connect(socket, &QTcpSocket::readyRead, this, [this, &c] { OnReadyRead(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, &c] { OnDisconnected(c); });
        Log(c, "connected from port " + std::to_string(socket->peerPort()));
        // Bytes may already be buffered before the readyRead connection existed, so they are read
        // now rather than waiting for a signal.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(c);
    }
}

void TocTestServer::OnDisconnected(Connection& c)
{
    // Skips connections the server already closed itself, so rooms are not left twice.
    if (!c.Open())
        return;
    Log(c, "closed by the client");
    LeaveRooms(c);
    c.State = Connection::Phase::Closed;
}

void TocTestServer::OnReadyRead(Connection& c)
{
    // A hook that pumps the event loop may bring us back here for the same
    // connection: the outer call goes on reading, so bytes stay in order.
    if (c.Busy)
        return;
    c.Busy = true;
    while (c.Open() && c.Socket->bytesAvailable() > 0) {
        const QByteArray piece = c.Socket->read(kReadPiece);
        if (piece.isEmpty())
            break;
        c.Inbox.append(piece.constData(), static_cast<std::size_t>(piece.size()));
        // While the greeting is incomplete the loop goes on reading. For "FLAP" followed later by
        // "ON\n\n", the first piece waits and the second completes the greeting, and any frames in
        // the same piece are taken at once. After a bad greeting Drop has closed the connection,
        // which ends the loop.
        if (c.State == Connection::Phase::Greeting && !TakeGreeting(c))
            continue;
        TakeFrames(c);
    }
    c.Busy = false;
}

bool TocTestServer::TakeGreeting(Connection& c)
{
    std::size_t length = 0;
    switch (ScanGreeting(c.Inbox, length)) {
    case GreetingScan::Incomplete:
        return false;
    case GreetingScan::Bad:
        if (Trace)
            Log(c, "<- bad greeting " + Printable(c.Inbox.substr(0, 16)));
        Drop(c);
        return false;
    case GreetingScan::Complete:
        break;
    }
    c.Greeting = c.Inbox.substr(0, length);
    c.Inbox.erase(0, length);
    if (Trace)
        Log(c, "<- greeting " + Printable(c.Greeting));
    c.State = Connection::Phase::SignOnFrame;
    // The server's channel-1 frame answers the greeting and moves the connection on to expecting
    // the client's own sign-on frame.
    SendFrame(c, 1, std::string("\0\0\0\1", 4));
    return true;
}

void TocTestServer::TakeFrames(Connection& c)
{
    std::size_t offset = 0;
    Frame frame;
    std::size_t size = 0;
    while (c.Open()) {
        // The offset advances over each frame, so the inbox is trimmed once after the loop instead
        // of after every frame.
        const FrameRead read = ReadFrame(std::string_view(c.Inbox).substr(offset), frame, size);
        if (read == FrameRead::Incomplete)
            break;
        if (read == FrameRead::Bad) {
            // Servers hang up on bytes that do not start a frame.
            if (Trace)
                Log(c, "<- bad frame " + Printable(c.Inbox.substr(offset, 16)));
            Drop(c);
            break;
        }
        offset += size;
        c.Frames.push_back(frame);
        if (Trace)
            Log(c, "<- [" + std::to_string(frame.Channel) + "] seq " + std::to_string(frame.Sequence) + ": " +
                       Printable(frame.Payload));
        HandleFrame(c, frame);
    }
    // A handler may have closed the connection; then nothing left in the inbox matters and it is
    // discarded.
    if (c.Open())
        c.Inbox.erase(0, offset);
    else
        c.Inbox.clear();
}

void TocTestServer::HandleFrame(Connection& c, const Frame& frame)
{
    // The first frame after the greeting must be on channel 1, or the server hangs up.
    if (c.State == Connection::Phase::SignOnFrame) {
        // The client's sign-on frame; what it holds is not examined.
        if (frame.Channel != 1) {
            Drop(c);
            return;
        }
        c.State = Connection::Phase::Login;
        return;
    }
    // After the sign-on frame, frames on channels other than 2 are recorded but otherwise ignored.
    if (frame.Channel != 2)
        return;
    std::string line = StripTrailingNuls(frame.Payload);
    // The line is recorded before the checks, so a test can still see a line that made the server
    // hang up.
    c.Lines.push_back(line);
    // The limit counts the NULs too: a 2049-byte payload is dropped even if it ends in NULs.
    if (line.empty() || frame.Payload.size() > kMaxCommand) {
        Drop(c);
        return;
    }
    // A hook that returns true takes over the line; since a hook may also close the connection,
    // Open is checked again.
    if (LineHook && LineHook(c.Index, line))
        return;
    if (!c.Open())
        return;
    if (c.State == Connection::Phase::Login)
        HandleLogin(c, line);
    else
        HandleCommand(c, line);
}

void TocTestServer::HandleLogin(Connection& c, const std::string& line)
{
    // toc2_login <authorizer> <port> <screen name> <roasted password> ...:
    // only the command, the name and the password are read. Servers read
    // every line loosely, this one included: it has two blanks in a row.
    const auto words = ReadCommandLine(line).Line.Words();
    if (words[0] != "toc2_login") {
        Drop(c);
        return;
    }
    // Both lookups need at least five words; with fewer the account counts as unknown and the
    // login fails.
    const auto account = words.size() > 4 ? accounts_.find(Normalize(words[3])) : accounts_.end();
    const auto password = words.size() > 4 ? Unroast(words[4]) : std::nullopt;
    // An unknown name, an undecodable password or a wrong one all get the same ERROR:980 before
    // the hang-up.
    if (account == accounts_.end() || !password || *password != account->second.Password) {
        Send(c, "ERROR:980");
        Drop(c);
        return;
    }
    c.Name = account->first;
    c.FormattedName = account->second.FormattedName;
    c.SignOnTime = QDateTime::currentSecsSinceEpoch();
    c.State = Connection::Phase::SignedOn;
    Send(c, "SIGN_ON:TOC2.0");
    Send(c, "NICK:" + c.FormattedName);
    // An account without stored configuration gets one empty CONFIG2 line; otherwise each stored
    // body goes out as its own CONFIG2 line, in order.
    if (account->second.Config.empty())
        Send(c, "CONFIG2:done:\n");
    for (const auto& body : account->second.Config)
        Send(c, "CONFIG2:" + body);
    if (SignedOnHook)
        SignedOnHook(c.Index);
}

void TocTestServer::HandleCommand(Connection& c, const std::string& line)
{
    const auto words = ReadCommandLine(line).Line.Words();
    for (const auto& route : kCommandRoutes) {
        if (words[0] == route.Command) {
            (this->*route.Handler)(c, words);
            return;
        }
    }
    Refuse(c);
}

void TocTestServer::SendFrame(Connection& c, unsigned channel, const std::string& payload)
{
    // Skipping happens before the counter moves, so a refused payload leaves the next frame's
    // sequence unchanged.
    if (!c.Open() || payload.size() > kMaxPayload)
        return;
    const unsigned sequence = c.Sequence;
    c.Sequence = (c.Sequence + 1) & 0xFFFF;
    const std::string frame = testing_support::Frame(channel, sequence, payload);
    if (channel == 2)
        c.Sent.push_back(payload);
    if (Trace)
        Log(c, "-> [" + std::to_string(channel) + "] seq " + std::to_string(sequence) + ": " + Printable(payload));
    c.Socket->write(frame.data(), static_cast<qint64>(frame.size()));
}

void TocTestServer::Drop(Connection& c)
{
    if (!c.Open())
        return;
    Log(c, "closing");
    LeaveRooms(c);
    // Closed is set before the disconnect, so the later disconnected signal does nothing in
    // OnDisconnected, and rooms are left before the state changes.
    c.State = Connection::Phase::Closed;
    // Whatever was written before still goes out, then the FIN.
    c.Socket->disconnectFromHost();
}

void TocTestServer::Refuse(Connection& c)
{
    Send(c, "ERROR:913:internal server error");
}

std::vector<TocTestServer::Connection*> TocTestServer::SessionsOf(const std::string& normalizedName) const
{
    std::vector<Connection*> sessions;
    // One name may have several sessions; only connections in the SignedOn phase count.
    for (const auto& c : connections_)
        if (c->IsSignedOn() && c->Name == normalizedName)
            sessions.push_back(c.get());
    return sessions;
}

std::string TocTestServer::BuddyStatus(const std::string& normalizedName) const
{
    const auto sessions = SessionsOf(normalizedName);
    // An offline buddy is reported under the normalized name; an online one under the first
    // session's formatted name without blanks. For Test Alice idle two minutes and not away:
    // "UPDATE_BUDDY2:TestAlice:T:0:<sign-on time>:2: U :".
    if (sessions.empty())
        return "UPDATE_BUDDY2:" + normalizedName + ":F:0:0:0:   :";
    const Connection& s = *sessions.front();
    return "UPDATE_BUDDY2:" + WithoutBlanks(s.FormattedName) + ":T:0:" + std::to_string(s.SignOnTime) + ":" +
           std::to_string(s.IdleMinutes) + ":" + (s.Away ? " UU" : " U ") + ":";
}

void TocTestServer::Accept(Connection&, const std::vector<std::string>&) {}

void TocTestServer::SetAway(Connection& c, const std::vector<std::string>& args)
{
    // Any non-empty message sets away; no argument or an empty one clears it.
    c.Away = args.size() > 1 && !args[1].empty();
}

void TocTestServer::SetIdle(Connection& c, const std::vector<std::string>& args)
{
    const auto seconds = args.size() > 1 ? Number(args[1]) : std::nullopt;
    if (!seconds || *seconds < 0) {
        Refuse(c);
        return;
    }
    // Seconds become whole minutes, rounded down: 119 gives 1.
    c.IdleMinutes = *seconds / 60;
}

void TocTestServer::SendIm(Connection& c, const std::vector<std::string>& args)
{
    if (args.size() < 3) {
        Refuse(c);
        return;
    }
    // A message to someone who is not signed on gets no answer at all.
    const bool automatic = args.size() > 3 && args[3] == "auto";
    const std::string line = "IM_IN_ENC2:" + c.FormattedName + ":" + (automatic ? "T" : "F") +
                             ":F:T:" + (c.Away ? " UU" : " U ") + ":F:L:en:" + args[2];
    for (Connection* receiver : SessionsOf(Normalize(args[1])))
        Send(*receiver, line);
}

void TocTestServer::GetInfo(Connection& c, const std::vector<std::string>& args)
{
    if (args.size() < 2) {
        Refuse(c);
        return;
    }
    // The cookie grows by one per request, so two requests never produce the same URL.
    Send(c, "GOTO_URL:profile:info?cookie=" + std::to_string(nextCookie_++) + "&from=" + c.Name +
                "&user=" + Normalize(args[1]));
}

void TocTestServer::GetStatus(Connection& c, const std::vector<std::string>& args)
{
    const std::string name = args.size() > 1 ? Normalize(args[1]) : std::string();
    // Unknown accounts are refused, while a known account that is offline still gets its F status
    // line.
    if (!accounts_.contains(name)) {
        Refuse(c);
        return;
    }
    Send(c, BuddyStatus(name));
}

void TocTestServer::FormatNickname(Connection& c, const std::vector<std::string>& args)
{
    // Only capitals and blanks may change.
    if (args.size() < 2 || Normalize(args[1]) != c.Name) {
        Refuse(c);
        return;
    }
    c.FormattedName = args[1];
    Send(c, "ADMIN_NICK_STATUS:0");
    Send(c, "NICK:" + c.FormattedName);
}

void TocTestServer::ChangePassword(Connection& c, const std::vector<std::string>& args)
{
    const auto account = accounts_.find(c.Name);
    // The old password is compared as plain text, not unroasted; after a change the account's next
    // login needs the new one.
    if (args.size() < 3 || account == accounts_.end() || args[1] != account->second.Password || args[2].empty()) {
        Refuse(c);
        return;
    }
    account->second.Password = args[2];
    Send(c, "ADMIN_PASSWD_STATUS:0");
}

void TocTestServer::NewBuddies(Connection& c, const std::vector<std::string>& args)
{
    if (args.size() < 2) {
        Refuse(c);
        return;
    }
    // The argument is a small configuration text: one line per group or buddy.
    std::string_view text = args[1];
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Group lines and any other line not starting with "b:" are skipped.
        if (!line.starts_with("b:"))
            continue;
        // "b:<name>" may go on with ":<alias>"; the name ends at the colon.
        line.remove_prefix(2);
        // For "b:Test Bob:Bobby" the buddy is "Test Bob"; that name is echoed in the reply, and
        // its status and capabilities follow only when it has a signed-on session.
        const std::string buddy(line.substr(0, line.find(':')));
        if (buddy.empty())
            continue;
        Send(c, "NEW_BUDDY_REPLY2:" + buddy + ":added");
        const auto sessions = SessionsOf(Normalize(buddy));
        if (!sessions.empty()) {
            Send(c, BuddyStatus(Normalize(buddy)));
            Send(c,
                 "BUDDY_CAPS2:" + WithoutBlanks(sessions.front()->FormattedName) + ":" + std::string(kIcqCapability));
        }
    }
}

TocTestServer::ChatRoom* TocTestServer::RoomOf(const std::string& idText)
{
    const auto id = Number(idText);
    // Rejects text that is not a number and IDs outside rooms_, which works because room IDs equal
    // their indexes.
    if (!id || *id < 0 || *id >= static_cast<long long>(rooms_.size()))
        return nullptr;
    return &rooms_[static_cast<std::size_t>(*id)];
}

void TocTestServer::JoinRoom(Connection& c, ChatRoom& room)
{
    const std::string id = std::to_string(room.Id);
    const std::string member = WithoutBlanks(c.FormattedName);
    // A second join by a member neither tells the others nor adds a duplicate, but still gets
    // CHAT_JOIN and the full member list, which includes the joiner.
    if (std::find(room.Members.begin(), room.Members.end(), &c) == room.Members.end()) {
        for (Connection* other : room.Members)
            Send(*other, "CHAT_UPDATE_BUDDY:" + id + ":T:" + member);
        room.Members.push_back(&c);
    }
    Send(c, "CHAT_JOIN:" + id + ":" + room.Name);
    std::string everyone = "CHAT_UPDATE_BUDDY:" + id + ":T";
    for (const Connection* m : room.Members)
        everyone += ":" + WithoutBlanks(m->FormattedName);
    Send(c, everyone);
}

void TocTestServer::LeaveRooms(Connection& c)
{
    for (auto& room : rooms_) {
        const auto at = std::find(room.Members.begin(), room.Members.end(), &c);
        if (at == room.Members.end())
            continue;
        room.Members.erase(at);
        // Only the members that remain are told, so the leaving connection gets no line of its own
        // here.
        for (Connection* other : room.Members)
            Send(*other, "CHAT_UPDATE_BUDDY:" + std::to_string(room.Id) + ":F:" + WithoutBlanks(c.FormattedName));
    }
}

void TocTestServer::ChatJoin(Connection& c, const std::vector<std::string>& args)
{
    // The second word must be a number but is otherwise not used; rooms are found by exact,
    // case-sensitive name.
    if (args.size() < 3 || args[2].empty() || !Number(args[1])) {
        Refuse(c);
        return;
    }
    auto room = std::find_if(rooms_.begin(), rooms_.end(), [&](const ChatRoom& r) { return r.Name == args[2]; });
    if (room == rooms_.end()) {
        // A new room's ID is the current count, which keeps IDs equal to indexes.
        rooms_.push_back({static_cast<int>(rooms_.size()), args[2], {}});
        room = rooms_.end() - 1;
    }
    JoinRoom(c, *room);
}

void TocTestServer::ChatSend(Connection& c, const std::vector<std::string>& args)
{
    ChatRoom* room = args.size() > 2 ? RoomOf(args[1]) : nullptr;
    if (!room || std::find(room->Members.begin(), room->Members.end(), &c) == room->Members.end()) {
        Refuse(c);
        return;
    }
    const std::string line =
        "CHAT_IN_ENC:" + std::to_string(room->Id) + ":" + WithoutBlanks(c.FormattedName) + ":F:A:en:" + args[2];
    // The sender is a member, so it also gets its own message back.
    for (Connection* member : room->Members)
        Send(*member, line);
}

void TocTestServer::ChatLeave(Connection& c, const std::vector<std::string>& args)
{
    ChatRoom* room = args.size() > 1 ? RoomOf(args[1]) : nullptr;
    if (!room || std::find(room->Members.begin(), room->Members.end(), &c) == room->Members.end()) {
        Refuse(c);
        return;
    }
    // Unlike a closing connection, the leaver is told with CHAT_LEFT before the others get their
    // update.
    std::erase(room->Members, &c);
    Send(c, "CHAT_LEFT:" + std::to_string(room->Id));
    for (Connection* other : room->Members)
        Send(*other, "CHAT_UPDATE_BUDDY:" + std::to_string(room->Id) + ":F:" + WithoutBlanks(c.FormattedName));
}

void TocTestServer::ChatInvite(Connection& c, const std::vector<std::string>& args)
{
    ChatRoom* room = args.size() > 3 ? RoomOf(args[1]) : nullptr;
    if (!room || std::find(room->Members.begin(), room->Members.end(), &c) == room->Members.end()) {
        Refuse(c);
        return;
    }
    // Words from the fourth on are invitees; one who is not signed on is skipped silently, and
    // each session of an invitee records the invitation separately.
    for (std::size_t i = 3; i < args.size(); ++i) {
        for (Connection* invitee : SessionsOf(Normalize(args[i]))) {
            invitee->Invitations.insert(room->Id);
            Send(*invitee, "CHAT_INVITE:" + room->Name + ":" + std::to_string(room->Id) + ":" +
                               WithoutBlanks(c.FormattedName) + ":" + args[2]);
        }
    }
}

void TocTestServer::ChatAccept(Connection& c, const std::vector<std::string>& args)
{
    // Accepting a room one was not invited to is ignored.
    ChatRoom* room = args.size() > 1 ? RoomOf(args[1]) : nullptr;
    if (!room || !c.Invitations.contains(room->Id))
        return;
    // The invitation is used up, so a second accept of the same room without a new invite is
    // ignored.
    c.Invitations.erase(room->Id);
    JoinRoom(c, *room);
}

} // namespace testing_support
