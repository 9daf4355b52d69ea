// The test server against a plain socket that speaks FLAP by hand: the
// server must act like the real ones before the control is tried on it.
#include <QHostAddress>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Flap.h"
#include "TocTestServer.h"

using testing_support::Frame;
using testing_support::ParsedFrame;
using testing_support::ParseFrames;
using testing_support::Printable;
using testing_support::TocTestServer;

namespace {

// "password" roasted with the TOC key, written out so no encoder of the
// control takes part.
constexpr const char* kRoastedPassword = "0x6d7325bcbbcc79e0";

// A client that writes bytes by hand and collects every byte it receives.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        // Every received byte is kept in arrival order; framing is not tracked here, so Frames and
        // Lines re-parse the whole buffer on each call and always see everything since connect.
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket_.readAll();
            received_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        });
        // Connecting is asynchronous; callers must wait in Connected (or SignOn) before sending,
        // or the write may be issued on an unconnected socket.
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }

    bool Connected()
    {
        // WaitFor has to let socket events run, since the state only changes through them; false
        // means the connection did not come up within WaitFor's default wait.
        return TocTestServer::WaitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; });
    }
    void Send(const std::string& bytes) { socket_.write(bytes.data(), static_cast<qint64>(bytes.size())); }
    // A client line as the control sends it: channel 2, closing NUL.
    void SendLine(const std::string& text) { Send(Frame(2, sequence_++, text + '\0')); }

    // Frames come from every channel, including the server's sign-on frame on channel 1.
    std::vector<ParsedFrame> Frames() const { return ParseFrames(received_); }
    // Only channel 2 payloads count as lines, so the greeting answer is never among them and
    // Lines().size() counts server text lines since connect.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const auto& f : Frames())
            if (f.Channel == 2)
                lines.push_back(f.Payload);
        return lines;
    }
    bool WaitForLines(std::size_t count, int timeoutMs = 3000)
    {
        // Counts are cumulative: to wait for two new lines, pass the current size plus two.
        return TocTestServer::WaitFor([&] { return Lines().size() >= count; }, timeoutMs);
    }
    bool WaitForClose(int timeoutMs = 3000)
    {
        return TocTestServer::WaitFor([&] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }
    bool Open() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    // Greeting, sign-on frame and toc2_login; true once CONFIG2 has come.
    bool SignOn(const std::string& name, const std::string& roasted = kRoastedPassword)
    {
        // The greeting is not framed and takes no sequence number, so the sign-on frame goes out
        // as sequence 0 and the login line as 1.
        if (!Connected())
            return false;
        Send("FLAPON\n\n");
        // Six fixed bytes, then the name length as two bytes with a zero high byte, then the name:
        // "testalice" gives a ninth-byte value of 9.
        Send(Frame(1, sequence_++,
                   std::string("\0\0\0\1\0\1", 6) + static_cast<char>(0) + static_cast<char>(name.size()) + name));
        SendLine("toc2_login login.oscar.aol.com 5190 " + name + " " + roasted +
                 " English  \"ZemTocSock 0.1\" 160 US \"\" \"\" 3 0 30303 -kentucky -utf8 52918437");
        // A refused login also ends the wait, because ERROR: is accepted too, so true means the
        // server answered, not that sign-on succeeded; callers check the lines.
        return TocTestServer::WaitFor([&] {
            for (const auto& line : Lines())
                if (line.starts_with("CONFIG2:") || line.starts_with("ERROR:"))
                    return true;
            return false;
        });
    }

    // The lines the server answers to one command: the command is followed
    // by a profile request for a made-up name, and what came before its
    // answer is the command's. Silence is an empty list.
    std::vector<std::string> Answer(const std::string& command)
    {
        // Earlier lines are skipped so a previous answer or sentinel reply cannot end this wait.
        const std::size_t before = Lines().size();
        SendLine(command);
        // The server answers in order, so this profile request acts as a sentinel whose reply
        // closes the command's answer.
        SendLine("toc_get_info \"endofanswer\"");
        std::vector<std::string> answer;
        TocTestServer::WaitFor([&] {
            const auto lines = Lines();
            for (std::size_t i = before; i < lines.size(); ++i) {
                // Only the sentinel reply ends with this user, so a real profile answer such as
                // the one for testbob is kept as part of the answer.
                if (lines[i].starts_with("GOTO_URL:") && lines[i].ends_with("&user=endofanswer")) {
                    // Lines from other sessions that arrive in between, such as an IM, land in the
                    // answer too.
                    answer.assign(lines.begin() + static_cast<std::ptrdiff_t>(before),
                                  lines.begin() + static_cast<std::ptrdiff_t>(i));
                    return true;
                }
            }
            return false;
        });
        // If the sentinel never comes back, for instance because the server hung up, the list
        // stays empty and reads the same as silence.
        return answer;
    }

private:
    QTcpSocket socket_;
    std::string received_;
    // Shared by SendLine and SignOn so each client frame gets the next number from zero.
    unsigned sequence_ = 0;
};

class TocTestServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh listening server; accounts sign on by their names lowercased
        // without spaces, as "testalice" for "Test Alice".
        ASSERT_TRUE(server.Listen());
        // Each string in the list comes back as its own CONFIG2 line after sign-on, in order.
        server.AddAccount({"Test Alice", "password", {"g:Buddies\nb:testbob\n", "done:\n"}});
        server.AddAccount({"Test Bob", "password", {}});
    }

    TocTestServer server;
};

TEST_F(TocTestServerTest, AnswersEachGreetingFormWithItsSignOnFrame)
{
    // Both line endings and the mixed form are accepted; the server keeps the greeting exactly as
    // received.
    for (const std::string& greeting : std::vector<std::string>{"FLAPON\n\n", "FLAPON\r\n\r\n", "FLAPON\r\n\n"}) {
        RawClient client(server.Port());
        ASSERT_TRUE(client.Connected());
        client.Send(greeting);
        ASSERT_TRUE(TocTestServer::WaitFor([&] { return !client.Frames().empty(); })) << Printable(greeting);
        const auto frames = client.Frames();
        EXPECT_EQ(frames[0].Channel, 1u);
        // The server's first frame is numbered 0 no matter which greeting form was used.
        EXPECT_EQ(frames[0].Sequence, 0u);
        EXPECT_EQ(frames[0].Payload, std::string("\0\0\0\1", 4));
        EXPECT_EQ(server.Greeting(), greeting);
    }
}

TEST_F(TocTestServerTest, ClosesOnABadGreeting)
{
    for (const std::string& greeting :
         std::vector<std::string>{"FLAPOFF\n\n", "FLAPON\n\r\r\n", std::string("\0\xff garbage", 10)}) {
        RawClient client(server.Port());
        ASSERT_TRUE(client.Connected());
        client.Send(greeting);
        EXPECT_TRUE(client.WaitForClose()) << Printable(greeting);
        // Nothing is sent before hanging up, not even the sign-on frame.
        EXPECT_TRUE(client.Frames().empty());
    }
}

TEST_F(TocTestServerTest, SignsOnWithNickAndEachConfigPartNumberingItsFramesFromZero)
{
    RawClient client(server.Port());
    ASSERT_TRUE(client.SignOn("testalice"));
    // SIGN_ON, NICK and one CONFIG2 per stored part, with the display name given back rather than
    // the typed one.
    ASSERT_TRUE(client.WaitForLines(4));
    EXPECT_EQ(client.Lines(), (std::vector<std::string>{"SIGN_ON:TOC2.0", "NICK:Test Alice",
                                                        "CONFIG2:g:Buddies\nb:testbob\n", "CONFIG2:done:\n"}));
    const auto frames = client.Frames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].Sequence, i);
        // Only the first frame, the binary sign-on frame, holds a NUL; server text lines carry
        // none, unlike client lines.
        EXPECT_EQ(frames[i].Payload.find('\0'), i == 0 ? 0 : std::string::npos) << "frame " << i;
    }
    EXPECT_TRUE(server.SignedOn());
}

TEST_F(TocTestServerTest, AnAccountWithoutConfigurationGetsAnEmptyOne)
{
    RawClient client(server.Port());
    ASSERT_TRUE(client.SignOn("testbob"));
    // An empty stored list still yields the closing part, so a client always sees a final CONFIG2.
    EXPECT_EQ(client.Lines().back(), "CONFIG2:done:\n");
}

TEST_F(TocTestServerTest, RefusesABadSignOnWithError980AndACloseAndNothingElse)
{
    // The malformed hex cases must be refused the same way as a wrong password rather than being
    // parsed leniently.
    const std::pair<std::string, std::string> cases[] = {
        {"testalice", "0x1effba1b49e39b32"}, // wrong password
        {"nobody", kRoastedPassword},        // unknown account
        {"testalice", "0x2408105c2300113"},  // odd number of digits
        {"testalice", "0xzz08105c23001130"}, // not hex
    };
    for (const auto& [name, password] : cases) {
        RawClient client(server.Port());
        // SignOn returns true here because it stops on ERROR: as well as CONFIG2.
        ASSERT_TRUE(client.SignOn(name, password));
        EXPECT_TRUE(client.WaitForClose()) << name << " " << password;
        EXPECT_EQ(client.Lines(), std::vector<std::string>{"ERROR:980"}) << name << " " << password;
        EXPECT_FALSE(server.SignedOn());
    }
}

TEST_F(TocTestServerTest, AnswersSimpleCommandsLikeTheRealServers)
{
    RawClient client(server.Port());
    ASSERT_TRUE(client.SignOn("testalice"));
    // Cases run in order on one session and depend on each other: the second password change fails
    // because the first made the password "secret", chat ids go 0 then 1, and sending to chat 0
    // fails once it has been left.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"toc_init_done", {}},
        {"toc_set_away \"gone\"", {}},
        {"toc_set_info \"<b>me</b>\"", {}},
        {"toc_set_idle \"600\"", {}},
        {"toc_set_caps \"748f2420-6287-11d1-8222-444553540000\"", {}},
        {"toc2_set_pdmode 1", {}},
        {"toc2_new_group \"Friends\"", {}},
        {"toc2_add_deny \"eve\"", {}},
        {"toc_send_im \"nobody\" \"hi\"", {}},
        {"toc_evil \"testbob\" \"norm\"", {}},
        {"toc_set_pdmode 3", {"ERROR:913:internal server error"}},
        {"toc_format_nickname \"Test  Alice\"", {"ADMIN_NICK_STATUS:0", "NICK:Test  Alice"}},
        {"toc_format_nickname \"Test Bob\"", {"ERROR:913:internal server error"}},
        {"toc_change_passwd \"password\" \"secret\"", {"ADMIN_PASSWD_STATUS:0"}},
        {"toc_change_passwd \"password\" \"again\"", {"ERROR:913:internal server error"}},
        {"toc_get_status \"testbob\"", {"UPDATE_BUDDY2:testbob:F:0:0:0:   :"}},
        {"toc2_new_buddies \"g:Friends\nb:TestBob\nb:carol:Carol C\n\"",
         {"NEW_BUDDY_REPLY2:TestBob:added", "NEW_BUDDY_REPLY2:carol:added"}},
        {"toc_chat_join \"4\" \"Room One\"", {"CHAT_JOIN:0:Room One", "CHAT_UPDATE_BUDDY:0:T:TestAlice"}},
        {"toc_chat_join \"4\" \"Room Two\"", {"CHAT_JOIN:1:Room Two", "CHAT_UPDATE_BUDDY:1:T:TestAlice"}},
        {"toc_chat_send \"0\" \"a \\\"quoted\\\" \\$word\\\\\"",
         {"CHAT_IN_ENC:0:TestAlice:F:A:en:a \"quoted\" $word\\"}},
        {"toc_chat_leave \"0\"", {"CHAT_LEFT:0"}},
        {"toc_chat_send \"0\" \"gone\"", {"ERROR:913:internal server error"}},
    };
    // The message names the command that failed, since the loop keeps going after a mismatch.
    for (const auto& [command, answer] : cases)
        EXPECT_EQ(client.Answer(command), answer) << command;

    const auto info = client.Answer("toc_get_info \"Test Bob\"");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_TRUE(info[0].starts_with("GOTO_URL:profile:info?cookie=")) << info[0];
    // The requested name is lowercased without spaces in the URL: "Test Bob" becomes testbob.
    EXPECT_TRUE(info[0].ends_with("&from=testalice&user=testbob")) << info[0];
    // Still open: an error or a profile request does not end the session.
    EXPECT_TRUE(client.Open());
}

TEST_F(TocTestServerTest, DeliversMessagesInvitationsAndStatusBetweenSessions)
{
    RawClient alice(server.Port());
    ASSERT_TRUE(alice.SignOn("testalice"));
    RawClient bob(server.Port());
    ASSERT_TRUE(bob.SignOn("testbob"));
    // Taken after sign-on so that only what Alice causes is counted below.
    const std::size_t bobBefore = bob.Lines().size();

    // The sender gets no reply; the escaped parentheses reach Bob unescaped, as "Hello (you)".
    EXPECT_EQ(alice.Answer("toc_send_im \"testbob\" \"Hello \\(you\\)\" auto"), std::vector<std::string>{});
    const auto status = alice.Answer("toc_get_status \"testbob\"");
    ASSERT_EQ(status.size(), 1u);
    // With Bob signed on the status reads online and uses his display name without a space, unlike
    // the offline answer in the earlier test.
    EXPECT_TRUE(status[0].starts_with("UPDATE_BUDDY2:TestBob:T:0:")) << status[0];
    EXPECT_TRUE(status[0].ends_with(":0: U :")) << status[0];
    alice.Answer("toc_chat_join \"4\" \"Room One\"");
    alice.Answer("toc_chat_invite \"0\" \"join us\" \"testbob\"");
    // Wait for the IM and the invitation before accepting, so both sit right after bobBefore.
    ASSERT_TRUE(bob.WaitForLines(bobBefore + 2));
    EXPECT_EQ(bob.Answer("toc_chat_accept \"0\""),
              (std::vector<std::string>{"CHAT_JOIN:0:Room One", "CHAT_UPDATE_BUDDY:0:T:TestAlice:TestBob"}));
    const auto bobLines = bob.Lines();
    EXPECT_EQ(std::vector<std::string>(bobLines.begin() + static_cast<std::ptrdiff_t>(bobBefore),
                                       bobLines.begin() + static_cast<std::ptrdiff_t>(bobBefore) + 2),
              (std::vector<std::string>{"IM_IN_ENC2:Test Alice:T:F:T: U :F:L:en:Hello (you)",
                                        "CHAT_INVITE:Room One:0:TestAlice:join us"}));
    const auto aliceHas = [&](const std::string& line) {
        return TocTestServer::WaitFor([&] {
            const auto lines = alice.Lines();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    };
    // Alice is told that Bob joined, listing only him.
    EXPECT_TRUE(aliceHas("CHAT_UPDATE_BUDDY:0:T:TestBob"));
    EXPECT_EQ(alice.Answer("toc_chat_send \"0\" \"hi\""),
              std::vector<std::string>{"CHAT_IN_ENC:0:TestAlice:F:A:en:hi"});
    // Bob gets the chat message too, as his newest line.
    EXPECT_TRUE(TocTestServer::WaitFor([&] { return bob.Lines().back() == "CHAT_IN_ENC:0:TestAlice:F:A:en:hi"; }));
}

TEST_F(TocTestServerTest, ClosesWithoutAWordOnAnEmptyOrOverlongCommand)
{
    // The longest line a server takes: 2047 bytes, 2048 with its NUL.
    const std::string longest = "toc_set_info \"" + std::string(2047 - 15, 'x') + "\"";
    // Fourteen bytes of prefix plus the closing quote make 15, so 2032 x's give 2047 bytes;
    // overlong has one more and, with its NUL, passes the limit.
    ASSERT_EQ(longest.size(), 2047u);
    const std::string overlong = "toc_set_info \"" + std::string(2048 - 15, 'x') + "\"";
    // Each bad command gets a fresh session: an empty line, one of NULs only, and two lines of
    // 2048 bytes before the NUL.
    for (const std::string& command : {std::string(), std::string("\0\0", 2), longest + " ", overlong}) {
        RawClient client(server.Port());
        ASSERT_TRUE(client.SignOn("testalice"));
        // The longest legal line is accepted silently first, so the close below is caused by the
        // bad command and not by length in general.
        EXPECT_EQ(client.Answer(longest), std::vector<std::string>{});
        const std::size_t before = client.Lines().size();
        client.SendLine(command);
        EXPECT_TRUE(client.WaitForClose()) << command.size();
        // Nothing at all is sent before the hang-up.
        EXPECT_EQ(client.Lines().size(), before);
    }
}

TEST_F(TocTestServerTest, TakesAFrameOfTheLongestLengthCutIntoPiecesAndIgnoresOtherChannels)
{
    RawClient client(server.Port());
    ASSERT_TRUE(client.SignOn("testalice"));
    const std::size_t before = client.Lines().size();
    // An empty frame and a frame of 0xFFFF bytes on channels other than 2 must be taken and
    // produce no lines.
    client.Send(Frame(5, 9, ""));
    client.Send(Frame(3, 9, std::string(0xFFFF, '\xff')));
    const std::string line = Frame(2, 10, std::string("not_a_command\0", 14));
    // The line goes out one byte per write with a pause after each, so the server must join the
    // pieces of the frame.
    for (const char c : line) {
        client.Send(std::string(1, c));
        // A predicate that never holds makes this a plain 1 ms pause.
        TocTestServer::WaitFor([] { return false; }, 1);
    }
    ASSERT_TRUE(client.WaitForLines(before + 1));
    EXPECT_EQ(client.Lines().back(), "ERROR:913:internal server error");
    const auto received = server.Received();
    ASSERT_GE(received.size(), 3u);
    // Received records frames of every channel, so the big frame is the one just before the line.
    EXPECT_EQ(received[received.size() - 2].Payload.size(), 0xFFFFu);
    EXPECT_EQ(server.ReceivedLines().back(), "not_a_command");
}

TEST_F(TocTestServerTest, SurvivesGarbageFramesAndKeepsServing)
{
    // A fixed seed makes the garbage identical on every run; the shift drops the generator's low
    // bits.
    unsigned seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3; ++round) {
        RawClient client(server.Port());
        // Round 0 sends garbage before sign-on, the later rounds after it, so both states are
        // tried.
        if (round == 0) {
            ASSERT_TRUE(client.Connected());
            client.Send("FLAPON\n\n");
        } else {
            ASSERT_TRUE(client.SignOn("testalice"));
        }
        std::string garbage;
        for (int i = 0; i < 200; ++i) {
            std::string payload(next() % 3000, '\0');
            for (char& c : payload)
                c = static_cast<char>(next());
            // Random channel 0 to 7, any sequence, and a payload of up to 2999 bytes.
            garbage += Frame(next() % 8, next(), payload);
        }
        client.Send(garbage);
        // Whether the server hangs up is not checked; only that it keeps serving afterwards.
        TocTestServer::WaitFor([&] { return !client.Open(); }, 1000);
    }
    RawClient client(server.Port());
    EXPECT_TRUE(client.SignOn("testalice"));
    EXPECT_TRUE(server.SignedOn());
}

TEST_F(TocTestServerTest, HangsUpOnBytesThatDoNotStartAFrame)
{
    // Frames the server would take, each with its '*' marker replaced: the
    // client's sign-on frame, and a line once signed on.
    const auto unmarked = [](char first, std::string frame) {
        // Byte 0 of a frame is its marker; only that byte changes, so the rest of the frame stays
        // valid.
        frame[0] = first;
        return frame;
    };
    const std::string signOnFrame = Frame(1, 0, std::string("\0\0\0\1\0\1\0\x09testalice", 17));
    const std::string line = Frame(2, 3, std::string("toc_get_info \"testbob\"\0", 23));
    // None of these is '*', including 'F', the first byte of the greeting.
    for (const char first : {'\0', '#', 'F', '\xff'}) {
        {
            RawClient client(server.Port());
            ASSERT_TRUE(client.Connected());
            client.Send("FLAPON\n\n");
            // The server's sign-on frame must arrive first, so the bad frame hits the sign-on
            // stage.
            ASSERT_TRUE(TocTestServer::WaitFor([&] { return !client.Frames().empty(); }));
            client.Send(unmarked(first, signOnFrame));
            EXPECT_TRUE(client.WaitForClose()) << "sign-on frame starting " << Printable(std::string(1, first));
        }
        {
            RawClient client(server.Port());
            ASSERT_TRUE(client.SignOn("testalice"));
            const std::size_t before = client.Lines().size();
            client.Send(unmarked(first, line));
            EXPECT_TRUE(client.WaitForClose()) << "line starting " << Printable(std::string(1, first));
            EXPECT_EQ(client.Lines().size(), before);
            // The unmarked line must not have been taken in as a line.
            EXPECT_NE(server.ReceivedLines().back(), "toc_get_info \"testbob\"");
        }
    }
}

TEST_F(TocTestServerTest, ResetsWithRstAndClosesWithFin)
{
    // A plain socket, because Qt reports a reset the same way as a close.
    const auto closeAs = [&](bool reset) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::send(fd, "FLAPON\n\n", 8, 0), 8);
        // Connections are numbered from 0 in order of arrival; the reset run connects first and
        // the close run second.
        const int connection = reset ? 0 : 1;
        // Once the greeting is recorded the server holds this connection, so it can be acted on.
        EXPECT_TRUE(TocTestServer::WaitFor([&] { return !server.Greeting(connection).empty(); }));
        if (reset)
            server.ResetConnection(connection);
        else
            server.CloseConnection(connection);
        int result = 0;
        // The sign-on frame may still be waiting, so data is read and skipped until recv reports
        // the end (0) or an error other than EAGAIN; if time runs out, result is left as EAGAIN.
        TocTestServer::WaitFor([&] {
            char buffer[64];
            const auto got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0)
                return false;
            result = got == 0 ? 0 : errno;
            return got == 0 || errno != EAGAIN;
        });
        ::close(fd);
        return result;
    };
    EXPECT_EQ(closeAs(true), ECONNRESET);
    EXPECT_EQ(closeAs(false), 0);
}

TEST_F(TocTestServerTest, LetsATestTakeOverALine)
{
    server.LineHook = [&](int connection, const std::string& line) {
        // Returning false leaves every other line to the server as usual.
        if (!line.starts_with("toc2_login"))
            return false;
        // Returning true keeps the server from answering the login itself, so no SIGN_ON or
        // CONFIG2 follows.
        server.SendLine("ERROR:983", connection);
        return true;
    };
    RawClient client(server.Port());
    ASSERT_TRUE(client.SignOn("testalice"));
    // The single error line is all that came, and unlike ERROR:980 it does not close the
    // connection.
    EXPECT_EQ(client.Lines(), std::vector<std::string>{"ERROR:983"});
    EXPECT_TRUE(client.Open());
}

} // namespace
