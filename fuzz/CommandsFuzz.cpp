// Any arguments into every command: each line that goes out must split back,
// by the servers' unescaping rule, into exactly the arguments given (after
// their own treatment). No argument can leave its quotes, and no line goes
// out that a server would not take.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "CommandCatalogue.h"
#include "CommandLine.h"
#include "FakeSocket.h"
#include "Flap.h"
#include <zemtocsock/ZemTOCSock.h>

using testing_support::ClientCommand;
using testing_support::CommandArguments;
using testing_support::NumberUse;
using testing_support::TextUse;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    auto owned = std::make_unique<testing_support::FakeSocket>();
    testing_support::FakeSocket* sock = owned.get();
    toc::ZemTOCSock control(std::move(owned));
    sock->SetConnected();

    const auto text = [&] { return in.ConsumeRandomLengthString(600); };
    const std::string texts[] = {text(), text(), text()};
    const std::int32_t number = in.ConsumeIntegral<std::int32_t>();
    const std::int16_t small = in.ConsumeIntegral<std::int16_t>();
    const bool flag = in.ConsumeBool();
    const auto& commands = testing_support::ClientCommands();
    const ClientCommand& command = commands[in.ConsumeIntegralInRange<std::size_t>(0, commands.size() - 1)];

    // A chat room name given with id 0 is looked up; an empty one finds the
    // first free position, whose id is 0, so every command sends one line.
    CommandArguments arguments;
    for (std::size_t i = 0; i < command.Texts.size(); ++i)
        arguments.Texts[i] = command.Texts[i] == TextUse::RoomLookup ? std::string() : texts[i];
    const bool sixteenBits = command.Number == NumberUse::Exchange || command.Number == NumberUse::PrivacyMode;
    arguments.Number = sixteenBits ? small : number;
    arguments.Flag = flag;

    try {
        command.Call(control, arguments);
    } catch (const std::overflow_error&) {
        // Idle minutes whose seconds do not fit are refused, and nothing went out.
        if (command.Number != NumberUse::IdleMinutes || !sock->Sent.empty())
            std::abort();
        return 0;
    } catch (const toc::CommandTooLong& tooLong) {
        // Refused only when the server would not take it, and then nothing went out.
        if (tooLong.Payload() <= toc::kMaxCommandPayload || !sock->Sent.empty())
            std::abort();
        return 0;
    }

    const auto frames = testing_support::ParseFrames(sock->TakeSent());
    if (frames.size() != 1 || frames[0].Channel != 2 || frames[0].Payload.empty() || frames[0].Payload.back() != '\0')
        std::abort();
    if (frames[0].Payload.size() > toc::kMaxCommandPayload)
        std::abort();
    std::string line = frames[0].Payload;
    line.pop_back();
    if (testing_support::SplitCommandLine(line) != command.Expected(arguments))
        std::abort();
    return 0;
}
