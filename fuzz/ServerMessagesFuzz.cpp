// The decoders of the server messages and the FLAP frame cutter, without a
// control: the input as one payload through the decoder of every message in
// the list, then as a byte
// stream cut into frames whose payloads go through the decoder of their word.
// Every text field a decoder gives must lie inside its payload, and the fields
// that keep the rest of the message must end where it ends.
#include <cstdint>
#include <cstdlib>
#include <optional>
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

// What each message gives: its text fields inside the payload, the rest of
// the message in the field that keeps it. A message in the list without its
// check does not build.
void CheckFields(std::string_view payload, const SignOn& m)
{
    Rest(payload, m.Version);
}
void CheckFields(std::string_view payload, const Nick& m)
{
    Rest(payload, m.FormattedName);
}
void CheckFields(std::string_view payload, const Config2& m)
{
    Rest(payload, m.Text);
}
void CheckFields(std::string_view, const Error& m)
{
    Check(!m.Text.empty());
}
void CheckFields(std::string_view payload, const UpdateBuddy2& m)
{
    Within(payload, m.Buddy);
    Within(payload, m.UserClass);
}
void CheckFields(std::string_view payload, const BuddyCaps2& m)
{
    Within(payload, m.User);
    Rest(payload, m.Capabilities);
}
void CheckFields(std::string_view payload, const Bart2& m)
{
    Within(payload, m.User);
    Rest(payload, m.Bart);
}
void CheckFields(std::string_view payload, const ChatJoin& m)
{
    Rest(payload, m.RoomName);
}
void CheckFields(std::string_view payload, const ChatUpdateBuddy& m)
{
    Check(m.Inside || m.Users.size() == 1);
    for (const auto user : m.Users) {
        Within(payload, user);
        Check(user.find(':') == std::string_view::npos);
    }
}
void CheckFields(std::string_view payload, const ChatInEnc& m)
{
    Within(payload, m.Sender);
    Rest(payload, m.Text);
}
void CheckFields(std::string_view, const ChatLeft&) {}
void CheckFields(std::string_view payload, const ImInEnc2& m)
{
    Within(payload, m.Sender);
    Within(payload, m.UserClass);
    Rest(payload, m.Text);
}
void CheckFields(std::string_view payload, const Inserted2& m)
{
    Rest(payload, m.Record == ListRecord::Buddy ? m.Group : m.Name);
    Within(payload, m.Name);
    Within(payload, m.Alias);
}
void CheckFields(std::string_view payload, const ChatInvite& m)
{
    Within(payload, m.RoomName);
    Within(payload, m.FromUser);
    Rest(payload, m.Message);
}
void CheckFields(std::string_view, const Updated2&) {}
void CheckFields(std::string_view payload, const Deleted2& m)
{
    Within(payload, m.Name);
    Within(payload, m.Group);
}
void CheckFields(std::string_view payload, const GotoUrl& m)
{
    Rest(payload, m.Url);
}
void CheckFields(std::string_view payload, const Eviled& m)
{
    Rest(payload, m.FromUser);
}
void CheckFields(std::string_view, const AdminNickStatus&) {}
void CheckFields(std::string_view, const AdminPasswdStatus&) {}
void CheckFields(std::string_view payload, const RvousPropose& m)
{
    for (const auto field : {m.User, m.UUID, m.Cookie, m.RendezvousIP, m.ProposerIP, m.VerifiedIP}) {
        Within(payload, field);
        Check(field.find(':') == std::string_view::npos);
    }
}
void CheckFields(std::string_view payload, const ClientEvent2& m)
{
    Within(payload, m.User);
}

// The payload through the decoder of every message in the list.
void DecodeAll(std::string_view payload)
{
    ForEachMessage([&]<typename Message>() {
        if (const std::optional<Message> m = Decode<Message>(payload))
            CheckFields(payload, *m);
    });
    // These read no field, so every payload is one.
    Check(Decode<Updated2>(payload).has_value());
    Check(Decode<AdminNickStatus>(payload).has_value());
    Check(Decode<AdminPasswdStatus>(payload).has_value());
    Check(CommandWord(payload).find(':') == std::string_view::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodeAll(bytes);

    toc::flap::FrameCutter cutter(bytes);
    std::size_t cut = 0;
    while (const auto frame = cutter.Next()) {
        Check(frame->size() == toc::flap::FrameSize(*frame));
        Check(frame->data() == bytes.data() + cut);
        cut += frame->size();
        DecodeAll(toc::flap::Payload(*frame));
    }
    Check(cutter.Consumed() == cut);
    Check(cutter.Rest().size() < toc::flap::FrameSize(cutter.Rest()));
    return 0;
}
