// What a server or a memory dump can get out of the control: the password
// is kept only roasted, and server input alone makes the control send only
// the sign-on exchange, the channel-5 reply and toc_init_done.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ControlFixture.h"
#include "toc/Encoding.h"

using namespace testing_support;
using toc::ZemTOCSockTestPeer;

namespace {

bool Contains(const char* bytes, std::size_t size, std::string_view needle)
{
    return std::string_view(bytes, size).find(needle) != std::string_view::npos;
}

// Whether the text stands anywhere in the control's own bytes, or anywhere
// in the storage of its text fields, the part beyond the current end of the
// text included (emptying a string leaves its old bytes there).
bool ControlHolds(const toc::ZemTOCSock& control, std::string_view text)
{
    if (Contains(reinterpret_cast<const char*>(&control), sizeof control, text))
        return true;
    std::vector<const std::string*> fields = {
        &ZemTOCSockTestPeer::ScreenName(control),    &ZemTOCSockTestPeer::RoastedPassword(control),
        &ZemTOCSockTestPeer::AuthServer(control),    &ZemTOCSockTestPeer::TOCServer(control),
        &ZemTOCSockTestPeer::FormattedName(control), &ZemTOCSockTestPeer::ReceiveBuffer(control),
        &ZemTOCSockTestPeer::PendingConfig(control),
    };
    for (const auto& room : ZemTOCSockTestPeer::Chats(control))
        fields.push_back(&room.RoomName);
    for (const std::string* field : fields) {
        if (Contains(field->data(), field->capacity(), text))
            return true;
    }
    return false;
}

TEST(Password, OnlyItsRoastedFormIsKept)
{
    // One password short enough to be stored inside a string object, one
    // long enough to need storage of its own.
    for (const std::string password : {"Qw7!kz", "Zq8! plain-text password, never kept"}) {
        SCOPED_TRACE(password);
        const std::string roasted = toc::RoastPassword(password);
        ControlFixture f;

        f.Control->Login("Test Alice", password, "toc.example.net", 5190);
        EXPECT_EQ(ZemTOCSockTestPeer::RoastedPassword(*f.Control), roasted);
        // The search does reach the fields: it finds the roasted form.
        EXPECT_TRUE(ControlHolds(*f.Control, roasted));
        EXPECT_FALSE(ControlHolds(*f.Control, password)) << "after Login";

        f.Sock->CompleteConnect();
        f.Sock->Arrive(Frame(1, 0, std::string("\0\0\0\1", 4)) + ServerLine("SIGN_ON:TOC2.0", 1) +
                       ServerLine("NICK:Test Alice", 2) + ServerLine("CONFIG2:done:\n", 3));
        ASSERT_FALSE(f.Events.Lines.empty());
        EXPECT_EQ(f.Events.Lines.back().rfind("LoggedIn(", 0), 0u);
        EXPECT_FALSE(ControlHolds(*f.Control, password)) << "after sign-on";
        const std::string wire = f.Sock->TakeSent();
        EXPECT_EQ(wire.find(password), std::string::npos);
        EXPECT_NE(wire.find(" " + roasted + " "), std::string::npos);

        f.Control->LogOff();
        EXPECT_FALSE(ControlHolds(*f.Control, password)) << "after LogOff";
    }
}

// What the control may send when only the server acts.
const std::string kSignOnPayload = std::string("\0\0\0\1\0\1\0\x09testalice", 17);
const std::string kLoginLine =
    "toc2_login login.oscar.aol.com 5190 testalice 0x2408105c23001130 English  \"ZemTocSock 0.1\" 160 US \"\" \"\" "
    "3 0 30303 -kentucky -utf8 52918437";

// The kind of one SendData, or "" when it is none of the four allowed.
std::string KindOf(const std::string& sent)
{
    const auto frames = ParseFrames(sent);
    if (frames.size() != 1 || 6 + frames[0].Payload.size() != sent.size() || sent[0] != '*')
        return "";
    const ParsedFrame& f = frames[0];
    if (f.Channel == 1 && f.Payload == kSignOnPayload)
        return "sign-on frame";
    if (f.Channel == 2 && f.Payload == kLoginLine + '\0')
        return "toc2_login";
    if (f.Channel == 2 && f.Payload == std::string("toc_init_done\0", 14))
        return "toc_init_done";
    if (f.Channel == 5 && f.Payload.empty())
        return "channel-5 reply";
    return "";
}

// Random server input: bytes of any value, and frames on the channels that
// carry something, holding lines built from the server's message names and
// field values of the kinds servers send.
class RandomServerInput {
public:
    explicit RandomServerInput(unsigned seed) : random_(seed) {}

    std::string RandomBytes(int maxCount)
    {
        std::string bytes(static_cast<std::size_t>(Uniform(0, maxCount)), '\0');
        for (char& c : bytes)
            c = static_cast<char>(Uniform(0, 255));
        return bytes;
    }

    std::string Line()
    {
        // clang-format off
        static const char* const kCommands[] = {
            "SIGN_ON", "NICK", "CONFIG2", "ERROR", "UPDATE_BUDDY2", "BUDDY_CAPS2", "BART2", "CHAT_JOIN",
            "CHAT_UPDATE_BUDDY", "CHAT_IN_ENC", "CHAT_LEFT", "IM_IN_ENC2", "INSERTED2", "CHAT_INVITE", "UPDATED2",
            "DELETED2", "GOTO_URL", "EVILED", "ADMIN_NICK_STATUS", "ADMIN_PASSWD_STATUS", "RVOUS_PROPOSE",
            "CLIENT_EVENT2", "NEW_BUDDY_REPLY2", "PAUSE", "IM_IN", "im_in_enc2", "",
        };
        static const char* const kFields[] = {
            "", "0", "1", "2", "-1", "65535", "65536", "2147483648", "99999999999", "T", "F", " U ", " UU",
            "Test Bob", "testalice", "Room One", "done:\n", "g:Buddies\nb:bob\n", "b:alice:::::note\n", "m:x\n",
            "d:eve\np:carol\n", "pref:", "<b>hi</b>", "toc_send_im \"x\" \"y\"", "\"", "\\", "\n", "\r\n", ":::::",
            "09461341-4C7F-11D1-8222-444553540000", "127.0.0.1", "en", "L", "info?cookie=1", "0|1|2", "\xC3\xA9",
        };
        static const char* const kConfigLines[] = {
            "g:Buddies\n", "b:bob\n", "b:alice:::::note\n", "d:eve\n", "p:carol\n", "m:3\n", "pref:x\n",
            "x:1\n", "done:\n", "done:",
        };
        // clang-format on
        std::string line = kCommands[Uniform(0, std::size(kCommands) - 1)];
        if (line == "CONFIG2" && Uniform(0, 1) == 0) {
            line += ':';
            for (int lines = Uniform(0, 6); lines > 0; --lines)
                line += kConfigLines[Uniform(0, std::size(kConfigLines) - 1)];
            return line;
        }
        for (int fields = Uniform(0, 12); fields > 0; --fields) {
            line += ':';
            line += Uniform(0, 9) == 0 ? RandomBytes(8) : std::string(kFields[Uniform(0, std::size(kFields) - 1)]);
        }
        return line;
    }

    // A stream of frames, now and then with stray bytes between them.
    std::string Frames()
    {
        static const unsigned kChannels[] = {1, 2, 2, 2, 2, 2, 3, 4, 5};
        std::string stream;
        for (int frames = Uniform(1, 30); frames > 0; --frames) {
            if (Uniform(0, 19) == 0)
                stream += RandomBytes(16);
            const bool any = Uniform(0, 9) == 0;
            const unsigned channel = any ? static_cast<unsigned>(Uniform(0, 255)) : kChannels[Uniform(0, 8)];
            stream +=
                Frame(channel, static_cast<unsigned>(Uniform(0, 0xFFFF)), channel == 2 ? Line() : RandomBytes(20));
        }
        return stream;
    }

    // Delivers the bytes whole, one byte at a time, or cut at random places.
    void Deliver(FakeSocket& sock, const std::string& bytes)
    {
        switch (Uniform(0, 2)) {
        case 0:
            sock.Arrive(bytes);
            break;
        case 1:
            sock.ArriveInPieces(bytes, 1);
            break;
        default:
            for (std::size_t at = 0; at < bytes.size();) {
                const std::size_t piece = static_cast<std::size_t>(Uniform(1, 64));
                sock.Arrive(bytes.substr(at, piece));
                at += piece;
            }
            break;
        }
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    int Uniform(int low, std::size_t high) { return Uniform(low, static_cast<int>(high)); }

private:
    std::mt19937 random_;
};

TEST(ServerInput, MakesTheControlSendOnlyTheSignOnExchangeTheChannel5ReplyAndInitDone)
{
    RandomServerInput input(20240601);
    constexpr int kIterations = 3000;
    int sends = 0;
    for (int i = 0; i < kIterations; ++i) {
        // Half the streams meet a control that is still signing on, half one
        // that is signed on; a third of them are bytes of any value.
        ControlFixture f;
        if (i % 2 == 0)
            f.Connect();
        else
            f.SignOn();
        const std::string stream = i % 3 == 0 ? input.RandomBytes(600) : input.Frames();
        input.Deliver(*f.Sock, stream);
        for (const std::string& sent : f.Sock->Sent) {
            ++sends;
            ASSERT_NE(KindOf(sent), "") << "iteration " << i << " sent " << Printable(sent) << "\nafter "
                                        << Printable(stream);
        }
    }
    // The streams did make the control answer, many times.
    EXPECT_GT(sends, kIterations / 2);
}

} // namespace
