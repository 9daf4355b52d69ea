// Bytes from a server into the control, cut into arrivals of the fuzzer's
// choosing, with a host that calls the control back from inside its events:
// commands, LogOff and Login in the middle of an arrival. Whatever arrives,
// the control sends nothing of its own but the sign-on exchange, the
// channel-5 reply and toc_init_done: every other frame is a command the host
// asked for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FakeSocket.h"
#include "Flap.h"
#include "ZemTOCSockTestPeer.h"
#include "toc/Flap.h"
#include <zemtocsock/ZemTOCSock.h>

namespace {

class CallbackHost : public toc::ZemTOCSockEvents {
public:
    // Commands the host has asked the control to send.
    std::size_t Commands = 0;

    CallbackHost(toc::ZemTOCSock& control, FuzzedDataProvider& choices) : control_(control), choices_(choices) {}

    void InstantMessage(std::string& user, std::string& message, bool&, std::string&) override { Act(user, message); }
    void JoinedChat(std::string& room, std::int32_t& id) override
    {
        Act(room, std::to_string(id));
        control_.GetChatName(id);
    }
    void LeftChat(std::int32_t& id) override { Act(std::to_string(id), control_.GetChatName(id)); }
    void ChatMessage(std::int32_t&, std::string& user, std::string& message) override { Act(user, message); }
    void LoggedIn(std::string_view user, toc::StringList&, toc::StringList&, toc::StringList&, toc::StringList&,
                  std::string_view, std::int16_t) override
    {
        Act(std::string(user), "");
    }
    void Error(std::int16_t&, std::string& text) override { Act(text, text); }
    void TypingStatus(std::string& user, std::int16_t&) override { Act(user, user); }

private:
    void Act(const std::string& a, const std::string& b)
    {
        if (depth_ > 2 || choices_.remaining_bytes() == 0)
            return;
        ++depth_;
        switch (choices_.ConsumeIntegralInRange(0, 9)) {
        case 0:
            control_.LogOff();
            break;
        case 1:
            control_.Login(a, b, "host", 5190);
            break;
        case 2:
            ++Commands;
            control_.SendIM(a, control_.RemoveHtml(b), true);
            break;
        case 3:
            ++Commands;
            control_.LeaveChat(a, 0);
            break;
        case 4:
            ++Commands;
            control_.SendChat(b, a, 0);
            break;
        case 5:
            ++Commands;
            control_.InviteUsers(a, b, a, 0);
            break;
        case 6:
            ++Commands;
            control_.JoinChat(a, 4);
            break;
        default:
            break;
        }
        --depth_;
    }

    toc::ZemTOCSock& control_;
    FuzzedDataProvider& choices_;
    int depth_ = 0;
};

// A frame the control sends on its own during sign-on or to keep alive.
bool IsOwnFrame(const testing_support::ParsedFrame& f)
{
    using toc::flap::Channel;
    switch (static_cast<Channel>(f.Channel)) {
    case Channel::SignOn:
        return f.Payload.starts_with(std::string_view("\0\0\0\1\0\1", 6));
    case Channel::Data:
        return f.Payload.starts_with("toc2_login ") || f.Payload == std::string_view("toc_init_done\0", 14);
    case Channel::KeepAlive:
        return f.Payload.empty();
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    auto owned = std::make_unique<testing_support::FakeSocket>();
    testing_support::FakeSocket* sock = owned.get();
    toc::ZemTOCSock control(std::move(owned));
    CallbackHost host(control, input);
    control.SetEvents(&host);
    control.Login("Test Alice", "password", "toc.example.net", 5190);
    sock->CompleteConnect();

    std::size_t hostFrames = 0;
    while (input.remaining_bytes() > 0) {
        if (sock->State() != platform::TcpSocket::StateConnected)
            sock->CompleteConnect();
        const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
        sock->Arrive(input.ConsumeBytesAsString(piece));
        if (toc::ZemTOCSockTestPeer::ReceiveBuffer(control).size() >= toc::flap::kMaxFrameSize)
            std::abort();
        if (toc::ZemTOCSockTestPeer::PendingConfig(control).size() > (1u << 20))
            std::abort();
        for (const auto& sent : sock->Sent) {
            if (sent == "FLAPON\n\n")
                continue;
            for (const auto& frame : testing_support::ParseFrames(sent)) {
                if (!IsOwnFrame(frame))
                    ++hostFrames;
            }
        }
        if (hostFrames > host.Commands)
            std::abort();
        sock->Sent.clear();
    }
    return 0;
}
