// Nothing the window sends may break the server's 2048-byte limit on a
// command's frame: a server drops the connection over a longer one. A reply
// or away message that does not fit is not sent, and the user is told why.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LoopbackSignOn.h"
#include "TocTestServer.h"
#include "WindowFixture.h"

using testing_support::TocTestServer;
using testing_support::WindowFixture;

namespace {

class LineLimitTest : public ::testing::Test, protected WindowFixture {
protected:
    void SetUp() override { SignOn(); }
    bool HintShown() const { return !Window->lblReplyHint->isHidden(); }
};

TEST_F(LineLimitTest, AReplyThatDoesNotFitIsNotSentAndTheStatusLineSaysByHowMuch)
{
    // Each "(" goes out as two bytes: toc_send_im "bob" "<4000 bytes>" auto
    // and the NUL make 4026 bytes, 1978 over the limit.
    Window->txtAuto->setPlainText(QString(2000, u'('));
    IM("Bob", "hello");
    EXPECT_TRUE(SentLines().empty());
    EXPECT_EQ(Window->lblErrors->text(),
              QStringLiteral("Reply to Bob not sent: it is 1978 bytes too long for the server."));
    EXPECT_FALSE(Window->tmrRate->isActive()) << "no quiet period for a reply that went nowhere";
    EXPECT_EQ(Log(), QStringLiteral("Bob: hello\n"));
    EXPECT_TRUE(Window->blnSignedOn);

    // Once the user shortens it, the next message is answered and the status
    // line is back to the connection's state.
    Window->txtAuto->setPlainText(QStringLiteral("Back soon (really)"));
    IM("Bob", "still there?");
    EXPECT_EQ(SentLines(), std::vector<std::string>{R"~(toc_send_im "bob" "Back soon \(really\)" auto)~"});
    EXPECT_TRUE(Window->tmrRate->isActive());
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Online."));
}

TEST_F(LineLimitTest, WhetherAReplyFitsDependsOnTheSender)
{
    // 2024 bytes once escaped: at the limit beside a one-character name,
    // over it beside a longer one.
    const QString reply = QString(1012, u'$');
    Window->txtAuto->setPlainText(reply);
    EXPECT_FALSE(HintShown()) << "some sender could still get it";

    IM("Some Body", "hi");
    EXPECT_TRUE(SentLines().empty());
    EXPECT_EQ(Window->lblErrors->text(),
              QStringLiteral("Reply to Some Body not sent: it is 7 bytes too long for the server."));

    IM("X", "hi");
    const auto lines = SentLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size() + 1, 2048u);
}

TEST_F(LineLimitTest, TheHintShowsWhileTheReplyCannotFitAnySender)
{
    const struct {
        const char* What;
        QString Text;
        bool Shown;
        QString ToolTip;
    } cases[] = {
        {"the default text", QStringLiteral("Text to auto respond with."), false, {}},
        {"2000 plain characters", QString(2000, u'a'), false, {}},
        {"escaped, at the limit", QString(1012, u'('), false, {}},
        {"escaped, one byte over", QString(1012, u'(') + QStringLiteral("a"), true,
         QStringLiteral("This response message is 1 byte too long for the server: no reply can be sent.")},
        {"2000 escaped characters", QString(2000, u'\\'), true,
         QStringLiteral("This response message is 1976 bytes too long for the server: no reply can be sent.")},
        // 680 CJK characters are 2040 bytes of UTF-8; 1000 emoji 4000.
        {"three-byte characters", QString(680, QChar(0x4E2D)), true,
         QStringLiteral("This response message is 16 bytes too long for the server: no reply can be sent.")},
        {"four-byte characters", QString::fromUtf8("\xF0\x9F\x98\x80").repeated(1000), true,
         QStringLiteral("This response message is 1976 bytes too long for the server: no reply can be sent.")},
        {"back to short", QStringLiteral("ok"), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Window->txtAuto->setPlainText(c.Text);
        EXPECT_EQ(HintShown(), c.Shown);
        if (c.Shown) {
            EXPECT_EQ(Window->lblReplyHint->toolTip(), c.ToolTip);
        }
    }
    // The hint is only a warning: nothing else changes.
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Online."));
    EXPECT_TRUE(SentLines().empty());
}

TEST_F(LineLimitTest, AnAwayMessageThatDoesNotFitIsNotSentAndAwayStaysOff)
{
    // "<font color=red><b>" and 2100 characters: 2119 in quotes after
    // toc_set_away, 2135 bytes with the NUL.
    Dialogs.Answers.push_back(std::string(2100, 'z'));
    Window->cmdAway->click();
    EXPECT_TRUE(SentLines().empty());
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away On?"));
    EXPECT_EQ(Window->lblErrors->text(),
              QStringLiteral("Away message not sent: it is 87 bytes too long for the server."));

    Dialogs.Answers.push_back("Gone fishing");
    Window->cmdAway->click();
    EXPECT_EQ(SentLines(), std::vector<std::string>{R"(toc_set_away "<font color=red><b>Gone fishing")"});
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away Off?"));
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Online.")) << "the refusal goes once an away message went out";
}

// A refusal stays until an action of its own kind succeeds: a reply that goes
// out says nothing about the away message, nor the other way round.
TEST_F(LineLimitTest, ARefusalGoesOnlyWithTheNextSuccessOfItsKind)
{
    const QString awayRefusal = QStringLiteral("Away message not sent: it is 87 bytes too long for the server.");
    Dialogs.Answers.push_back(std::string(2100, 'z'));
    Window->cmdAway->click();
    ASSERT_EQ(Window->lblErrors->text(), awayRefusal);
    IM("Bob", "hello");
    ASSERT_EQ(SentLines().size(), 1u);
    EXPECT_EQ(Window->lblErrors->text(), awayRefusal) << "a reply is not an away message";

    const QString replyRefusal = QStringLiteral("Reply to Bob not sent: it is 1978 bytes too long for the server.");
    Window->tmrRate_Timer();
    Window->txtAuto->setPlainText(QString(2000, u'('));
    IM("Bob", "again");
    ASSERT_EQ(Window->lblErrors->text(), replyRefusal);
    Dialogs.Answers.push_back("Gone fishing");
    Window->cmdAway->click();
    ASSERT_EQ(SentLines().size(), 1u);
    EXPECT_EQ(Window->lblErrors->text(), replyRefusal) << "an away message is not a reply";
}

// Against the test server, which drops a client over the limit as real
// servers do: the refused reply leaves the session up.
TEST(LineLimitOnLoopback, ARefusedReplyKeepsTheSessionUp)
{
    testing_support::LoopbackWindow loopback;
    auto& window = loopback.Window;
    auto& server = loopback.Server;
    window.txtAuto->setPlainText(QString(2000, u'('));
    ASSERT_TRUE(loopback.SignOn());

    server.SendLine("IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:hello");
    EXPECT_TRUE(TocTestServer::WaitFor([&] {
        return window.lblErrors->text() ==
               QStringLiteral("Reply to Test Bob not sent: it is 1982 bytes too long for the server.");
    })) << window.lblErrors->text().toStdString();

    window.txtAuto->setPlainText(QStringLiteral("Back soon"));
    server.SendLine("IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:hello again");
    EXPECT_FALSE(server.WaitForLine("toc_send_im").empty());
    EXPECT_TRUE(server.IsOpen());
    EXPECT_TRUE(window.blnSignedOn);
    EXPECT_TRUE(loopback.Dialogs.Boxes.empty());
    EXPECT_EQ(server.ReceivedLines().back(), R"(toc_send_im "testbob" "Back soon" auto)");
}

} // namespace
