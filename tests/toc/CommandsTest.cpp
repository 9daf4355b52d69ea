// The client commands: each method call sends exactly one line on channel 2,
// and every quoted argument reaches the server as the caller's text after its
// own treatment (normalized, trimmed or unchanged), whatever bytes it holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "ControlFixture.h"
#include "toc/Encoding.h"

using namespace testing_support;
using toc::ZemTOCSock;

namespace {

using Call = std::function<void(ZemTOCSock&)>;

struct CommandCase {
    std::string What;
    Call Command;
    std::string Line;
};

// One call of each method with ordinary arguments, and the calls that show
// each argument's treatment.
const std::vector<CommandCase>& CommandCases()
{
    static const std::vector<CommandCase> cases = {
        {"JoinChat trims the room name", [](ZemTOCSock& c) { c.JoinChat("  My Room  ", 4); },
         R"(toc_chat_join "4" "My Room")"},
        {"JoinChat escapes the trimmed name", [](ZemTOCSock& c) { c.JoinChat(" Room \"1\" ", -1); },
         R"(toc_chat_join "-1" "Room \"1\"")"},
        {"LeaveChat", [](ZemTOCSock& c) { c.LeaveChat("not looked at", 1234); }, R"(toc_chat_leave "1234")"},
        {"SendChat", [](ZemTOCSock& c) { c.SendChat("not looked at", "Hi (all) $5", 1234); },
         R"(toc_chat_send "1234" "Hi \(all\) \$5")"},
        {"GetProfile", [](ZemTOCSock& c) { c.GetProfile("Some Body"); }, R"(toc_get_info "somebody")"},
        {"GetProfile escapes the normalized name", [](ZemTOCSock& c) { c.GetProfile("Bad \"Name\\"); },
         R"(toc_get_info "bad\"name\\")"},
        {"SendIM auto", [](ZemTOCSock& c) { c.SendIM("Some Body", "Hi (there)", true); },
         R"~(toc_send_im "somebody" "Hi \(there\)" auto)~"},
        {"SendIM", [](ZemTOCSock& c) { c.SendIM("Some Body", "Hi (there)", false); },
         R"~(toc_send_im "somebody" "Hi \(there\)")~"},
        {"SendIM empty", [](ZemTOCSock& c) { c.SendIM("Some Body", "", false); }, R"(toc_send_im "somebody" "")"},
        {"SendIM keeps case, blanks, line feeds and HTML",
         [](ZemTOCSock& c) { c.SendIM("X", "<B>Hi</B>  There\n[1] {2}", false); },
         "toc_send_im \"x\" \"<B>Hi</B>  There\n\\[1\\] \\{2\\}\""},
        {"ChangePassword", [](ZemTOCSock& c) { c.ChangePassword("old$", "new\\pw"); },
         R"(toc_change_passwd "old\$" "new\\pw")"},
        {"FormatUserName keeps the name", [](ZemTOCSock& c) { c.FormatUserName("Test  Alice"); },
         R"(toc_format_nickname "Test  Alice")"},
        {"FormatUserName escapes", [](ZemTOCSock& c) { c.FormatUserName("a\" b"); }, R"(toc_format_nickname "a\" b")"},
        {"SetAwayMessage", [](ZemTOCSock& c) { c.SetAwayMessage("Away [brb] {soon}"); },
         R"(toc_set_away "Away \[brb\] \{soon\}")"},
        {"SetAwayMessage empty ends away mode", [](ZemTOCSock& c) { c.SetAwayMessage(""); }, R"(toc_set_away "")"},
        {"SetProfile", [](ZemTOCSock& c) { c.SetProfile(R"(<a href="x">home</a>)"); },
         R"(toc_set_info "<a href=\"x\">home</a>")"},
        {"GetStatus", [](ZemTOCSock& c) { c.GetStatus("Test Bob"); }, R"(toc_get_status "testbob")"},
        {"SetIdleTime", [](ZemTOCSock& c) { c.SetIdleTime(5); }, R"(toc_set_idle "300")"},
        {"SetIdleTime 0", [](ZemTOCSock& c) { c.SetIdleTime(0); }, R"(toc_set_idle "0")"},
        {"SetIdleTime negative", [](ZemTOCSock& c) { c.SetIdleTime(-2); }, R"(toc_set_idle "-120")"},
        {"SetIdleTime largest", [](ZemTOCSock& c) { c.SetIdleTime(35791394); }, R"(toc_set_idle "2147483640")"},
        {"SetIdleTime lowest", [](ZemTOCSock& c) { c.SetIdleTime(-35791394); }, R"(toc_set_idle "-2147483640")"},
        {"AcceptChatInvite", [](ZemTOCSock& c) { c.AcceptChatInvite(0); }, R"(toc_chat_accept "0")"},
        {"AcceptChatInvite negative", [](ZemTOCSock& c) { c.AcceptChatInvite(-7); }, R"(toc_chat_accept "-7")"},
        {"InviteUsers runs the users together", [](ZemTOCSock& c) { c.InviteUsers("", "join us (now)", "Some One", 1234); },
         R"~(toc_chat_invite "1234" "join us \(now\)" "someone")~"},
        {"WarnUser anonymous", [](ZemTOCSock& c) { c.WarnUser("Some Body", true); }, R"(toc_evil "somebody" "anon")"},
        {"WarnUser", [](ZemTOCSock& c) { c.WarnUser("Some Body", false); }, R"(toc_evil "somebody" "norm")"},
        {"AddBuddy", [](ZemTOCSock& c) { c.AddBuddy("Friends", "Some One"); },
         "toc2_new_buddies \"g:Friends\nb:Some One\n\""},
        {"AddBuddy escapes both names", [](ZemTOCSock& c) { c.AddBuddy("Team (A)", "Bob \"B\""); },
         "toc2_new_buddies \"g:Team \\(A\\)\nb:Bob \\\"B\\\"\n\""},
        {"RemoveBuddy puts the buddy first", [](ZemTOCSock& c) { c.RemoveBuddy("Friends", "Some One"); },
         R"(toc2_remove_buddy "Some One" "Friends")"},
        {"RemoveBuddy escapes both", [](ZemTOCSock& c) { c.RemoveBuddy("G$", "a\\b"); },
         R"(toc2_remove_buddy "a\\b" "G\$")"},
        {"AddGroup", [](ZemTOCSock& c) { c.AddGroup("Close (real) friends"); },
         R"(toc2_new_group "Close \(real\) friends")"},
        {"RemoveGroup", [](ZemTOCSock& c) { c.RemoveGroup("Friends"); }, R"(toc2_del_group "Friends")"},
        {"BlockUser", [](ZemTOCSock& c) { c.BlockUser("Spam Bot"); }, R"(toc2_add_deny "spambot")"},
        {"UnblockUser", [](ZemTOCSock& c) { c.UnblockUser("Spam Bot"); }, R"(toc2_remove_deny "spambot")"},
        {"AddPrivateUser", [](ZemTOCSock& c) { c.AddPrivateUser("Test Bob"); }, R"(toc2_add_permit "testbob")"},
        {"RemovePrivateUser", [](ZemTOCSock& c) { c.RemovePrivateUser("Test Bob"); },
         R"(toc2_remove_permit "testbob")"},
        // TOC2 servers know the mode command only by its TOC2 name.
        {"SetPrivacy", [](ZemTOCSock& c) { c.SetPrivacy(3); }, "toc2_set_pdmode 3"},
        {"SetPrivacy negative", [](ZemTOCSock& c) { c.SetPrivacy(-1); }, "toc2_set_pdmode -1"},
        {"SetCapability", [](ZemTOCSock& c) { c.SetCapability("748f2420-6287-11d1-8222-444553540000"); },
         R"(toc_set_caps "748f2420-6287-11d1-8222-444553540000")"},
        {"SetCapability escapes", [](ZemTOCSock& c) { c.SetCapability("x\"y"); }, R"(toc_set_caps "x\"y")"},
    };
    return cases;
}

TEST(Commands, EachCallSendsItsOneLine)
{
    for (const auto& c : CommandCases()) {
        ControlFixture f;
        f.SignOn();
        c.Command(*f.Control);
        const auto frames = f.SentFrames();
        ASSERT_EQ(frames.size(), 1u) << c.What;
        EXPECT_EQ(frames[0].Channel, 2u) << c.What;
        EXPECT_EQ(Printable(frames[0].Payload), Printable(c.Line + '\0')) << c.What;
        EXPECT_TRUE(f.Events.Lines.empty()) << c.What;
    }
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
        for (const auto& c : CommandCases())
            c.Command(*f->Control);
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
        std::size_t UnitBytes;  // on the line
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

TEST(Commands, EveryCommandWithTextIsRefusedOverTheLimit)
{
    // 1100 escaped characters are 2200 bytes on the line: too long for any
    // command, alone or beside another argument.
    const std::string big(1100, '$');
    const std::string name = "Some Body " + std::string(2100, 'x');
    const std::vector<std::pair<std::string, Call>> calls = {
        {"JoinChat", [&](ZemTOCSock& c) { c.JoinChat(big, 4); }},
        {"SendChat", [&](ZemTOCSock& c) { c.SendChat("", big, 7); }},
        {"InviteUsers message", [&](ZemTOCSock& c) { c.InviteUsers("", big, "Bob", 7); }},
        {"InviteUsers users", [&](ZemTOCSock& c) { c.InviteUsers("", "come", name, 7); }},
        {"GetProfile", [&](ZemTOCSock& c) { c.GetProfile(name); }},
        {"SendIM name", [&](ZemTOCSock& c) { c.SendIM(name, "hi", false); }},
        {"SendIM message", [&](ZemTOCSock& c) { c.SendIM("Bob", big, true); }},
        {"ChangePassword", [&](ZemTOCSock& c) { c.ChangePassword(big, "new"); }},
        {"FormatUserName", [&](ZemTOCSock& c) { c.FormatUserName(big); }},
        {"SetAwayMessage", [&](ZemTOCSock& c) { c.SetAwayMessage(big); }},
        {"SetProfile", [&](ZemTOCSock& c) { c.SetProfile(big); }},
        {"GetStatus", [&](ZemTOCSock& c) { c.GetStatus(name); }},
        {"WarnUser", [&](ZemTOCSock& c) { c.WarnUser(name, true); }},
        {"AddBuddy", [&](ZemTOCSock& c) { c.AddBuddy("Friends", big); }},
        {"RemoveBuddy", [&](ZemTOCSock& c) { c.RemoveBuddy(big, "Bob"); }},
        {"AddGroup", [&](ZemTOCSock& c) { c.AddGroup(big); }},
        {"RemoveGroup", [&](ZemTOCSock& c) { c.RemoveGroup(big); }},
        {"BlockUser", [&](ZemTOCSock& c) { c.BlockUser(name); }},
        {"UnblockUser", [&](ZemTOCSock& c) { c.UnblockUser(name); }},
        {"AddPrivateUser", [&](ZemTOCSock& c) { c.AddPrivateUser(name); }},
        {"RemovePrivateUser", [&](ZemTOCSock& c) { c.RemovePrivateUser(name); }},
        {"SetCapability", [&](ZemTOCSock& c) { c.SetCapability(big); }},
    };
    for (const bool signedOn : {true, false}) {
        for (const auto& [what, call] : calls) {
            SCOPED_TRACE(what + (signedOn ? ", signed on" : ", not connected"));
            ControlFixture f;
            if (signedOn)
                f.SignOn();
            const auto sequence = toc::ZemTOCSockTestPeer::Sequence(*f.Control);
            EXPECT_THROW(call(*f.Control), toc::CommandTooLong);
            EXPECT_TRUE(f.Sock->Sent.empty());
            EXPECT_EQ(toc::ZemTOCSockTestPeer::Sequence(*f.Control), sequence);
            EXPECT_TRUE(f.Events.Lines.empty());
            // The refusal leaves the control as it was: the next line goes out
            // with the sequence number that was due.
            if (signedOn) {
                f.Control->SendIM("Bob", "short", false);
                const auto frames = f.SentFrames();
                ASSERT_EQ(frames.size(), 1u);
                EXPECT_EQ(frames[0].Sequence, static_cast<unsigned>(sequence));
            }
        }
    }
}

// The chat commands take an id, or with id 0 the id of the first position
// holding the room name exactly; no such position: nothing is sent.
TEST(Commands, ChatCommandsFindTheIdByTheChatIdRule)
{
    struct RuleCase {
        std::string Name;
        std::int32_t Id;
        std::optional<std::string> SentId;
    };
    // The registry below: Lobby (11), a free position, Lobby (13).
    const RuleCase cases[] = {
        {"Lobby", 0, "11"},          // the lower of two positions
        {"lobby", 0, std::nullopt},  // case-sensitive
        {" Lobby", 0, std::nullopt}, // not trimmed
        {"Room Two", 0, std::nullopt},
        {"", 0, "0"},                // a free position has an empty name and id 0
        {"Nowhere", 42, "42"},       // an id given: the name is not looked at
        {"Lobby", -5, "-5"},
    };
    using ChatCall = std::function<void(ZemTOCSock&, const std::string&, std::int32_t)>;
    const std::pair<ChatCall, std::function<std::string(const std::string&)>> methods[] = {
        {[](ZemTOCSock& c, const std::string& n, std::int32_t id) { c.LeaveChat(n, id); },
         [](const std::string& id) { return "toc_chat_leave \"" + id + "\""; }},
        {[](ZemTOCSock& c, const std::string& n, std::int32_t id) { c.SendChat(n, "hi", id); },
         [](const std::string& id) { return "toc_chat_send \"" + id + "\" \"hi\""; }},
        {[](ZemTOCSock& c, const std::string& n, std::int32_t id) { c.InviteUsers(n, "come", "Test Bob", id); },
         [](const std::string& id) { return "toc_chat_invite \"" + id + "\" \"come\" \"testbob\""; }},
    };

    ControlFixture f;
    f.SignOn();
    for (const char* line : {"CHAT_JOIN:11:Lobby", "CHAT_JOIN:12:Room Two", "CHAT_JOIN:13:Lobby", "CHAT_LEFT:12"})
        f.Sock->Arrive(ServerLine(line));
    f.Events.Lines.clear();

    for (const auto& [call, expectedLine] : methods) {
        for (const auto& c : cases) {
            call(*f.Control, c.Name, c.Id);
            const auto expected = c.SentId ? std::vector<std::string>{expectedLine(*c.SentId)} : std::vector<std::string>{};
            EXPECT_EQ(f.SentLines(), expected) << '"' << c.Name << "\" " << c.Id;
        }
    }
    EXPECT_TRUE(f.Events.Lines.empty());

    // With every position taken an empty name matches nothing.
    f.Sock->Arrive(ServerLine("CHAT_JOIN:14:Room Four"));
    for (const auto& [call, expectedLine] : methods) {
        call(*f.Control, "", 0);
        EXPECT_TRUE(f.SentLines().empty());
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
        {R"(toc_set_away "x)", {"toc_set_away", {{"x"}}}, false},                // the quotes never close
        {R"(toc_set_away "x\")", {"toc_set_away", {{"x\""}}}, false},           // the closing quote escaped
        {R"(toc_set_away "x\)", {"toc_set_away", {{"x\\"}}}, false},           // a backslash ends the line
        {R"(toc_set_away "x"y")", {"toc_set_away", {{"x"}, {"y\"", false}}}, false},  // stuck to a closing quote
        {R"(toc_set_away "x""y")", {"toc_set_away", {{"x"}, {"y"}}}, false},
        {R"(toc_evil a"b "norm")", {"toc_evil", {{"a\"b", false}, {"norm"}}}, false},  // a quote without quotes
        {R"(toc_set_away  "x")", {"toc_set_away", {{"x"}}}, false},              // two blanks
        {" toc_init_done", {"toc_init_done", {}}, false},
        {"toc_init_done ", {"toc_init_done", {}}, false},
        {R"("toc_init_done")", {"toc_init_done", {}}, false},                   // the word in quotes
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

// Random text drawn from all 256 byte values, half of them from the bytes
// that matter to quoting so every line holds plenty of them.
class RandomArguments {
public:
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
    std::int32_t ChatId()
    {
        const std::int32_t id = Number(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        return id == 0 ? 1 : id;
    }
    bool Flag() { return Number(0, 1) == 1; }

private:
    std::mt19937 rng_{20240611};
};

std::string Normalized(const std::string& name) { return toc::NormalizeName(name); }

TEST(Commands, EveryArgumentSplitsBackOutOfItsLine)
{
    using RandomCall = std::function<CommandLine(ZemTOCSock&, RandomArguments&)>;
    const RandomCall calls[] = {
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto room = r.Text();
            const auto exchange = static_cast<std::int16_t>(r.Number(-32768, 32767));
            c.JoinChat(room, exchange);
            return CommandLine{"toc_chat_join", {{std::to_string(exchange)}, {std::string(toc::TrimBlanks(room))}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto id = r.ChatId();
            c.LeaveChat(r.Text(), id);
            return CommandLine{"toc_chat_leave", {{std::to_string(id)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto room = r.Text();
            const auto message = r.Text();
            const auto id = r.ChatId();
            c.SendChat(room, message, id);
            return CommandLine{"toc_chat_send", {{std::to_string(id)}, {message}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto name = r.Text();
            c.GetProfile(name);
            return CommandLine{"toc_get_info", {{Normalized(name)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto name = r.Text();
            const auto message = r.Text();
            const bool autoResponse = r.Flag();
            c.SendIM(name, message, autoResponse);
            CommandLine line{"toc_send_im", {{Normalized(name)}, {message}}};
            if (autoResponse)
                line.Arguments.push_back({"auto", false});
            return line;
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto old = r.Text();
            const auto fresh = r.Text();
            c.ChangePassword(old, fresh);
            return CommandLine{"toc_change_passwd", {{old}, {fresh}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto formatted = r.Text();
            c.FormatUserName(formatted);
            return CommandLine{"toc_format_nickname", {{formatted}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto away = r.Text();
            c.SetAwayMessage(away);
            return CommandLine{"toc_set_away", {{away}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto profile = r.Text();
            c.SetProfile(profile);
            return CommandLine{"toc_set_info", {{profile}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto name = r.Text();
            c.GetStatus(name);
            return CommandLine{"toc_get_status", {{Normalized(name)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto minutes = r.Number(-35791394, 35791394);
            c.SetIdleTime(minutes);
            return CommandLine{"toc_set_idle", {{std::to_string(minutes * 60)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto id = r.ChatId();
            c.AcceptChatInvite(id);
            return CommandLine{"toc_chat_accept", {{std::to_string(id)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto room = r.Text();
            const auto message = r.Text();
            const auto users = r.Text();
            const auto id = r.ChatId();
            c.InviteUsers(room, message, users, id);
            return CommandLine{"toc_chat_invite", {{std::to_string(id)}, {message}, {Normalized(users)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto name = r.Text();
            const bool anonymous = r.Flag();
            c.WarnUser(name, anonymous);
            return CommandLine{"toc_evil", {{Normalized(name)}, {anonymous ? "anon" : "norm"}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto group = r.Text();
            const auto buddy = r.Text();
            c.AddBuddy(group, buddy);
            return CommandLine{"toc2_new_buddies", {{"g:" + group + "\nb:" + buddy + "\n"}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto group = r.Text();
            const auto buddy = r.Text();
            c.RemoveBuddy(group, buddy);
            return CommandLine{"toc2_remove_buddy", {{buddy}, {group}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto group = r.Text();
            c.AddGroup(group);
            return CommandLine{"toc2_new_group", {{group}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto group = r.Text();
            c.RemoveGroup(group);
            return CommandLine{"toc2_del_group", {{group}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto name = r.Text();
            c.BlockUser(name);
            return CommandLine{"toc2_add_deny", {{Normalized(name)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto name = r.Text();
            c.UnblockUser(name);
            return CommandLine{"toc2_remove_deny", {{Normalized(name)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto name = r.Text();
            c.AddPrivateUser(name);
            return CommandLine{"toc2_add_permit", {{Normalized(name)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto name = r.Text();
            c.RemovePrivateUser(name);
            return CommandLine{"toc2_remove_permit", {{Normalized(name)}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto mode = static_cast<std::int16_t>(r.Number(-32768, 32767));
            c.SetPrivacy(mode);
            return CommandLine{"toc2_set_pdmode", {{std::to_string(mode), false}}};
        },
        [](ZemTOCSock& c, RandomArguments& r) {
            const auto cap = r.Text();
            c.SetCapability(cap);
            return CommandLine{"toc_set_caps", {{cap}}};
        },
    };
    static_assert(std::size(calls) == 24);

    RandomArguments random;
    ControlFixture f;
    f.SignOn();
    for (int round = 0; round < 300; ++round) {
        for (const auto& call : calls) {
            const CommandLine expected = call(*f.Control, random);
            const auto lines = f.SentLines();
            ASSERT_EQ(lines.size(), 1u) << expected.Word;
            EXPECT_EQ(SplitCommandLine(lines[0]), expected) << Printable(lines[0]);
        }
    }
}

} // namespace
