// The facade: the connection (Login, LogOff), frames out, and the socket's
// notifications. Sock_DataArrival hands each arrival to the receive core
// (toc/ProcessPacket.cpp); this file alone deals with events that run other
// notifications inside them, and with a frame whose handling fails.
#include "ZemTOCSockImpl.h"

#include <utility>

#include "Encoding.h"
#include "Flap.h"

namespace toc {

namespace {

ZemTOCSockEvents& NoEvents()
{
    static ZemTOCSockEvents ignored;
    return ignored;
}

constexpr std::int32_t kPortAfterLogOff = 5190;
// Room the receive buffer keeps between arrivals: two of the longest frames,
// as many as a large arrival behind an incomplete frame takes.
constexpr std::size_t kKeptBufferCapacity = 2 * flap::kMaxFrameSize;

// Sets a variable for as long as the scope runs, and restores it however the
// scope ends, an exception included.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value) : variable_(variable), saved_(std::exchange(variable, value)) {}
    ~ScopedValue() { variable_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T saved_;
};

} // namespace

// What the notifications that come from inside the events of an arrival
// leave for it: a socket may report more bytes, or a new connection, while
// one of the arrival's events runs (a dialog's event loop opened by a
// handler does so).
struct ZemTOCSock::Impl::Arrival {
    // More bytes came: the arrival reads them once its frames are delivered,
    // so frames stay in order.
    bool MoreBytes = false;
    // A new connection began: what is left of the earlier connection's
    // bytes is dropped once its frames are delivered.
    bool NewConnection = false;
};

ZemTOCSock::Impl::Impl(ZemTOCSock& owner, std::unique_ptr<platform::TcpSocket> sock, platform::ControlHost* host)
    : m_Owner(owner), Sock(std::move(sock)), imgSockLogo(MakeSockLogo()), m_Host(host), m_Events(&NoEvents())
{
    Sock->SetListener(this);
    Chats.FreeAll();
}

ZemTOCSock::Impl::~Impl()
{
    Sock->SetListener(nullptr);
}

ZemTOCSock::ZemTOCSock(std::unique_ptr<platform::TcpSocket> sock, platform::ControlHost* host)
    : m_Impl(std::make_unique<Impl>(*this, std::move(sock), host))
{
    UserControl_Resize();
}

ZemTOCSock::~ZemTOCSock() = default;

void ZemTOCSock::SetEvents(ZemTOCSockEvents* events)
{
    m_Impl->m_Events = events ? events : &NoEvents();
}

void ZemTOCSock::UserControl_Resize()
{
    if (m_Impl->m_Host)
        m_Impl->m_Host->SetControlSize(m_Impl->imgSockLogo.Width, m_Impl->imgSockLogo.Height);
}

const SockLogo& ZemTOCSock::Logo() const
{
    return m_Impl->imgSockLogo;
}

void ZemTOCSock::Login(const std::string& UserName, const std::string& Password, const std::string& TOCServer,
                       std::int32_t Port, const std::string& AuthServer)
{
    std::string_view authServer = TrimBlanks(AuthServer);
    if (authServer.empty())
        authServer = kDefaultAuthServer;
    std::string screenName = NormalizeName(UserName);
    std::string roastedPassword = RoastPassword(Password);
    // The sign-on line goes out only once the server has answered; a line
    // it would refuse is known now, and is refused before anything changes
    // or a connection is made for nothing.
    Impl::CheckCommandLength(Impl::SignOnLine(authServer, Port, screenName, roastedPassword));
    Impl& d = *m_Impl;
    d.Chats.FreeAll();
    d.m_ScreenName = std::move(screenName);
    d.m_RoastedPassword = std::move(roastedPassword);
    d.m_TOCServer = std::string(TrimBlanks(TOCServer));
    d.m_Port = Port;
    d.m_AuthServer = std::string(authServer);
    d.m_LoggedInOnConnection = false;
    d.m_ServerErrorOnConnection = false;
    d.Sock->Close();
    d.Sock->Connect(d.m_TOCServer, d.m_Port);
}

void ZemTOCSock::LogOff()
{
    Impl& d = *m_Impl;
    d.Chats.FreeAll();
    d.m_LoggedInOnConnection = false;
    d.m_ServerErrorOnConnection = false;
    d.Sock->Close();
    d.ReleaseReceiveBuffers();
    d.Events().LoggedOut(d.m_ScreenName);
    d.m_ScreenName.clear();
    d.m_RoastedPassword.clear();
    d.m_AuthServer.clear();
    d.m_TOCServer.clear();
    d.m_Port = kPortAfterLogOff;
    LastChatID = 0;
}

void ZemTOCSock::SendPacket(std::int16_t intChannel, std::string strData)
{
    // A channel that does not fit its header byte is never put on the wire,
    // and costs no sequence number.
    if (intChannel < 0 || intChannel > 0xFF)
        return;
    m_Impl->Send(static_cast<flap::Channel>(intChannel), strData);
}

void ZemTOCSock::Impl::Send(flap::Channel channel, std::string_view data)
{
    std::string frame;
    frame.reserve(flap::kHeaderSize + data.size() + 1);
    frame.assign(flap::kHeaderSize, '\0');
    frame += data;
    SendFrame(channel, frame);
}

void ZemTOCSock::Impl::SendFrame(flap::Channel channel, std::string& frame)
{
    if (Sock->State() != platform::TcpSocket::StateConnected)
        return;
    if (m_Sequence > 0xFFFF)
        m_Sequence = 0;
    if (channel == flap::Channel::Data)
        frame += '\0';
    const std::size_t length = frame.size() - flap::kHeaderSize;
    // Nor is a frame whose length does not fit its header field.
    if (length > flap::kMaxPayload)
        return;
    const flap::Header header{channel, static_cast<std::uint16_t>(m_Sequence), static_cast<std::uint16_t>(length)};
    header.Pack(frame.data());
    ++m_Sequence;
    Sock->SendData(frame);
}

void ZemTOCSock::Impl::Sock_Connect()
{
    // A new connection starts clean: nothing of an earlier connection's
    // broken frame or unfinished configuration may reach this one. Bytes an
    // arrival is still delivering are dropped by that arrival when it is done.
    if (m_Arrival)
        m_Arrival->NewConnection = true;
    else
        m_ReceiveBuffer.clear();
    m_PendingConfig.clear();
    m_LoggedInOnConnection = false;
    m_ServerErrorOnConnection = false;
    Sock->SendData(std::string("FLAPON\n\n"));
}

void ZemTOCSock::Impl::Sock_DataArrival(std::int32_t)
{
    if (m_Arrival) {
        m_Arrival->MoreBytes = true;
        return;
    }
    // The one guard: frames are cut from m_ReceiveBuffer in place, so nothing
    // may change it while their events run. It is lifted however the arrival
    // ends, a socket that fails to hand over its bytes included.
    Arrival arrival;
    const ScopedValue current(m_Arrival, &arrival);
    bool large = false;
    do {
        arrival.MoreBytes = false;
        if (Sock->State() != platform::TcpSocket::StateConnected)
            break;
        // The socket appends straight behind the kept start of a frame: each
        // byte is copied once on its way to the frame handler.
        const std::size_t kept = m_ReceiveBuffer.size();
        Sock->AppendData(m_ReceiveBuffer);
        large = large || m_ReceiveBuffer.size() - kept > flap::kMaxFrameSize;
        // A frame arriving in small pieces: nothing to cut until it is whole.
        if (m_ReceiveBuffer.size() < flap::FrameSize(m_ReceiveBuffer))
            continue;
        const std::size_t consumed = Receive(m_ReceiveBuffer);
        if (arrival.NewConnection) {
            arrival.NewConnection = false;
            m_ReceiveBuffer.clear();
        } else {
            m_ReceiveBuffer.erase(0, consumed);
        }
    } while (arrival.MoreBytes);
    if (large)
        ReleaseLargeBuffer();
}

void ZemTOCSock::Impl::DeliverFrame(std::string_view frame)
{
    try {
        ProcessPacket(frame);
    } catch (...) {
        // A handler that fails (a host's event that throws, a command it
        // calls that refuses) ends the handling of its own frame only: the
        // frames after it, in this arrival and later ones, are still read.
    }
}

void ZemTOCSock::Impl::ReleaseLargeBuffer()
{
    // A large arrival (a burst that queued up while the program was busy)
    // leaves a large buffer behind; it is not kept for the small arrivals
    // that follow.
    if (m_ReceiveBuffer.capacity() > kKeptBufferCapacity)
        std::string(m_ReceiveBuffer).swap(m_ReceiveBuffer);
}

void ZemTOCSock::Impl::ReleaseReceiveBuffers()
{
    // A connection that has ended keeps nothing: neither the start of a
    // frame or configuration it never finished nor the room its arrivals
    // took, which a program signed off for days would hold all that time.
    // An unfinished configuration is no longer read by anything. An arrival
    // still cutting frames from the buffer lets that buffer be.
    std::string().swap(m_PendingConfig);
    if (m_Arrival)
        return;
    std::string().swap(m_ReceiveBuffer);
}

void ZemTOCSock::Impl::Sock_Error(const std::string& description)
{
    ReleaseReceiveBuffers();
    std::string strError = description;
    Events().WinsockError(strError);
    Sock->Close();
}

void ZemTOCSock::Impl::Sock_Close()
{
    ReleaseReceiveBuffers();
    // A server that refuses a sign-on (a wrong password, too many sign-ons)
    // says why with ERROR and then closes: that close stays silent, so the
    // reason stays what the host shows. Any other close, after sign-on or
    // during it without a word (a crashed server, some other service on the
    // port), is a lost connection the host must learn of.
    if (!m_LoggedInOnConnection && m_ServerErrorOnConnection)
        return;
    m_LoggedInOnConnection = false;
    std::string strError = "Connection closed by the server";
    Events().WinsockError(strError);
    Sock->Close();
}

} // namespace toc
