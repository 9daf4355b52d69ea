// Any arguments into every command: each line that goes out must split back,
// by the servers' unescaping rule, into exactly the arguments given (after
// their own treatment). No argument can leave its quotes, and no line goes
// out that a server would not take.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FakeSocket.h"
#include "Flap.h"
#include "toc/Encoding.h"
#include "toc/ZemTOCSock.h"

using testing_support::Argument;

namespace {

Argument Q(std::string text) { return {std::move(text), true}; }
Argument Bare(std::string text) { return {std::move(text), false}; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    auto owned = std::make_unique<testing_support::FakeSocket>();
    testing_support::FakeSocket* sock = owned.get();
    toc::ZemTOCSock control(std::move(owned));
    sock->SetConnected();

    const auto text = [&] { return in.ConsumeRandomLengthString(600); };
    const std::string a = text();
    const std::string b = text();
    const std::string c = text();
    const std::int32_t number = in.ConsumeIntegral<std::int32_t>();
    const std::int16_t small = in.ConsumeIntegral<std::int16_t>();
    const bool flag = in.ConsumeBool();
    const std::string norm = toc::NormalizeName(a);

    std::string word;
    std::vector<Argument> args;
    try {
        switch (in.ConsumeIntegralInRange(0, 23)) {
        case 0: control.JoinChat(a, small); word = "toc_chat_join"; args = {Q(std::to_string(small)), Q(std::string(toc::TrimBlanks(a)))}; break;
        case 1: control.LeaveChat("", number); word = "toc_chat_leave"; args = {Q(std::to_string(number))}; break;
        case 2: control.SendChat("", b, number); word = "toc_chat_send"; args = {Q(std::to_string(number)), Q(b)}; break;
        case 3: control.GetProfile(a); word = "toc_get_info"; args = {Q(norm)}; break;
        case 4:
            control.SendIM(a, b, flag);
            word = "toc_send_im";
            args = {Q(norm), Q(b)};
            if (flag)
                args.push_back(Bare("auto"));
            break;
        case 5: control.ChangePassword(a, b); word = "toc_change_passwd"; args = {Q(a), Q(b)}; break;
        case 6: control.FormatUserName(a); word = "toc_format_nickname"; args = {Q(a)}; break;
        case 7: control.SetAwayMessage(a); word = "toc_set_away"; args = {Q(a)}; break;
        case 8: control.SetProfile(a); word = "toc_set_info"; args = {Q(a)}; break;
        case 9: control.GetStatus(a); word = "toc_get_status"; args = {Q(norm)}; break;
        case 10:
            try {
                control.SetIdleTime(number);
            } catch (const std::overflow_error&) {
                if (!sock->Sent.empty())
                    std::abort();
                return 0;
            }
            word = "toc_set_idle";
            args = {Q(std::to_string(number * 60))};
            break;
        case 11: control.AcceptChatInvite(number); word = "toc_chat_accept"; args = {Q(std::to_string(number))}; break;
        case 12:
            control.InviteUsers("", b, c, number);
            word = "toc_chat_invite";
            args = {Q(std::to_string(number)), Q(b), Q(toc::NormalizeName(c))};
            break;
        case 13: control.WarnUser(a, flag); word = "toc_evil"; args = {Q(norm), Q(flag ? "anon" : "norm")}; break;
        case 14: control.AddBuddy(a, b); word = "toc2_new_buddies"; args = {Q("g:" + a + "\nb:" + b + "\n")}; break;
        case 15: control.RemoveBuddy(a, b); word = "toc2_remove_buddy"; args = {Q(b), Q(a)}; break;
        case 16: control.AddGroup(a); word = "toc2_new_group"; args = {Q(a)}; break;
        case 17: control.RemoveGroup(a); word = "toc2_del_group"; args = {Q(a)}; break;
        case 18: control.BlockUser(a); word = "toc2_add_deny"; args = {Q(norm)}; break;
        case 19: control.UnblockUser(a); word = "toc2_remove_deny"; args = {Q(norm)}; break;
        case 20: control.AddPrivateUser(a); word = "toc2_add_permit"; args = {Q(norm)}; break;
        case 21: control.RemovePrivateUser(a); word = "toc2_remove_permit"; args = {Q(norm)}; break;
        case 22: control.SetPrivacy(small); word = "toc2_set_pdmode"; args = {Bare(std::to_string(small))}; break;
        default: control.SetCapability(a); word = "toc_set_caps"; args = {Q(a)}; break;
        }
    } catch (const toc::CommandTooLong& tooLong) {
        // Refused only when the server would not take it, and then nothing went out.
        if (tooLong.Payload() <= toc::kMaxCommandPayload || !sock->Sent.empty())
            std::abort();
        return 0;
    }

    // A chat command by id 0 with an empty room name finds the first free
    // position, whose id is 0; every other command sends exactly one line.
    const auto frames = testing_support::ParseFrames(sock->TakeSent());
    if (frames.size() != 1 || frames[0].Channel != 2 || frames[0].Payload.empty() || frames[0].Payload.back() != '\0')
        std::abort();
    if (frames[0].Payload.size() > toc::kMaxCommandPayload)
        std::abort();
    std::string line = frames[0].Payload;
    line.pop_back();
    if (testing_support::SplitCommandLine(line) != testing_support::CommandLine{word, args})
        std::abort();
    return 0;
}
