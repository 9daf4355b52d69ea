/*
 * Implements the platform seams the window uses during the soak. Dialogs answer at once and count
 * lost-connection boxes. The notification area holds one icon, and its double click is fed back to
 * that icon's listener. The socket wrapper passes every call through, checks the sequence number
 * of each outgoing frame and times the replies.
 */
#include "SoakSeams.h"

#include <algorithm>
#include <utility>

#include "Flap.h"

namespace soak {

namespace {

constexpr const char* kLost = "Connection has been lost.";

} // namespace

platform::MessageAnswer SoakDialogs::MessageBox(const std::string& text, platform::MessageIcon,
                                                platform::MessageButtons, const std::string&)
{
    (text == kLost ? LostBoxes : OtherBoxes) += 1;
    return platform::MessageAnswer::Ok;
}

std::optional<std::string> SoakDialogs::InputBox(const std::string&, const std::string&, const std::string&)
{
    // Every prompt for input gets the same text back.
    return "Out for a walk &amp; back soon";
}

bool SoakNotifyArea::Add(const platform::NotifyIcon& icon)
{
    // A second Add while an icon is shown is refused, so at most one icon is held.
    if (Shown)
        return false;
    Shown = icon;
    return true;
}

bool SoakNotifyArea::Delete(std::uint32_t id)
{
    // Only the shown icon's id removes it.
    if (!Shown || Shown->Id != id)
        return false;
    Shown.reset();
    return true;
}

void SoakNotifyArea::DoubleClick()
{
    if (Shown && Shown->Listener)
        Shown->Listener->NotifyArea_Callback(Shown->CallbackMessage, platform::kLeftButtonDoubleClick);
}

WatchedSocket::WatchedSocket(std::unique_ptr<platform::QtTcpSocket> socket) : socket_(std::move(socket)) {}

void WatchedSocket::SetListener(platform::SocketListener* listener)
{
    socket_->SetListener(listener);
}
void WatchedSocket::Close()
{
    socket_->Close();
}
void WatchedSocket::Connect(const std::string& host, std::int32_t port)
{
    socket_->Connect(host, port);
}
void WatchedSocket::GetData(std::string& data)
{
    socket_->GetData(data);
}
void WatchedSocket::AppendData(std::string& data)
{
    socket_->AppendData(data);
}
int WatchedSocket::State() const
{
    return socket_->State();
}

void WatchedSocket::SendData(const std::string& data)
{
    testing_support::ParsedFrame frame;
    std::size_t size = 0;
    // Only a complete frame is checked; any other data is passed on unexamined.
    if (testing_support::ReadFrame(data, frame, size) == testing_support::FrameRead::Complete) {
        const int sequence = static_cast<int>(frame.Sequence);
        // Sequence numbers are 16 bits, so after 0xFFFF the next one expected is 0. Any other
        // number counts as a break, except while last_ is below 0.
        if (last_ >= 0 && sequence != ((last_ + 1) & 0xFFFF))
            ++SequenceBreaks;
        if (last_ == 0xFFFF && sequence == 0)
            ++Wraps;
        last_ = sequence;
        ++Frames;
        // Channel 2 frames carrying toc_send_im are the replies, and the gap between successive
        // ones is kept at its shortest.
        if (frame.Channel == 2 && frame.Payload.starts_with("toc_send_im ")) {
            const Clock::time_point now = Clock::now();
            if (Replies > 0)
                ShortestReplyGap = std::min(ShortestReplyGap, Seconds(now - lastReply_));
            lastReply_ = now;
            ++Replies;
        }
    }
    // The data is examined before it is forwarded, and it is forwarded whether it parsed or not.
    socket_->SendData(data);
}

} // namespace soak
