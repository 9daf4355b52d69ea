// The client commands: each method call sends exactly one line on channel 2,
// and every quoted argument reaches the server as the caller's text after its
// own treatment (normalized, trimmed or unchanged), whatever bytes it holds.
// The methods and the lines a server must read come from the command
// catalogue; the examples here pin the exact bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CommandCatalogue.h"
#include "CommandLine.h"
#include "ControlFixture.h"

using namespace testing_support;
using toc::ZemTOCSock;

namespace {

struct CommandExample {
    std::string_view Method;
    std::string_view What;
    CommandArguments Arguments;
    std::string Line;
};

// One call of each method with ordinary arguments, and the calls that show
// each argument's treatment.
const std::vector<CommandExample>& CommandExamples()
{
    // clang-format off
    static const std::vector<CommandExample> examples = {
        {"JoinChat", "trims the room name", {{"  My Room  "}, 4}, R"(toc_chat_join "4" "My Room")"},
        {"JoinChat", "escapes the trimmed name", {{" Room \"1\" "}, -1}, R"(toc_chat_join "-1" "Room \"1\"")"},
        {"LeaveChat", "", {{"not looked at"}, 1234}, R"(toc_chat_leave "1234")"},
        {"SendChat", "", {{"not looked at", "Hi (all) $5"}, 1234}, R"(toc_chat_send "1234" "Hi \(all\) \$5")"},
        {"GetProfile", "", {{"Some Body"}}, R"(toc_get_info "somebody")"},
        {"GetProfile", "escapes the normalized name", {{"Bad \"Name\\"}}, R"(toc_get_info "bad\"name\\")"},
        {"SendIM", "auto", {{"Some Body", "Hi (there)"}, 0, true}, R"~(toc_send_im "somebody" "Hi \(there\)" auto)~"},
        {"SendIM", "", {{"Some Body", "Hi (there)"}}, R"~(toc_send_im "somebody" "Hi \(there\)")~"},
        {"SendIM", "empty", {{"Some Body", ""}}, R"(toc_send_im "somebody" "")"},
        {"SendIM", "keeps case, blanks, line feeds and HTML", {{"X", "<B>Hi</B>  There\n[1] {2}"}},
         "toc_send_im \"x\" \"<B>Hi</B>  There\n\\[1\\] \\{2\\}\""},
        {"ChangePassword", "", {{"old$", "new\\pw"}}, R"(toc_change_passwd "old\$" "new\\pw")"},
        {"FormatUserName", "keeps the name", {{"Test  Alice"}}, R"(toc_format_nickname "Test  Alice")"},
        {"FormatUserName", "escapes", {{"a\" b"}}, R"(toc_format_nickname "a\" b")"},
        {"SetAwayMessage", "", {{"Away [brb] {soon}"}}, R"(toc_set_away "Away \[brb\] \{soon\}")"},
        {"SetAwayMessage", "empty ends away mode", {{""}}, R"(toc_set_away "")"},
        {"SetProfile", "", {{R"(<a href="x">home</a>)"}}, R"(toc_set_info "<a href=\"x\">home</a>")"},
        {"GetStatus", "", {{"Test Bob"}}, R"(toc_get_status "testbob")"},
        {"SetIdleTime", "", {{}, 5}, R"(toc_set_idle "300")"},
        {"SetIdleTime", "0", {{}, 0}, R"(toc_set_idle "0")"},
        {"SetIdleTime", "negative", {{}, -2}, R"(toc_set_idle "-120")"},
        {"SetIdleTime", "largest", {{}, 35791394}, R"(toc_set_idle "2147483640")"},
        {"SetIdleTime", "lowest", {{}, -35791394}, R"(toc_set_idle "-2147483640")"},
        {"AcceptChatInvite", "", {{}, 0}, R"(toc_chat_accept "0")"},
        {"AcceptChatInvite", "negative", {{}, -7}, R"(toc_chat_accept "-7")"},
        {"InviteUsers", "runs the users together", {{"", "join us (now)", "Some One"}, 1234},
         R"~(toc_chat_invite "1234" "join us \(now\)" "someone")~"},
        {"WarnUser", "anonymous", {{"Some Body"}, 0, true}, R"(toc_evil "somebody" "anon")"},
        {"WarnUser", "", {{"Some Body"}}, R"(toc_evil "somebody" "norm")"},
        {"AddBuddy", "", {{"Friends", "Some One"}}, "toc2_new_buddies \"g:Friends\nb:Some One\n\""},
        {"AddBuddy", "escapes both names", {{"Team (A)", "Bob \"B\""}},
         "toc2_new_buddies \"g:Team \\(A\\)\nb:Bob \\\"B\\\"\n\""},
        {"RemoveBuddy", "puts the buddy first", {{"Friends", "Some One"}}, R"(toc2_remove_buddy "Some One" "Friends")"},
        {"RemoveBuddy", "escapes both", {{"G$", "a\\b"}}, R"(toc2_remove_buddy "a\\b" "G\$")"},
        {"AddGroup", "", {{"Close (real) friends"}}, R"(toc2_new_group "Close \(real\) friends")"},
        {"RemoveGroup", "", {{"Friends"}}, R"(toc2_del_group "Friends")"},
        {"BlockUser", "", {{"Spam Bot"}}, R"(toc2_add_deny "spambot")"},
        {"UnblockUser", "", {{"Spam Bot"}}, R"(toc2_remove_deny "spambot")"},
        {"AddPrivateUser", "", {{"Test Bob"}}, R"(toc2_add_permit "testbob")"},
        {"RemovePrivateUser", "", {{"Test Bob"}}, R"(toc2_remove_permit "testbob")"},
        {"SetPrivacy", "", {{}, 3}, "toc2_set_pdmode 3"},
        {"SetPrivacy", "negative", {{}, -1}, "toc2_set_pdmode -1"},
        {"SetCapability", "", {{"748f2420-6287-11d1-8222-444553540000"}},
         R"(toc_set_caps "748f2420-6287-11d1-8222-444553540000")"},
        {"SetCapability", "escapes", {{"x\"y"}}, R"(toc_set_caps "x\"y")"},
    };
    // clang-format on
    return examples;
}

std::string Describe(const CommandExample& e)
{
    return std::string(e.Method) + (e.What.empty() ? "" : " " + std::string(e.What));
}

TEST(Commands, EachCallSendsItsOneLine)
{
    for (const auto& e : CommandExamples()) {
        SCOPED_TRACE(Describe(e));
        const ClientCommand& command = ClientCommandNamed(e.Method);
        ControlFixture f;
        f.SignOn();
        command.Call(*f.Control, e.Arguments);
        const auto frames = f.SentFrames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].Channel, 2u);
        EXPECT_EQ(Printable(frames[0].Payload), Printable(e.Line + '\0'));
        EXPECT_TRUE(f.Events.Lines.empty());
        // The catalogue expects what the example pins.
        EXPECT_EQ(SplitCommandLine(e.Line), command.Expected(e.Arguments));
    }
    for (const auto& command : ClientCommands())
        EXPECT_TRUE(std::ranges::any_of(CommandExamples(), [&](const auto& e) { return e.Method == command.Method; }))
            << command.Method << " has no example";
}

TEST(Commands, NothingIsSentWhileNotConnected)
{
    ControlFixture neverConnected;
    ControlFixture connecting;
    connecting.Control->Login("Test Alice", "password", "toc.example.net", 5190);
    ControlFixture loggedOff;
    loggedOff.SignOn();
    loggedOff.Control->LogOff();
    ControlFixture failed;
    failed.SignOn();
    failed.Sock->Fail("Connection reset by peer");
    ControlFixture* const states[] = {&neverConnected, &connecting, &loggedOff, &failed};

    for (ControlFixture* f : states) {
        f->Sock->Sent.clear();
        f->Events.Lines.clear();
        for (const auto& e : CommandExamples())
            ClientCommandNamed(e.Method).Call(*f->Control, e.Arguments);
        EXPECT_TRUE(f->Sock->Sent.empty());
        EXPECT_TRUE(f->Events.Lines.empty());
    }
}

TEST(Commands, AreSentOnceConnectedEvenBeforeSignOn)
{
    ControlFixture f;
    f.Connect();
    f.Control->SendIM("Test Bob", "early", false);
    EXPECT_EQ(f.SentLines(), std::vector<std::string>{R"(toc_send_im "testbob" "early")"});
}

TEST(Commands, SetIdleTimeThrowsOnOverflowAndSendsNothing)
{
    const std::int32_t minutes[] = {35791395, -35791395, std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t m : minutes) {
        ControlFixture f;
        f.SignOn();
        EXPECT_THROW(f.Control->SetIdleTime(m), std::overflow_error) << m;
        EXPECT_TRUE(f.Sock->Sent.empty()) << m;
        // The failed call leaves the control able to send.
        f.Control->SetIdleTime(1);
        EXPECT_EQ(f.SentLines(), std::vector<std::string>{R"(toc_set_idle "60")"}) << m;
    }
}

// A server takes a frame payload (the line and its NUL) of at most 2048
// bytes and drops the connection over a longer one. Escaping and UTF-8
// count: a line at the limit goes out whole, one byte more is refused before
// anything is sent.
TEST(Commands, LinesAtTheServersLimitGoOutLongerOnesAreRefused)
{
    // toc_send_im "x" "<message>" and the NUL: 19 bytes around the message.
    constexpr std::size_t kAroundMessage = 19;
    // A message of exactly `bytes` bytes once escaped, made of `unit` as
    // often as it fits and ASCII after it.
    const auto fill = [](std::string_view unit, std::size_t unitBytes, std::size_t bytes) {
        std::string message;
        for (; bytes >= unitBytes; bytes -= unitBytes)
            message += unit;
        return message + std::string(bytes, 'a');
    };
    const struct {
        const char* What;
        std::string_view Unit;
        std::size_t UnitBytes; // on the line
    } units[] = {
        {"ASCII", "a", 1},
        {"escaped parentheses", "(", 2},
        {"escaped quotes and backslashes", "\"\\", 4},
        {"two-byte UTF-8", "\xC3\xA9", 2},
        {"three-byte UTF-8", "\xE4\xB8\xAD", 3},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", 4},
    };
    for (const auto& unit : units) {
        for (const std::size_t payload : {std::size_t{2047}, std::size_t{2048}, std::size_t{2049}}) {
            SCOPED_TRACE(std::string(unit.What) + ", payload " + std::to_string(payload));
            const std::string message = fill(unit.Unit, unit.UnitBytes, payload - kAroundMessage);
            EXPECT_EQ(ZemTOCSock::SendIMPayloadSize("X", message, false), payload);
            ControlFixture f;
            f.SignOn();
            const auto sequence = toc::ZemTOCSockTestPeer::Sequence(*f.Control);
            if (payload <= toc::kMaxCommandPayload) {
                f.Control->SendIM("X", message, false);
                const auto frames = f.SentFrames();
                ASSERT_EQ(frames.size(), 1u);
                EXPECT_EQ(frames[0].Payload.size(), payload);
                continue;
            }
            try {
                f.Control->SendIM("X", message, false);
                ADD_FAILURE() << "sent a payload of " << payload << " bytes";
            } catch (const std::length_error& e) {
                const auto* tooLong = dynamic_cast<const toc::CommandTooLong*>(&e);
                ASSERT_NE(tooLong, nullptr) << e.what();
                EXPECT_EQ(tooLong->Payload(), payload);
                EXPECT_EQ(tooLong->Excess(), 1u);
            }
            EXPECT_TRUE(f.Sock->Sent.empty());
            EXPECT_EQ(toc::ZemTOCSockTestPeer::Sequence(*f.Control), sequence);
        }
    }
    // " auto" counts too.
    EXPECT_EQ(ZemTOCSock::SendIMPayloadSize("Some Body", "Hi (there)", true),
              std::string_view(R"~(toc_send_im "somebody" "Hi \(there\)" auto)~").size() + 1);
}

// Every string parameter that goes out on the line, too long for any command
// alone or beside another argument, in each call: 1100 escaped characters
// are 2200 bytes on the line, and a screen name keeps 2108 of its bytes once
// normalized.
TEST(Commands, EveryCommandWithTextIsRefusedOverTheLimit)
{
    const std::string big(1100, '$');
    const std::string name = "Some Body " + std::string(2100, 'x');
    for (const bool signedOn : {true, false}) {
        for (const auto& command : ClientCommands()) {
            for (std::size_t text = 0; text < command.Texts.size(); ++text) {
                if (command.Texts[text] == TextUse::RoomLookup)
                    continue;
                for (const bool flag : {false, true}) {
                    if (flag && !command.TakesFlag)
                        continue;
                    SCOPED_TRACE(std::string(command.Method) + ", string parameter " + std::to_string(text) +
                                 (flag ? ", flag set" : "") + (signedOn ? ", signed on" : ", not connected"));
                    CommandArguments arguments{{"Friends", "hi", "Bob"}, 7, flag};
                    arguments.Texts[text] = command.Texts[text] == TextUse::Normalized ? name : big;
                    ControlFixture f;
                    if (signedOn)
                        f.SignOn();
                    const auto sequence = toc::ZemTOCSockTestPeer::Sequence(*f.Control);
                    EXPECT_THROW(command.Call(*f.Control, arguments), toc::CommandTooLong);
                    EXPECT_TRUE(f.Sock->Sent.empty());
                    EXPECT_EQ(toc::ZemTOCSockTestPeer::Sequence(*f.Control), sequence);
                    EXPECT_TRUE(f.Events.Lines.empty());
                    // The refusal leaves the control as it was: the next line
                    // goes out with the sequence number that was due.
                    if (signedOn) {
                        f.Control->SendIM("Bob", "short", false);
                        const auto frames = f.SentFrames();
                        ASSERT_EQ(frames.size(), 1u);
                        EXPECT_EQ(frames[0].Sequence, static_cast<unsigned>(sequence));
                    }
                }
            }
        }
    }
}

// The line for arguments that need no escaping: each quoted one in plain
// double quotes.
std::string PlainLine(const CommandLine& line)
{
    std::string text = line.Word;
    for (const auto& a : line.Arguments)
        text += a.Quoted ? " \"" + a.Text + "\"" : " " + a.Text;
    return text;
}

// The chat commands take an id, or with id 0 the id of the first position
// holding the room name exactly; no such position: nothing is sent.
TEST(Commands, ChatCommandsFindTheIdByTheChatIdRule)
{
    struct RuleCase {
        std::string Name;
        std::int32_t Id;
        std::optional<std::int32_t> SentId;
    };
    // The registry below: Lobby (11), a free position, Lobby (13).
    const RuleCase cases[] = {
        {"Lobby", 0, 11},            // the lower of two positions
        {"lobby", 0, std::nullopt},  // case-sensitive
        {" Lobby", 0, std::nullopt}, // not trimmed
        {"Room Two", 0, std::nullopt},
        {"", 0, 0},          // a free position has an empty name and id 0
        {"Nowhere", 42, 42}, // an id given: the name is not looked at
        {"Lobby", -5, -5},
    };
    const ClientCommand* const methods[] = {&ClientCommandNamed("LeaveChat"), &ClientCommandNamed("SendChat"),
                                            &ClientCommandNamed("InviteUsers")};
    // The room name first, then the message and the users where they are taken.
    const auto arguments = [](const std::string& name, std::int32_t id) {
        return CommandArguments{{name, "hi", "Test Bob"}, id};
    };

    ControlFixture f;
    f.SignOn();
    for (const char* line : {"CHAT_JOIN:11:Lobby", "CHAT_JOIN:12:Room Two", "CHAT_JOIN:13:Lobby", "CHAT_LEFT:12"})
        f.Sock->Arrive(ServerLine(line));
    f.Events.Lines.clear();

    for (const ClientCommand* command : methods) {
        for (const auto& c : cases) {
            command->Call(*f.Control, arguments(c.Name, c.Id));
            const auto expected = c.SentId ? std::vector{PlainLine(command->Expected(arguments(c.Name, *c.SentId)))}
                                           : std::vector<std::string>{};
            EXPECT_EQ(f.SentLines(), expected) << command->Method << " \"" << c.Name << "\" " << c.Id;
        }
    }
    EXPECT_TRUE(f.Events.Lines.empty());

    // With every position taken an empty name matches nothing.
    f.Sock->Arrive(ServerLine("CHAT_JOIN:14:Room Four"));
    for (const ClientCommand* command : methods) {
        command->Call(*f.Control, arguments("", 0));
        EXPECT_TRUE(f.SentLines().empty()) << command->Method;
    }
}

// How a server reads a line, and which lines a client must never send: the
// reading the tests below compare the control's lines with.
TEST(Commands, ServerSplitterReadsQuotesAndEscapes)
{
    const struct {
        std::string_view Line;
        CommandLine Read;
        bool WellFormed;
    } cases[] = {
        {R"(toc_send_im "a\"b" "c\\" auto)", {"toc_send_im", {{"a\"b"}, {"c\\"}, {"auto", false}}}, true},
        {"toc_init_done", {"toc_init_done", {}}, true},
        {R"(toc_set_away "")", {"toc_set_away", {{""}}}, true},
        {"toc_set_away \"a b\n\\(\\x\"", {"toc_set_away", {{"a b\n(x"}}}, true},
        {R"(toc_set_away "x)", {"toc_set_away", {{"x"}}}, false},                    // the quotes never close
        {R"(toc_set_away "x\")", {"toc_set_away", {{"x\""}}}, false},                // the closing quote escaped
        {R"(toc_set_away "x\)", {"toc_set_away", {{"x\\"}}}, false},                 // a backslash ends the line
        {R"(toc_set_away "x"y")", {"toc_set_away", {{"x"}, {"y\"", false}}}, false}, // stuck to a closing quote
        {R"(toc_set_away "x""y")", {"toc_set_away", {{"x"}, {"y"}}}, false},
        {R"(toc_evil a"b "norm")", {"toc_evil", {{"a\"b", false}, {"norm"}}}, false}, // a quote without quotes
        {R"(toc_set_away  "x")", {"toc_set_away", {{"x"}}}, false},                   // two blanks
        {" toc_init_done", {"toc_init_done", {}}, false},
        {"toc_init_done ", {"toc_init_done", {}}, false},
        {R"("toc_init_done")", {"toc_init_done", {}}, false}, // the word in quotes
        {"", {"", {}}, false},
        {"   ", {"", {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.Line));
        const auto reading = ReadCommandLine(c.Line);
        EXPECT_EQ(reading.Line, c.Read);
        EXPECT_EQ(reading.WellFormed, c.WellFormed);
        EXPECT_EQ(SplitCommandLine(c.Line), c.WellFormed ? std::optional<CommandLine>(c.Read) : std::nullopt);
    }
}

// Random arguments for any command: text drawn from all 256 byte values,
// half of them from the bytes that matter to quoting so every line holds
// plenty of them, and numbers across the whole range each parameter takes.
class RandomArguments {
public:
    CommandArguments For(const ClientCommand& command)
    {
        CommandArguments a;
        for (std::size_t i = 0; i < command.Texts.size(); ++i)
            a.Texts[i] = Text();
        switch (command.Number) {
        case NumberUse::None:
            break;
        case NumberUse::ChatId:
            a.Number = ChatId();
            break;
        case NumberUse::Exchange:
        case NumberUse::PrivacyMode:
            a.Number = Number(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
            break;
        case NumberUse::IdleMinutes:
            a.Number = Number(-35791394, 35791394);
            break;
        }
        if (command.TakesFlag)
            a.Flag = Number(0, 1) == 1;
        return a;
    }

private:
    std::string Text()
    {
        static constexpr std::string_view kQuoting = "\\\"$()[]{} :\nA";
        std::string text(std::uniform_int_distribution<int>(0, 24)(rng_), '\0');
        for (char& c : text) {
            if (std::uniform_int_distribution<int>(0, 1)(rng_) == 0)
                c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng_));
            else
                c = kQuoting[std::uniform_int_distribution<std::size_t>(0, kQuoting.size() - 1)(rng_)];
        }
        return text;
    }
    std::int32_t Number(std::int32_t low, std::int32_t high)
    {
        return std::uniform_int_distribution<std::int32_t>(low, high)(rng_);
    }
    // Any id but 0, which would look the room up by name.
    std::int32_t ChatId()
    {
        const std::int32_t id =
            Number(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        return id == 0 ? 1 : id;
    }

    std::mt19937 rng_{20240611};
};

TEST(Commands, EveryArgumentSplitsBackOutOfItsLine)
{
    ASSERT_EQ(ClientCommands().size(), 24u);
    RandomArguments random;
    ControlFixture f;
    f.SignOn();
    for (int round = 0; round < 300; ++round) {
        for (const auto& command : ClientCommands()) {
            const CommandArguments arguments = random.For(command);
            command.Call(*f.Control, arguments);
            const auto lines = f.SentLines();
            ASSERT_EQ(lines.size(), 1u) << command.Method;
            EXPECT_EQ(SplitCommandLine(lines[0]), command.Expected(arguments)) << Printable(lines[0]);
        }
    }
}

} // namespace
