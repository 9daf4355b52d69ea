// The connection: Login, LogOff, FLAP framing out and in, and the socket's
// notifications.
#include "ZemTOCSock.h"

#include "Encoding.h"

namespace toc {

namespace {

ZemTOCSockEvents& NoEvents()
{
    static ZemTOCSockEvents ignored;
    return ignored;
}

constexpr std::size_t kFlapHeaderSize = 6;
constexpr char kFlapMarker = '*';
constexpr std::int16_t kDataChannel = 2;
constexpr std::size_t kMaxPayload = 0xFFFF;
constexpr std::int32_t kPortAfterLogOff = 5190;
// Room the receive side keeps between arrivals: two of the longest frames.
constexpr std::size_t kKeptBufferCapacity = 2 * (kFlapHeaderSize + kMaxPayload);

// The length of the frame that starts the bytes, by its payload-length
// field; missing header bytes count as 0, so it is at least the header's size.
std::size_t FrameSize(std::string_view bytes)
{
    return kFlapHeaderSize + static_cast<std::size_t>(BytesToWord(bytes.size() > 4 ? bytes.substr(4) : ""));
}

// Sets a flag for as long as the scope runs and clears it however the scope
// ends, an exception included.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

ZemTOCSock::ZemTOCSock(std::unique_ptr<platform::TcpSocket> sock, platform::ControlHost* host)
    : Sock(std::move(sock)), imgSockLogo(MakeSockLogo()), m_Host(host), m_Events(&NoEvents())
{
    Sock->SetListener(this);
    UserControl_Resize();
    FreeAllChats();
}

ZemTOCSock::~ZemTOCSock()
{
    Sock->SetListener(nullptr);
}

void ZemTOCSock::SetEvents(ZemTOCSockEvents* events)
{
    m_Events = events ? events : &NoEvents();
}

void ZemTOCSock::UserControl_Resize()
{
    if (m_Host)
        m_Host->SetControlSize(imgSockLogo.Width, imgSockLogo.Height);
}

void ZemTOCSock::Login(const std::string& UserName, const std::string& Password, const std::string& TOCServer,
                       std::int32_t Port, const std::string& AuthServer)
{
    FreeAllChats();
    std::string_view authServer = TrimBlanks(AuthServer);
    if (authServer.empty())
        authServer = kDefaultAuthServer;
    m_ScreenName = NormalizeName(UserName);
    m_RoastedPassword = RoastPassword(Password);
    m_TOCServer = std::string(TrimBlanks(TOCServer));
    m_Port = Port;
    m_AuthServer = std::string(authServer);
    m_LoggedInOnConnection = false;
    m_ServerErrorOnConnection = false;
    Sock->Close();
    Sock->Connect(m_TOCServer, m_Port);
}

void ZemTOCSock::LogOff()
{
    FreeAllChats();
    m_LoggedInOnConnection = false;
    m_ServerErrorOnConnection = false;
    Sock->Close();
    ReleaseReceiveBuffers();
    Events().LoggedOut(m_ScreenName);
    m_ScreenName.clear();
    m_RoastedPassword.clear();
    m_AuthServer.clear();
    m_TOCServer.clear();
    m_Port = kPortAfterLogOff;
    LastChatID = 0;
}

void ZemTOCSock::SendPacket(std::int16_t intChannel, std::string strData)
{
    std::string frame;
    frame.reserve(kFrameHeaderRoom + strData.size() + 1);
    frame.assign(kFrameHeaderRoom, '\0');
    frame += strData;
    SendFrame(intChannel, frame);
}

void ZemTOCSock::SendFrame(std::int16_t intChannel, std::string& frame)
{
    if (Sock->State() != platform::TcpSocket::StateConnected)
        return;
    if (m_Sequence > 0xFFFF)
        m_Sequence = 0;
    if (intChannel == kDataChannel)
        frame += '\0';
    const std::size_t length = frame.size() - kFrameHeaderRoom;
    // A frame whose channel or length does not fit its header field is never
    // put on the wire, and costs no sequence number.
    if (intChannel < 0 || intChannel > 0xFF || length > kMaxPayload)
        return;
    const std::string sequence = WordToBytes(m_Sequence);
    const std::string size = WordToBytes(static_cast<std::int32_t>(length));
    frame[0] = kFlapMarker;
    frame[1] = static_cast<char>(intChannel);
    frame.replace(2, 2, sequence);
    frame.replace(4, 2, size);
    ++m_Sequence;
    Sock->SendData(frame);
}

void ZemTOCSock::Sock_Connect()
{
    // A new connection starts clean: nothing of an earlier connection's
    // broken frame or unfinished configuration may reach this one.
    m_ReceiveBuffer.clear();
    m_PendingConfig.clear();
    m_LoggedInOnConnection = false;
    m_ServerErrorOnConnection = false;
    ++m_ConnectionNumber;
    Sock->SendData(std::string("FLAPON\n\n"));
}

void ZemTOCSock::Sock_DataArrival(std::int32_t)
{
    if (m_InArrival) {
        // Raised from inside one of our own events (a nested event loop): the
        // outer loop reads these bytes once it has delivered what it holds,
        // so frames stay in order.
        m_ArrivalPending = true;
        return;
    }
    const FlagScope arrival(m_InArrival);
    bool large = false;
    do {
        m_ArrivalPending = false;
        if (Sock->State() != platform::TcpSocket::StateConnected)
            break;
        Sock->GetData(m_Incoming);
        large = large || m_Incoming.size() > kKeptBufferCapacity / 2;
        // The stored rest of a frame goes in front of the new bytes. While
        // that still makes no whole frame (a frame arriving in small pieces)
        // the bytes are only added to it.
        const bool joined = !m_ReceiveBuffer.empty();
        if (joined) {
            m_ReceiveBuffer += m_Incoming;
            if (m_ReceiveBuffer.size() < FrameSize(m_ReceiveBuffer))
                continue;
            m_Arrival.swap(m_ReceiveBuffer);
            m_ReceiveBuffer.clear();
        }
        DeliverFrames(joined ? m_Arrival : m_Incoming);
    } while (m_ArrivalPending);
    if (large)
        ReleaseLargeBuffers();
}

void ZemTOCSock::DeliverFrames(std::string& data)
{
    const std::uint32_t connection = m_ConnectionNumber;
    // Frames are cut from the front by moving an offset, so an arrival of
    // many frames costs no more than their bytes.
    std::size_t offset = 0;
    while (offset < data.size()) {
        const std::string_view rest = std::string_view(data).substr(offset);
        const std::size_t need = FrameSize(rest);
        if (rest.size() < need) {
            // What an earlier connection left half done is never put in
            // front of a newer connection's bytes.
            if (connection != m_ConnectionNumber)
                break;
            if (offset == 0)
                m_ReceiveBuffer.swap(data);  // a frame growing over many arrivals is never copied whole
            else
                m_ReceiveBuffer.assign(rest);
            break;
        }
        offset += need;
        try {
            ProcessPacket(rest.substr(0, need));
        } catch (...) {
            // A handler that fails (a host's event that throws) ends the
            // handling of its own frame only: the frames after it, in this
            // arrival and later ones, are still read.
        }
    }
}

void ZemTOCSock::ReleaseLargeBuffers()
{
    // A large arrival (a burst that queued up while the program was busy)
    // leaves large buffers behind; they are not kept for the small arrivals
    // that follow.
    for (std::string* consumed : {&m_Incoming, &m_Arrival}) {
        if (consumed->capacity() > kKeptBufferCapacity)
            std::string().swap(*consumed);
    }
    if (m_ReceiveBuffer.capacity() > kKeptBufferCapacity)
        std::string(m_ReceiveBuffer).swap(m_ReceiveBuffer);
}

void ZemTOCSock::ReleaseReceiveBuffers()
{
    // A connection that has ended keeps nothing: neither the start of a
    // frame it never finished nor the room its arrivals took, which a
    // program signed off for days would hold all that time. An arrival
    // still cutting frames from them lets them be.
    if (m_InArrival)
        return;
    for (std::string* buffer : {&m_ReceiveBuffer, &m_Incoming, &m_Arrival})
        std::string().swap(*buffer);
}

void ZemTOCSock::Sock_Error(const std::string& description)
{
    ReleaseReceiveBuffers();
    std::string strError = description;
    Events().WinsockError(strError);
    Sock->Close();
}

void ZemTOCSock::Sock_Close()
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
