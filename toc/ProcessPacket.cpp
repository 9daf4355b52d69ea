// The receive core: bytes in, frames cut by their headers, each frame through
// the frame handler, and each channel-2 message through the one table that
// routes its command word to its decoder and its event: made from the list
// of messages, so no message goes without a route.
#include "ZemTOCSockImpl.h"

#include "Flap.h"
#include "ServerMessages.h"

namespace toc {

template <typename Message>
void ZemTOCSock::Impl::Handle(std::string_view payload)
{
    if (const std::optional<Message> message = server::Decode<Message>(payload))
        Raise(*message);
}

std::size_t ZemTOCSock::Impl::Receive(std::string_view bytes)
{
    flap::FrameCutter cutter(bytes);
    while (const auto frame = cutter.Next())
        DeliverFrame(*frame);
    return cutter.Consumed();
}

void ZemTOCSock::Impl::ProcessPacket(std::string_view strPacket)
{
    Events().IncomingPacket(strPacket);
    if (strPacket.size() < flap::kHeaderSize)
        return;
    const flap::Channel channel = flap::Header::Unpack(strPacket).Channel;
    switch (channel) {
    case flap::Channel::SignOn:
        SendSignOn();
        break;
    case flap::Channel::Data: {
        const std::string_view payload = flap::Payload(strPacket);
        // The routes are the message list's: its words compared in its order,
        // the first equal one wins, and a word it does not have is dropped.
        server::VisitByWord(server::CommandWord(payload), [&]<typename Message>() { Handle<Message>(payload); });
        break;
    }
    case flap::Channel::Error:
    case flap::Channel::SignOff:
        break;
    case flap::Channel::KeepAlive:
        Send(flap::Channel::KeepAlive, {});
        break;
    default: {
        std::int16_t intErrorCode = 0;
        std::string strError = "Unknown Channel Detected: ";
        strError += static_cast<char>(channel);
        Events().Error(intErrorCode, strError);
        break;
    }
    }
}

} // namespace toc
