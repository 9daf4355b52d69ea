// The decoders of the server messages and the FLAP frame cutter, without a
// control: the input as one payload through every decoder, then as a byte
// stream cut into frames whose payloads go through the decoder of their word.
// Every text field a decoder gives must lie inside its payload, and the fields
// that keep the rest of the message must end where it ends.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toc/Flap.h"
#include "toc/ServerMessages.h"

namespace {

using namespace toc::server;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A view into the payload, or an empty one.
void Within(std::string_view payload, std::string_view field)
{
    if (field.empty())
        return;
    Check(field.data() >= payload.data() && field.data() + field.size() <= payload.data() + payload.size());
}

// A view that keeps the rest of the message, to its end.
void Rest(std::string_view payload, std::string_view field)
{
    Within(payload, field);
    if (!field.empty())
        Check(field.data() + field.size() == payload.data() + payload.size());
}

void Decode(std::string_view payload)
{
    if (const auto m = SignOn::Decode(payload))
        Rest(payload, m->Version);
    if (const auto m = Nick::Decode(payload))
        Rest(payload, m->FormattedName);
    if (const auto m = Config2::Decode(payload))
        Rest(payload, m->Text);
    if (const auto m = Error::Decode(payload))
        Check(!m->Text.empty());
    if (const auto m = UpdateBuddy2::Decode(payload)) {
        Within(payload, m->Buddy);
        Within(payload, m->UserClass);
    }
    if (const auto m = BuddyCaps2::Decode(payload)) {
        Within(payload, m->User);
        Rest(payload, m->Capabilities);
    }
    if (const auto m = Bart2::Decode(payload)) {
        Within(payload, m->User);
        Rest(payload, m->Bart);
    }
    if (const auto m = ChatJoin::Decode(payload))
        Rest(payload, m->RoomName);
    if (const auto m = ChatUpdateBuddy::Decode(payload)) {
        Check(m->Inside || m->Users.size() == 1);
        for (const auto user : m->Users) {
            Within(payload, user);
            Check(user.find(':') == std::string_view::npos);
        }
    }
    if (const auto m = ChatInEnc::Decode(payload)) {
        Within(payload, m->Sender);
        Rest(payload, m->Text);
    }
    ChatLeft::Decode(payload);
    if (const auto m = ImInEnc2::Decode(payload)) {
        Within(payload, m->Sender);
        Within(payload, m->UserClass);
        Rest(payload, m->Text);
    }
    if (const auto m = Inserted2::Decode(payload)) {
        Rest(payload, m->Record == ListRecord::Buddy ? m->Group : m->Name);
        Within(payload, m->Name);
        Within(payload, m->Alias);
    }
    if (const auto m = ChatInvite::Decode(payload)) {
        Within(payload, m->RoomName);
        Within(payload, m->FromUser);
        Rest(payload, m->Message);
    }
    Check(Updated2::Decode(payload).has_value());
    if (const auto m = Deleted2::Decode(payload)) {
        Within(payload, m->Name);
        Within(payload, m->Group);
    }
    if (const auto m = GotoUrl::Decode(payload))
        Rest(payload, m->Url);
    if (const auto m = Eviled::Decode(payload))
        Rest(payload, m->FromUser);
    Check(AdminNickStatus::Decode(payload).has_value());
    Check(AdminPasswdStatus::Decode(payload).has_value());
    if (const auto m = RvousPropose::Decode(payload)) {
        for (const auto field : {m->User, m->UUID, m->Cookie, m->RendezvousIP, m->ProposerIP, m->VerifiedIP}) {
            Within(payload, field);
            Check(field.find(':') == std::string_view::npos);
        }
    }
    if (const auto m = ClientEvent2::Decode(payload))
        Within(payload, m->User);
    Check(CommandWord(payload).find(':') == std::string_view::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Decode(bytes);

    toc::flap::FrameCutter cutter(bytes);
    std::size_t cut = 0;
    while (const auto frame = cutter.Next()) {
        Check(frame->size() == toc::flap::FrameSize(*frame));
        Check(frame->data() == bytes.data() + cut);
        cut += frame->size();
        Decode(toc::flap::Payload(*frame));
    }
    Check(cutter.Consumed() == cut);
    Check(cutter.Rest().size() < toc::flap::FrameSize(cutter.Rest()));
    return 0;
}
