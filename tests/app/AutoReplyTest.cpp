// The log of incoming messages, the automatic reply and its quiet period,
// the away toggle and the profile published at sign-on.
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "WindowFixture.h"

using testing_support::WindowFixture;

namespace {

// Each test starts signed on through SetUp; tests that need the log to hold a single entry build
// their own signed-on WindowFixture per case instead.
class AutoReplyTest : public ::testing::Test, protected WindowFixture {
protected:
    void SetUp() override { SignOn(); }

    // A message handed straight to the window's event, as the control raises it.
    void Deliver(std::string strUserName, std::string strMessage)
    {
        // Calls the window's event directly, skipping the server and the parser: false marks the
        // message as sent by a person, so it is answered, and " O " is the same user class the
        // server lines below carry.
        bool blnAutoResponse = false;
        std::string strUserClass = " O ";
        Window->InstantMessage(strUserName, strMessage, blnAutoResponse, strUserClass);
    }
};

TEST_F(AutoReplyTest, EachMessageIsLoggedWithoutItsTags)
{
    const struct {
        const char* Text;
        const char* Entry;
    } cases[] = {
        {"<b>hi</b> there", "Alice: hi there\n"},
        {"<html><body></body></html>", "Alice: \n"},
        {"a < b", "Alice: a < b\n"},
        {"1 > 0 <i>", "Alice: 1 > 0 \n"},
        {"time: 10:30 &amp; <a href=\"x\">on</a>", "Alice: time: 10:30 & on\n"},
        {"", "Alice: \n"},
    };
    // A fresh window per case, so the log holds exactly that case's entry, even after an empty or
    // all-tag message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        WindowFixture f;
        f.SignOn();
        f.IM("Alice", c.Text);
        EXPECT_EQ(f.Log(), QString::fromUtf8(c.Entry));
    }
}

TEST_F(AutoReplyTest, TheLogShowsTheCharactersTheSenderEscaped)
{
    IM("Alice", "Tom &amp; Jerry &lt;3");
    EXPECT_EQ(Log(), QStringLiteral("Alice: Tom & Jerry <3\n"));

    // Tags go before references are decoded, so an escaped tag is shown.
    IM("Bob", "<b>&lt;b&gt;</b>&#x263a; &amp;lt; &copy;");
    EXPECT_EQ(Log(), QStringLiteral("Alice: Tom & Jerry <3\nBob: <b>\u263a &lt; &copy;\n"));
}

// 25524 copies of "&lt;" decode to 25524 characters, so B's entry counts 3 + 25524 + 2 = 25529 and
// the log 65534, still below the cap. Counted as sent, each reference would be four characters and
// C would already empty the log.
TEST_F(AutoReplyTest, TheLogsCharacterCountIsOfTheDecodedText)
{
    std::string escaped;
    for (int i = 0; i < 25524; ++i)
        escaped += "&lt;";
    Deliver("A", std::string(40000, 'x')); // 40005 characters
    Deliver("B", escaped);                 // 65534 decoded, far more as sent
    Deliver("C", "kept");                  // below the cap: appended
    EXPECT_TRUE(Log().startsWith(QStringLiteral("A: xxx")));
    EXPECT_TRUE(Log().contains(QStringLiteral("B: <<<")));
    EXPECT_TRUE(Log().endsWith(QStringLiteral("C: kept\n")));

    // After C the log counts 65534 + 9 = 65543, at or above 65535, so D's entry replaces
    // everything.
    Deliver("D", "first after the cap");
    EXPECT_EQ(Log(), QStringLiteral("D: first after the cap\n"));
}

TEST_F(AutoReplyTest, TheWindowsRemoveHtmlIsTheControls)
{
    const char* const texts[] = {"<b>caf\u00e9</b> <", "a < b", "1 > 0 <i>", "> x <y> &lt;z&gt;", "<<a>>", ""};
    // Each text goes through the window's QString version and through the control's UTF-8
    // std::string version; both must give the same result, including for a lone "<" or nested
    // brackets.
    for (const char* text : texts) {
        const QString strMessage = QString::fromUtf8(text);
        EXPECT_EQ(Window->RemoveHtml(strMessage),
                  QString::fromStdString(Window->ZemTOCSock->RemoveHtml(strMessage.toStdString())))
            << text;
    }
    // A trailing "<" that opens no tag is kept.
    EXPECT_EQ(Window->RemoveHtml(QStringLiteral("<b>caf\u00e9</b> <")), QStringLiteral("caf\u00e9 <"));
}

TEST_F(AutoReplyTest, EntriesFollowOneAnotherWithTheCaretAtTheEnd)
{
    IM("Alice", "one");
    // A line break inside a message is kept, and every entry ends with one.
    IM("Test Bob", "two\nlines");
    EXPECT_EQ(Log(), QStringLiteral("Alice: one\nTest Bob: two\nlines\n"));
    EXPECT_TRUE(Window->txtIncomingIMs->textCursor().atEnd());
}

TEST_F(AutoReplyTest, TheFirstMessageIsAnsweredTheRestOfTheQuietPeriodOnlyLogged)
{
    // The reply goes to the sender's name lower-cased with its space removed, and starts the quiet
    // period.
    IM("Test Alice", "hello");
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_send_im \"testalice\" \"Text to auto respond with.\" auto"});
    EXPECT_TRUE(Window->tmrRate->isActive());

    IM("Bob", "me too");
    IM("Test Alice", "again");
    EXPECT_TRUE(SentLines().empty());
    EXPECT_EQ(Log(), QStringLiteral("Test Alice: hello\nBob: me too\nTest Alice: again\n"));

    // Firing the timer by hand ends the quiet period; what arrived during it stays unanswered.
    // SentLines returns only what went out since its last call.
    Window->tmrRate_Timer();
    EXPECT_FALSE(Window->tmrRate->isActive());
    EXPECT_TRUE(SentLines().empty()) << "messages of the quiet period are never answered";

    Window->txtAuto->setPlainText(QStringLiteral("Back (soon)"));
    IM("Bob", "third");
    // Parentheses in the reply are escaped with a backslash on the wire.
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_send_im \"bob\" \"Back \\(soon\\)\" auto"});
    EXPECT_TRUE(Window->tmrRate->isActive());
}

TEST_F(AutoReplyTest, TheQuietPeriodIsTheTimersTickAndNothingElse)
{
    IM("Alice", "hello");
    ASSERT_TRUE(Window->tmrRate->isActive());
    EXPECT_EQ(Window->tmrRate->interval(), 10000);
    // Signing off leaves the timer running, so a quick sign-on again is still inside the 10000 ms
    // period.
    Window->cmdSignOff->click();
    EXPECT_TRUE(Window->tmrRate->isActive()) << "signing off does not end the quiet period";
    Window->tmrRate_Timer();
    EXPECT_FALSE(Window->tmrRate->isActive());
}

// Qt lets a coarse timer fire up to 5 % early, which would answer after
// 9.5 seconds of wall time: the quiet period is kept by a precise timer.
TEST_F(AutoReplyTest, TheQuietPeriodIsNeverShorterThanItsTenSeconds)
{
    EXPECT_EQ(Window->tmrRate->interval(), 10000);
    EXPECT_EQ(Window->tmrRate->timerType(), Qt::PreciseTimer);
}

TEST_F(AutoReplyTest, AnEmptyReplyStillGoesOut)
{
    // An empty reply text still sends a toc_send_im with an empty quoted message.
    Window->txtAuto->setPlainText(QString());
    IM("Alice", "hello");
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_send_im \"alice\" \"\" auto"});
}

// Two programs that answered each other's automatic replies would trade
// messages for as long as both run. Replies go out marked as automatic, and
// a message marked so is logged but not answered.
TEST_F(AutoReplyTest, AnAutomaticMessageIsLoggedButNotAnsweredAndStartsNoQuietPeriod)
{
    // Event 2 shows a typing notice; the IM_IN_ENC2 line carries T as the first flag after the
    // sender, which marks the message as automatic.
    Server("CLIENT_EVENT2:Alice:2");
    Server("IM_IN_ENC2:Alice:T:F:T: O :F:L:en:<b>I am away</b>");
    EXPECT_EQ(Log(), QStringLiteral("Alice: I am away\n"));
    // Even an automatic message clears the typing notice.
    EXPECT_EQ(Window->lblTyping->text(), QString());
    EXPECT_TRUE(SentLines().empty());
    EXPECT_FALSE(Window->tmrRate->isActive());

    // A person's message right after it is answered at once, as automatic.
    IM("Alice", "really?");
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_send_im \"alice\" \"Text to auto respond with.\" auto"});
    EXPECT_TRUE(Window->tmrRate->isActive());
}

TEST_F(AutoReplyTest, AMessageClearsTheTypingNotice)
{
    Server("CLIENT_EVENT2:Alice:2");
    ASSERT_EQ(Window->lblTyping->text(), QStringLiteral("Alice is typing..."));
    IM("Alice", "done");
    EXPECT_EQ(Window->lblTyping->text(), QString());
}

TEST_F(AutoReplyTest, TheLogIsEmptiedBeforeAnEntryOnceItHolds65535Characters)
{
    // Each entry counts its sender, ": ", the text and a two-character line break.
    Deliver("A", std::string(40000, 'x')); // 40005 characters
    Deliver("B", std::string(25524, 'y')); // 65534 in all
    Deliver("C", "kept");                  // below the cap: appended
    EXPECT_TRUE(Log().startsWith(QStringLiteral("A: xxx")));
    EXPECT_TRUE(Log().endsWith(QStringLiteral("C: kept\n")));

    // The log counted 65543 after C, so D is the first entry of an empty log, and it counts 22 + 2
    // = 24.
    Deliver("D", "first after the cap");
    EXPECT_EQ(Log(), QStringLiteral("D: first after the cap\n"));

    // A line break counts two characters, inside a message as at its end:
    // 24 + (3 + 65500 + 6 + 2) is exactly the cap.
    Deliver("E", std::string(65500, 'z') + "\r\n\r\n\r\n");
    // E brought the count to exactly 65535, which already triggers emptying before F.
    Deliver("F", "after line breaks");
    EXPECT_EQ(Log(), QStringLiteral("F: after line breaks\n"));
}

TEST_F(AutoReplyTest, TheAwayToggleAsksSendsThePrefixedAnswerAndSwitchesBack)
{
    // Answers is the queue of replies the fake input box gives, in order; Inputs records every
    // prompt shown.
    Dialogs.Answers.push_back("Gone fishing");
    Window->cmdAway->click();
    ASSERT_EQ(Dialogs.Inputs.size(), 1u);
    EXPECT_EQ(Dialogs.Inputs[0].Prompt, "Enter in an away message.");
    EXPECT_EQ(Dialogs.Inputs[0].Title, "Away Message");
    EXPECT_EQ(Dialogs.Inputs[0].Proposed, "I am currently away from my computer right now.");
    // The answer goes out after the fixed "<font color=red><b>" prefix, and the button then offers
    // to switch off.
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_set_away \"<font color=red><b>Gone fishing\""});
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away Off?"));

    // While away the reply still goes out.
    IM("Alice", "there?");
    // Only the reply, so being away does not stop or change the automatic reply.
    EXPECT_EQ(SentLines().size(), 1u);

    Window->cmdAway->click();
    EXPECT_EQ(Dialogs.Inputs.size(), 1u) << "switching off asks nothing";
    // Switching off sends an empty away message, which clears it.
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_set_away \"\""});
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away On?"));
}

TEST_F(AutoReplyTest, AnEmptyAwayMessageIsThePrefixAlone)
{
    Dialogs.Answers.push_back("");
    Window->cmdAway->click();
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_set_away \"<font color=red><b>\""});
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away Off?"));
}

// Cancel, Escape or closing the box: the user said no, so nothing changes.
TEST_F(AutoReplyTest, ACancelledAwayBoxChangesNothing)
{
    // nullopt is how the fake reports a cancelled input box.
    Dialogs.Answers.push_back(std::nullopt);
    Window->cmdAway->click();
    ASSERT_EQ(Dialogs.Inputs.size(), 1u);
    EXPECT_TRUE(SentLines().empty());
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away On?"));
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Online."));

    // The next click asks again, and its answer goes out.
    Dialogs.Answers.push_back("Gone fishing");
    Window->cmdAway->click();
    EXPECT_EQ(Dialogs.Inputs.size(), 2u);
    EXPECT_EQ(SentLines(), std::vector<std::string>{"toc_set_away \"<font color=red><b>Gone fishing\""});
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away Off?"));
}

TEST_F(AutoReplyTest, AwayNeedsASignOnAndSignOffEndsItWithoutSending)
{
    // No answer is queued here; the test only needs the toggle to end up on.
    Window->cmdAway->click();
    ASSERT_EQ(Window->cmdAway->text(), QStringLiteral("Away Off?"));
    // Discards the toc_set_away line so that Sock->Sent below holds only what sign-off sends.
    SentLines();
    Window->cmdSignOff->click();
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away On?"));
    // Sign-off resets the toggle locally and sends no toc_set_away.
    EXPECT_TRUE(Sock->Sent.empty());

    // Signed off, the click shows a warning and never opens the input box, whose count stays at 1.
    Window->cmdAway->click();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "Please sign on first.");
    EXPECT_EQ(Dialogs.Boxes[0].Icon, platform::MessageIcon::Warning);
    EXPECT_EQ(Dialogs.Boxes[0].Title, "Note");
    EXPECT_EQ(Dialogs.Inputs.size(), 1u);
    EXPECT_EQ(Window->cmdAway->text(), QStringLiteral("Away On?"));
}

TEST(ProfileTest, TheProfileGoesOutAtSignOnBeforeTheInitDone)
{
    WindowFixture f;
    f.ClickSignOn();
    f.CompleteSignOn();
    const std::vector<std::string> lines = f.SentLines();
    // The order is login, profile, then toc_init_done, so the profile is set before the sign-on
    // completes.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("toc2_login ", 0), 0u);
    // Quotes inside the profile are escaped with a backslash on the wire.
    EXPECT_EQ(lines[1], "toc_set_info \"<html><body bgcolor=black><font color=white><b>Echowell 3.0</b><br><br>"
                        "Created By Quenby<br>Available at: https://echowell.example.org/<br><br>"
                        "<a href=\\\"https://echowell.example.org/echowell-3.0.zip\\\">DOWNLOAD NOW</b></font>"
                        "</body></html>\"");
    EXPECT_EQ(lines[2], "toc_init_done");
    EXPECT_EQ(
        f.Window->strProfileText,
        QStringLiteral("<html><body bgcolor=black><font color=white><b>Echowell 3.0</b><br><br>Created By Quenby"));
}

TEST(TextTest, TextCrossesTheWireAsUtf8AndBadBytesShowAsReplacements)
{
    WindowFixture f;
    f.ClickSignOn(QStringLiteral("J\u00fcrgen"), QStringLiteral("p\u00e4ss"));
    f.CompleteSignOn("J\xc3\xbcrgen");
    f.SentLines();
    // The tip is compared over 24 bytes: "Echowell 3.0 [User: " is 20, then "j", the two bytes of
    // ü and "r", so the screen name shows lower-cased and its UTF-8 is cut only between characters
    // here.
    EXPECT_EQ(std::string(f.Window->TrayIconData.szTip, 24), "Echowell 3.0 [User: j\xc3\xbc"
                                                             "r");

    f.Window->txtAuto->setPlainText(QStringLiteral("Gr\u00fc\u00dfe \u263a"));
    // Each of the bytes 0xFF and 0xFE is invalid UTF-8 and shows as its own U+FFFD; the sender's
    // name is lower-cased including the accented letter.
    f.IM("Ren\xc3\xa9", "<i>caf\xc3\xa9</i> \xff\xfe ok");
    EXPECT_EQ(f.Log(), QStringLiteral("Ren\u00e9: caf\u00e9 \ufffd\ufffd ok\n"));
    EXPECT_EQ(f.SentLines(), std::vector<std::string>{"toc_send_im \"ren\xc3\xa9\" \"Gr\xc3\xbc\xc3\x9f"
                                                      "e \xe2\x98\xba\" auto"});

    // A hex escape takes every hex digit that follows, so the literal is split to keep "c" from
    // joining \xbc.
    f.Dialogs.Answers.push_back("Bin weg \xe2\x80\x93 bald zur\xc3\xbc"
                                "ck");
    f.Window->cmdAway->click();
    EXPECT_EQ(f.SentLines(),
              std::vector<std::string>{"toc_set_away \"<font color=red><b>Bin weg \xe2\x80\x93 bald zur\xc3\xbc"
                                       "ck\""});

    // Event 1 shows "has entered text." rather than the typing notice, and the invalid byte in the
    // name shows as U+FFFD.
    f.Server("CLIENT_EVENT2:\xc3\xa9lan\xff:1");
    EXPECT_EQ(f.Window->lblTyping->text(), QStringLiteral("\u00e9lan\ufffd has entered text."));
}

} // namespace
