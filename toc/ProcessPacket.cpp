// The receive core: bytes in, frames cut by their headers, each frame through
// the frame handler, and each channel-2 message through the one table that
// routes its command word to its decoder and its event.
#include "ZemTOCSock.h"

#include "Flap.h"
#include "ServerMessages.h"

namespace toc {

template <typename Message>
void ZemTOCSock::Handle(std::string_view payload)
{
    if (const std::optional<Message> message = Message::Decode(payload))
        Raise(*message);
}

// Compared in this order; the first equal command word wins.
const ZemTOCSock::MessageRoute ZemTOCSock::kMessageRoutes[] = {
    {server::SignOn::kWord, &ZemTOCSock::Handle<server::SignOn>},
    {server::Nick::kWord, &ZemTOCSock::Handle<server::Nick>},
    {server::Config2::kWord, &ZemTOCSock::Handle<server::Config2>},
    {server::Error::kWord, &ZemTOCSock::Handle<server::Error>},
    {server::UpdateBuddy2::kWord, &ZemTOCSock::Handle<server::UpdateBuddy2>},
    {server::BuddyCaps2::kWord, &ZemTOCSock::Handle<server::BuddyCaps2>},
    {server::Bart2::kWord, &ZemTOCSock::Handle<server::Bart2>},
    {server::ChatJoin::kWord, &ZemTOCSock::Handle<server::ChatJoin>},
    {server::ChatUpdateBuddy::kWord, &ZemTOCSock::Handle<server::ChatUpdateBuddy>},
    {server::ChatInEnc::kWord, &ZemTOCSock::Handle<server::ChatInEnc>},
    {server::ChatLeft::kWord, &ZemTOCSock::Handle<server::ChatLeft>},
    {server::ImInEnc2::kWord, &ZemTOCSock::Handle<server::ImInEnc2>},
    {server::Inserted2::kWord, &ZemTOCSock::Handle<server::Inserted2>},
    {server::ChatInvite::kWord, &ZemTOCSock::Handle<server::ChatInvite>},
    {server::Updated2::kWord, &ZemTOCSock::Handle<server::Updated2>},
    {server::Deleted2::kWord, &ZemTOCSock::Handle<server::Deleted2>},
    {server::GotoUrl::kWord, &ZemTOCSock::Handle<server::GotoUrl>},
    {server::Eviled::kWord, &ZemTOCSock::Handle<server::Eviled>},
    {server::AdminNickStatus::kWord, &ZemTOCSock::Handle<server::AdminNickStatus>},
    {server::AdminPasswdStatus::kWord, &ZemTOCSock::Handle<server::AdminPasswdStatus>},
    {server::RvousPropose::kWord, &ZemTOCSock::Handle<server::RvousPropose>},
    {server::ClientEvent2::kWord, &ZemTOCSock::Handle<server::ClientEvent2>},
};

std::size_t ZemTOCSock::Receive(std::string_view bytes)
{
    flap::FrameCutter cutter(bytes);
    while (const auto frame = cutter.Next())
        DeliverFrame(*frame);
    return cutter.Consumed();
}

void ZemTOCSock::ProcessPacket(std::string_view strPacket)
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
        const std::string_view command = server::CommandWord(payload);
        for (const MessageRoute& route : kMessageRoutes) {
            if (route.Command == command) {
                (this->*route.Handler)(payload);
                break;
            }
        }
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
