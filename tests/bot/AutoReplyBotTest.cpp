// The example bot (examples/autoreply-bot), run as a program against the
// TOC2 test server on loopback, with its waits shortened by its options: it
// ends on a refused sign-on, answers instant messages within its quiet
// period's limit, gives up a sign-on that gets no answer, and signs on again
// after a lost connection with waits that grow.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TocTestServer.h"

using testing_support::TocTestServer;

namespace {

using Lines = std::vector<std::string>;

std::string ImFromBob(const std::string& text, bool automatic = false)
{
    return std::string("IM_IN_ENC2:Test Bob:") + (automatic ? "T" : "F") + ":F:T: U :F:L:en:" + text;
}

class BotOnLoopback : public ::testing::Test {
protected:
    BotOnLoopback()
    {
        server.AddAccount({"Test Alice", "password", {}});
        server.AddAccount({"Test Bob", "password", {}});
    }

    void SetUp() override { ASSERT_TRUE(server.Listen()); }

    void TearDown() override
    {
        if (bot.state() != QProcess::NotRunning) {
            bot.kill();
            bot.waitForFinished(5000);
        }
    }

    // Starts the bot as Test Alice on the test server, with these options.
    void Start(const QStringList& options, const std::string& password = "password")
    {
        out_.clear();
        err_.clear();
        QStringList arguments = options;
        arguments << "127.0.0.1" << QString::number(server.Port()) << "Test Alice" << QString::fromStdString(password)
                  << "Back soon.";
        bot.start(QStringLiteral(AUTOREPLY_BOT), arguments);
        ASSERT_TRUE(bot.waitForStarted(5000));
    }

    const std::string& Out()
    {
        out_ += bot.readAllStandardOutput().toStdString();
        return out_;
    }
    const std::string& Err()
    {
        err_ += bot.readAllStandardError().toStdString();
        return err_;
    }
    // The lines the bot has printed that start with `prefix`.
    Lines OutLines(const std::string& prefix)
    {
        Lines found;
        const std::string& out = Out();
        std::size_t at = 0;
        while (at < out.size()) {
            std::size_t end = out.find('\n', at);
            if (end == std::string::npos)
                break;
            const std::string line = out.substr(at, end - at);
            if (line.starts_with(prefix))
                found.push_back(line);
            at = end + 1;
        }
        return found;
    }
    bool WaitForOut(const std::string& text, int timeoutMs = 5000)
    {
        return TocTestServer::WaitFor([&] { return Out().find(text) != std::string::npos; }, timeoutMs);
    }
    bool WaitForExit(int timeoutMs = 5000)
    {
        return TocTestServer::WaitFor([&] { return bot.state() == QProcess::NotRunning; }, timeoutMs);
    }
    bool WaitForSignOns(std::size_t count, int timeoutMs = 10000)
    {
        return TocTestServer::WaitFor([&] { return OutLines("signed on as").size() >= count; }, timeoutMs);
    }
    // The replies the server has had from the bot on its latest connection.
    std::size_t Replies() const
    {
        const auto lines = server.ReceivedLines();
        return static_cast<std::size_t>(
            std::count(lines.begin(), lines.end(), std::string(R"(toc_send_im "testbob" "Back soon." auto)")));
    }
    static void Settle(int ms)
    {
        TocTestServer::WaitFor([] { return false; }, ms);
    }

    TocTestServer server;
    QProcess bot;

private:
    std::string out_;
    std::string err_;
};

TEST_F(BotOnLoopback, ARefusedSignOnEndsTheBotWithStatusOneAndTheServersReason)
{
    const struct {
        const char* Password;
        const char* Refusal; // what the server answers to the sign-on, if not a wrong password's
        const char* Reason;
    } cases[] = {
        {"wrong", nullptr, "Invalid account or password (error 980)"},
        {"password", "ERROR:983", "You are attempting to sign on again too soon (error 983)"},
        {"password", "ERROR:989:17", "Sign on Blocked (error 989)"},
        {"password", "ERROR:989:5", "Unknown error code 989, sub error: 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reason);
        server.LineHook = [&](int connection, const std::string& line) {
            if (!c.Refusal || !line.starts_with("toc2_login"))
                return false;
            server.SendLine(c.Refusal, connection);
            server.CloseConnection(connection);
            return true;
        };
        const int connections = server.ConnectionCount();
        // A retry, were there one, would come at once.
        Start({"--retry=0.01"}, c.Password);
        ASSERT_TRUE(WaitForExit()) << Out();
        EXPECT_EQ(bot.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(bot.exitCode(), 1);
        EXPECT_NE(Err().find("the server refused the sign-on: " + std::string(c.Reason)), std::string::npos) << Err();
        Settle(100);
        EXPECT_EQ(server.ConnectionCount(), connections + 1);
    }
}

TEST_F(BotOnLoopback, AnswersAnInstantMessageThenKeepsQuietForAWhileAndNeverAnswersAnAutomaticReply)
{
    // The wait for the server's answer ends with the sign-on: the bot stays on.
    Start({"--quiet=0.5", "--answer-wait=0.3"});
    ASSERT_TRUE(WaitForSignOns(1)) << Out();
    ASSERT_FALSE(server.WaitForLine("toc_init_done").empty());

    server.SendLine(ImFromBob("<b>Hello</b>"));
    ASSERT_TRUE(WaitForOut("answered Test Bob\n")) << Out();
    EXPECT_NE(Out().find("Test Bob: Hello\n"), std::string::npos) << Out();
    EXPECT_TRUE(TocTestServer::WaitFor([&] { return Replies() == 1; }));

    // Inside the quiet period: read, not answered.
    server.SendLine(ImFromBob("again"));
    ASSERT_TRUE(WaitForOut("Test Bob: again\n"));
    // After it, an automatic reply is still not answered; a message is.
    Settle(600);
    server.SendLine(ImFromBob("I am away", true));
    ASSERT_TRUE(WaitForOut("Test Bob: I am away\n"));
    Settle(100);
    EXPECT_EQ(Replies(), 1u);
    server.SendLine(ImFromBob("third"));
    ASSERT_TRUE(WaitForOut("Test Bob: third\n"));
    EXPECT_TRUE(TocTestServer::WaitFor([&] { return Replies() == 2; }));
    Settle(100);
    EXPECT_EQ(Replies(), 2u);
    EXPECT_EQ(OutLines("answered").size(), 2u) << Out();
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_TRUE(server.IsOpen());
    EXPECT_EQ(Out().find("no answer"), std::string::npos) << Out();
}

TEST_F(BotOnLoopback, SignsOnAgainAfterTheServerDropsItWaitingLongerEachTimeUpToTheLongest)
{
    server.SignedOnHook = [&](int connection) { server.CloseConnection(connection); };
    Start({"--retry=0.05", "--retry-max=0.4"});
    ASSERT_TRUE(WaitForSignOns(6)) << Out();
    const Lines waits = OutLines("signing on again in");
    ASSERT_GE(waits.size(), 5u) << Out();
    EXPECT_EQ(Lines(waits.begin(), waits.begin() + 5),
              (Lines{"signing on again in 0.05 s", "signing on again in 0.1 s", "signing on again in 0.2 s",
                     "signing on again in 0.4 s", "signing on again in 0.4 s"}));
    EXPECT_NE(Out().find("connection lost: Connection closed by the server\n"), std::string::npos) << Out();

    // A connection that lasted the longest wait starts the waits afresh.
    server.SignedOnHook = nullptr;
    const std::size_t signOns = OutLines("signed on as").size();
    ASSERT_TRUE(WaitForSignOns(signOns + 1));
    ASSERT_FALSE(server.WaitForLine("toc_init_done").empty());
    Settle(500);
    server.CloseConnection();
    ASSERT_TRUE(WaitForSignOns(signOns + 2)) << Out();
    EXPECT_EQ(OutLines("signing on again in").back(), "signing on again in 0.05 s");
    EXPECT_EQ(bot.state(), QProcess::Running);
}

TEST_F(BotOnLoopback, GivesUpASignOnThatGetsNoAnswerAndTriesAgain)
{
    // The first connection's sign-on line gets no answer at all.
    server.LineHook = [](int connection, const std::string& line) {
        return connection == 0 && line.starts_with("toc2_login");
    };
    Start({"--answer-wait=0.3", "--retry=0.05"});
    ASSERT_TRUE(WaitForOut("no answer from the server within 0.3 s: sign-on given up\n")) << Out();
    EXPECT_TRUE(TocTestServer::WaitFor([&] { return !server.IsOpen(0); }));
    ASSERT_TRUE(WaitForSignOns(1)) << Out();
    EXPECT_EQ(server.ConnectionCount(), 2);
    EXPECT_EQ(OutLines("signing on again in"), Lines{"signing on again in 0.05 s"});
}

} // namespace
