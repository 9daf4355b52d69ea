// A sign-on that the server never completes ends after thirty seconds, and
// nothing else is ever ended by that wait.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"

using testing_support::WindowFixture;

namespace {

// The wait's timer fires thirty seconds after it was started, if it still runs.
void ThirtySecondsPass(WindowFixture& f)
{
    // A stopped timer never fires, so the handler is called only while the timer runs. The checks
    // after a stopped wait then show that the thirty seconds no longer change anything.
    if (f.Window->tmrSignOn->isActive())
        f.Window->tmrSignOn_Timer();
}

// Delivers the same frame that CompleteSignOn sends right after the connect. It takes the next
// server sequence number, so later Server lines keep counting on from it.
void SendSignOnFrame(WindowFixture& f)
{
    f.Sock->Arrive(testing_support::Frame(1, f.ServerSequence++, std::string("\0\0\0\1", 4)));
}

TEST(SignOnTimeoutTest, AServerThatNeverCompletesTheSignOnIsLeftAfterThirtySeconds)
{
    // Each value names the first step the server leaves unanswered, and the ifs below play every
    // step before it in order. Configuration, for example, gets the connect, the frame, SIGN_ON
    // and NICK, but never CONFIG2.
    enum class Silent { Connect, SignOnFrame, SignOn, Configuration };
    const struct {
        const char* What;
        Silent From;
    } cases[] = {
        {"the connect is never answered", Silent::Connect},
        {"connected, the server never speaks", Silent::SignOnFrame},
        {"the server never answers toc2_login", Silent::SignOn},
        {"SIGN_ON and NICK, then nothing", Silent::Configuration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WindowFixture f;
        f.ClickSignOn();
        ASSERT_TRUE(f.Window->tmrSignOn->isActive());
        EXPECT_EQ(f.Window->tmrSignOn->interval(), 30000);
        // Qt's coarse timers may fire a few percent off their interval, so only the precise type
        // holds the wait to the full thirty seconds.
        EXPECT_EQ(f.Window->tmrSignOn->timerType(), Qt::PreciseTimer) << "never ends the thirty seconds early";
        if (c.From != Silent::Connect)
            f.Sock->CompleteConnect();
        if (c.From == Silent::SignOn || c.From == Silent::Configuration)
            SendSignOnFrame(f);
        if (c.From == Silent::Configuration) {
            f.Server("SIGN_ON:TOC2.0");
            f.Server("NICK:Test Alice");
        }
        ASSERT_EQ(f.Window->lblErrors->text(), QStringLiteral("Signing on..."));
        // The count is taken after the earlier steps, so the comparison below sees only a close
        // caused by the wait itself.
        const int closesBefore = f.Sock->CloseCalls;

        ThirtySecondsPass(f);
        EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("No answer from the server."));
        EXPECT_TRUE(f.Window->cmdSignOn->isEnabled());
        EXPECT_FALSE(f.Window->cmdSignOff->isEnabled());
        EXPECT_FALSE(f.Window->blnSignedOn);
        EXPECT_GT(f.Sock->CloseCalls, closesBefore) << "the connection is given up";
        // The timeout is reported in the status line alone; no message box may be raised for it.
        EXPECT_TRUE(f.Dialogs.Boxes.empty());
        EXPECT_FALSE(f.Window->tmrSignOn->isActive());

        // The socket's late news of the abandoned connection changes nothing.
        f.Sock->PeerClose();
        EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("No answer from the server."));
        EXPECT_TRUE(f.Dialogs.Boxes.empty());

        // Signing on again waits thirty seconds again, and can succeed.
        f.Window->cmdSignOn->click();
        EXPECT_TRUE(f.Window->tmrSignOn->isActive());
        f.CompleteSignOn();
        // After a completed sign-on, the thirty seconds passing must leave "Online." in place,
        // which shows that success stopped the second wait.
        ThirtySecondsPass(f);
        EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Online."));
        EXPECT_TRUE(f.Window->blnSignedOn);
    }
}

// Once the sign-on has ended one way or another, the thirty seconds passing
// later never overwrite what the status line says then.
TEST(SignOnTimeoutTest, EveryOtherEndOfTheSignOnStopsTheWait)
{
    const struct {
        const char* What;
        // Each case ends the sign-on in its own way through the fixture, and Status is what the
        // status line must show afterwards.
        void (*End)(WindowFixture&);
        QString Status;
    } cases[] = {
        {"signed on", [](WindowFixture& f) { f.CompleteSignOn(); }, QStringLiteral("Online.")},
        {"a refused password",
         [](WindowFixture& f) {
             f.Sock->CompleteConnect();
             SendSignOnFrame(f);
             // The server's close after the error must not replace the error's text, as the Status
             // of this case requires.
             f.Server("ERROR:980");
             f.Sock->PeerClose();
         },
         QStringLiteral("Invalid account or password. Error Code: 980")},
        {"signing on too soon",
         [](WindowFixture& f) {
             f.Sock->CompleteConnect();
             SendSignOnFrame(f);
             f.Server("ERROR:983");
             f.Sock->PeerClose();
         },
         QStringLiteral("You are attempting to sign on again too soon. Error Code: 983")},
        {"Sign off while connecting", [](WindowFixture& f) { f.Window->cmdSignOff->click(); },
         QStringLiteral("Offline.")},
        {"a lost connection", [](WindowFixture& f) { f.Sock->Fail("Connection refused"); }, QStringLiteral("Offline.")},
        {"a host that does not exist", [](WindowFixture& f) { f.Sock->Fail("Host not found"); },
         QStringLiteral("Host not found")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WindowFixture f;
        f.ClickSignOn();
        c.End(f);
        ASSERT_EQ(f.Window->lblErrors->text(), c.Status);
        // These are recorded after the ending because each ending may leave them differently; the
        // wait is only required not to change them.
        const bool signOnEnabled = f.Window->cmdSignOn->isEnabled();
        const auto boxes = f.Dialogs.Boxes.size();

        // ThirtySecondsPass does nothing on a stopped timer, so this check is what keeps the
        // unchanged-state checks below from passing trivially.
        EXPECT_FALSE(f.Window->tmrSignOn->isActive());
        ThirtySecondsPass(f);
        EXPECT_EQ(f.Window->lblErrors->text(), c.Status);
        EXPECT_EQ(f.Window->cmdSignOn->isEnabled(), signOnEnabled);
        EXPECT_EQ(f.Dialogs.Boxes.size(), boxes);
    }
}

TEST(SignOnTimeoutTest, OnlyAStartedSignOnIsWaitedFor)
{
    WindowFixture f;
    EXPECT_FALSE(f.Window->tmrSignOn->isActive());
    f.ClickSignOn(QStringLiteral("a"));
    EXPECT_FALSE(f.Window->tmrSignOn->isActive()) << "a refused screen name starts nothing";
    // The port is set after the refused name, and the next click uses the fixture's default name,
    // so the port alone is what the second click fails on.
    f.Window->txtPort->setText(QStringLiteral("0"));
    f.ClickSignOn();
    EXPECT_FALSE(f.Window->tmrSignOn->isActive()) << "an invalid port starts nothing";
    EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Invalid port."));
}

} // namespace
