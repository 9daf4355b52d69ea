#include <zemtocsock/PosixTcpSocket.h>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

namespace {

// What the socket reads ahead of its owner. Beyond it the peer waits (TCP
// flow control), so a server sending faster than the program can take its
// messages does not make the program's memory grow.
constexpr std::size_t kReadAhead = std::size_t{1} << 20;
// What one read asks the system for.
constexpr std::size_t kReadChunk = std::size_t{64} << 10;
// A buffer that grew beyond this for a burst is given back once it is empty.
constexpr std::size_t kKeptCapacity = std::size_t{256} << 10;

std::string SystemError(int error)
{
    return std::strerror(error);
}

// Empties a buffer, giving back its room when a burst made it large.
void Empty(std::string& buffer)
{
    if (buffer.capacity() > kKeptCapacity)
        std::string().swap(buffer);
    else
        buffer.clear();
}

} // namespace

struct PosixTcpSocket::Connection {
    explicit Connection(PollLoop& owner) : loop(owner) {}

    enum class Phase { Closed, Connecting, Connected };

    struct Address {
        int Family;
        sockaddr_storage Storage;
        socklen_t Length;
    };

    void Reset();
    void Start(const std::string& host, std::int32_t port);
    void TryNextAddress();
    void ReportLater(std::string description);
    void OnReady(short revents);
    void Flush();
    void Read();
    void Deliver();
    void ReportEnd();
    void UpdateEvents();
    void WatchDescriptor();
    void CloseDescriptor();

    PollLoop& loop;
    SocketListener* listener = nullptr;
    Phase phase = Phase::Closed;
    int fd = -1;
    // The addresses of the host being connected to, and the next to try.
    std::vector<Address> addresses;
    std::size_t nextAddress = 0;
    std::string lastError;
    // Bytes received and not yet taken: the first inboxUsed bytes of inbox,
    // whose room, kept between arrivals, grows up to kReadAhead as needed.
    std::string inbox;
    std::size_t inboxUsed = 0;
    // Bytes queued and not yet sent.
    std::string outbox;
    std::size_t outboxSent = 0;
    // Reading stopped because the owner has kReadAhead bytes to take.
    bool readPaused = false;
    // The loop watches fd; it does not while reading is stopped and the
    // connection has hung up, which poll would otherwise report on every turn.
    bool watching = false;
    // The listener is being told of arrivals.
    bool delivering = false;
    // The listener took bytes during the current notification.
    bool taken = false;
    // The connection has ended (the peer closed or reset it, or it failed)
    // and the end waits to be reported, behind the bytes that came before it.
    bool ended = false;
    // The end is a failure with this text; empty for the peer's close.
    std::string endError;
    // A failure known inside a call of the owner, reported on the loop's
    // next turn.
    PollLoop::TimerId pendingReport = 0;
};

void PosixTcpSocket::Connection::CloseDescriptor()
{
    if (fd < 0)
        return;
    loop.Unwatch(fd);
    watching = false;
    ::close(fd);
    fd = -1;
}

void PosixTcpSocket::Connection::Reset()
{
    loop.StopTimer(pendingReport);
    pendingReport = 0;
    CloseDescriptor();
    phase = Phase::Closed;
    addresses.clear();
    nextAddress = 0;
    lastError.clear();
    std::string().swap(inbox);
    inboxUsed = 0;
    Empty(outbox);
    outboxSent = 0;
    readPaused = false;
    ended = false;
    endError.clear();
}

void PosixTcpSocket::Connection::Start(const std::string& host, std::int32_t port)
{
    phase = Phase::Connecting;
    if (port < 0 || port > 0xFFFF) {
        ReportLater("Invalid port " + std::to_string(port) + ": connection not attempted");
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (error != 0) {
        switch (error) {
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
        case EAI_FAIL:
            ReportLater("Host not found: " + host);
            break;
        case EAI_SYSTEM:
            ReportLater("Host lookup failed for " + host + ": " + SystemError(errno));
            break;
        default:
            ReportLater("Host lookup failed for " + host + ": " + ::gai_strerror(error));
        }
        return;
    }
    for (const addrinfo* at = found; at; at = at->ai_next) {
        if (at->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Address address{at->ai_family, {}, at->ai_addrlen};
        std::memcpy(&address.Storage, at->ai_addr, at->ai_addrlen);
        addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    TryNextAddress();
}

void PosixTcpSocket::Connection::TryNextAddress()
{
    while (nextAddress < addresses.size()) {
        const Address& address = addresses[nextAddress++];
        const int s = ::socket(address.Family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) {
            lastError = SystemError(errno);
            continue;
        }
        // Replies go out as small lines; waiting to merge them only delays them.
        const int on = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int result;
        do
            result = ::connect(s, reinterpret_cast<const sockaddr*>(&address.Storage), address.Length);
        while (result < 0 && errno == EINTR);
        if (result == 0 || errno == EINPROGRESS) {
            // Even a connection made at once is reported from the loop.
            fd = s;
            WatchDescriptor();
            return;
        }
        lastError = SystemError(errno);
        ::close(s);
    }
    addresses.clear();
    ReportLater(lastError.empty() ? std::string("Connection failed") : lastError);
}

void PosixTcpSocket::Connection::ReportLater(std::string description)
{
    loop.StopTimer(pendingReport);
    pendingReport = loop.StartTimer(std::chrono::milliseconds(0), [this, description = std::move(description)] {
        pendingReport = 0;
        phase = Phase::Closed;
        if (listener)
            listener->Sock_Error(description);
    });
}

void PosixTcpSocket::Connection::OnReady(short revents)
{
    if (phase == Phase::Connecting) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
            error = errno;
        if (error != 0) {
            CloseDescriptor();
            lastError = SystemError(error);
            TryNextAddress();
            return;
        }
        if ((revents & POLLOUT) == 0)
            return;
        phase = Phase::Connected;
        addresses.clear();
        UpdateEvents();
        const int connected = fd;
        if (listener)
            listener->Sock_Connect();
        // Bytes queued while connecting go out now, unless the listener
        // closed or connected anew meanwhile.
        if (phase == Phase::Connected && fd == connected)
            Flush();
        return;
    }
    if (phase != Phase::Connected || fd < 0)
        return;
    if (readPaused && (revents & (POLLERR | POLLHUP))) {
        // Nothing more can be read until the owner takes bytes: the loop
        // stops watching until then.
        loop.Unwatch(fd);
        watching = false;
        return;
    }
    const int current = fd;
    if (revents & POLLOUT)
        Flush();
    if (fd == current && (revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)))
        Read();
}

void PosixTcpSocket::Connection::Flush()
{
    while (fd >= 0 && outboxSent < outbox.size()) {
        const ssize_t sent = ::send(fd, outbox.data() + outboxSent, outbox.size() - outboxSent, MSG_NOSIGNAL);
        if (sent > 0) {
            outboxSent += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The connection is broken: the bytes are lost, and reading reports
        // how the connection ended.
        outboxSent = outbox.size();
    }
    if (outboxSent == outbox.size()) {
        Empty(outbox);
        outboxSent = 0;
    } else if (outboxSent >= kReadChunk) {
        outbox.erase(0, outboxSent);
        outboxSent = 0;
    }
    UpdateEvents();
}

void PosixTcpSocket::Connection::Read()
{
    bool arrived = false;
    while (fd >= 0 && inboxUsed < kReadAhead) {
        // Room for a chunk at least, made once and kept: reading costs no
        // allocation once the socket has seen its largest arrival.
        if (inbox.size() - inboxUsed < kReadChunk && inbox.size() < kReadAhead)
            inbox.resize(std::min(std::max(inbox.size() * 2, inboxUsed + kReadChunk), kReadAhead));
        const ssize_t got = ::recv(fd, inbox.data() + inboxUsed, inbox.size() - inboxUsed, 0);
        if (got > 0) {
            inboxUsed += static_cast<std::size_t>(got);
            arrived = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The end of the connection: the peer's close (0), its reset, or a
        // failure, reported once the bytes before it are handed over.
        if (got < 0 && errno != ECONNRESET && errno != ECONNABORTED && errno != EPIPE)
            endError = SystemError(errno);
        ended = true;
        CloseDescriptor();
        Empty(outbox);
        outboxSent = 0;
    }
    if (fd >= 0 && inboxUsed >= kReadAhead) {
        readPaused = true;
        UpdateEvents();
    }
    if (arrived || ended)
        Deliver();
}

void PosixTcpSocket::Connection::Deliver()
{
    if (delivering)
        return;
    delivering = true;
    // Bytes that come in while the listener is busy (a nested loop run from
    // one of its events) are handed over as soon as it returns, as long as
    // it keeps taking what it is told of.
    while (listener && inboxUsed > 0) {
        taken = false;
        const std::size_t waiting = std::min<std::size_t>(inboxUsed, std::numeric_limits<std::int32_t>::max());
        listener->Sock_DataArrival(static_cast<std::int32_t>(waiting));
        if (!taken)
            break;
    }
    delivering = false;
    if (ended && phase == Phase::Connected)
        ReportEnd();
}

void PosixTcpSocket::Connection::ReportEnd()
{
    phase = Phase::Closed;
    ended = false;
    // An ended connection keeps no room for arrivals.
    if (inboxUsed == 0)
        std::string().swap(inbox);
    const std::string error = std::move(endError);
    endError.clear();
    if (!listener)
        return;
    if (error.empty())
        listener->Sock_Close();
    else
        listener->Sock_Error(error);
}

void PosixTcpSocket::Connection::WatchDescriptor()
{
    watching = true;
    loop.Watch(fd, 0, [this](short revents) { OnReady(revents); });
    UpdateEvents();
}

void PosixTcpSocket::Connection::UpdateEvents()
{
    if (fd < 0)
        return;
    if (!watching) {
        if (!readPaused)
            WatchDescriptor();
        return;
    }
    short events = 0;
    if (phase == Phase::Connecting)
        events = POLLOUT;
    else {
        if (!readPaused)
            events |= POLLIN;
        if (outboxSent < outbox.size())
            events |= POLLOUT;
    }
    loop.SetEvents(fd, events);
}

PosixTcpSocket::PosixTcpSocket(PollLoop& loop) : d_(std::make_unique<Connection>(loop)) {}

PosixTcpSocket::~PosixTcpSocket()
{
    d_->listener = nullptr;
    d_->Reset();
}

void PosixTcpSocket::SetListener(SocketListener* listener)
{
    d_->listener = listener;
}

void PosixTcpSocket::Close()
{
    d_->Reset();
}

void PosixTcpSocket::Connect(const std::string& host, std::int32_t port)
{
    d_->Reset();
    d_->Start(host, port);
}

void PosixTcpSocket::SendData(const std::string& data)
{
    Connection& c = *d_;
    if (c.phase == Connection::Phase::Closed || c.ended || data.empty())
        return;
    c.outbox += data;
    if (c.phase == Connection::Phase::Connected)
        c.Flush();
}

void PosixTcpSocket::GetData(std::string& data)
{
    data.clear();
    AppendData(data);
}

void PosixTcpSocket::AppendData(std::string& data)
{
    Connection& c = *d_;
    data.append(c.inbox.data(), c.inboxUsed);
    c.inboxUsed = 0;
    c.taken = true;
    if (c.readPaused) {
        c.readPaused = false;
        c.UpdateEvents();
    }
}

int PosixTcpSocket::State() const
{
    return d_->phase == Connection::Phase::Connected ? StateConnected : 0;
}

} // namespace platform
