// The status line, the typing notice, the icon's tip and a lost connection.
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"

using testing_support::WindowFixture;

namespace {

// Mixing in WindowFixture gives each test a fresh window, fake socket, notification area and
// dialogs, reached by their member names. Tests that need several windows build their own
// WindowFixture locals instead.
class StatusTest : public ::testing::Test, protected WindowFixture {};

// Copies the whole fixed tip array, NULs and padding included, so a comparison also checks what
// follows the text.
std::string Tip(const echowell::frmEchowell& window)
{
    return std::string(window.TrayIconData.szTip, sizeof window.TrayIconData.szTip);
}

// Builds the whole expected tip array: the text, one NUL, then spaces up to 64 bytes. "Echowell
// 3.0 [User: None]" is 25 characters, so it becomes 25 + 1 NUL + 38 spaces. resize only pads here;
// a text of 64 or more characters would lose its NUL.
std::string PaddedTip(std::string text)
{
    text += '\0';
    text.resize(64, ' ');
    return text;
}

TEST_F(StatusTest, TheStatusLineFollowsSignOnAndSignOff)
{
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Offline."));
    ClickSignOn();
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Signing on..."));
    CompleteSignOn();
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Online."));
    EXPECT_TRUE(Window->blnSignedOn);
    // The typed "Test Alice" is expected back as "testalice", lowercased and with the space
    // removed.
    EXPECT_EQ(Window->strCurrentUser, QStringLiteral("testalice"));
    EXPECT_FALSE(Window->cmdSignOn->isEnabled());
    EXPECT_TRUE(Window->cmdSignOff->isEnabled());

    // LogOff on the control ends the session without going through the Sign off button, and the
    // checks that follow show it leaves Sign on disabled.
    Window->ZemTOCSock->LogOff();
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Offline."));
    EXPECT_FALSE(Window->blnSignedOn);
    EXPECT_EQ(Window->strCurrentUser, QString());
    EXPECT_FALSE(Window->cmdSignOn->isEnabled()) << "only Sign off gives Sign on back";
}

TEST_F(StatusTest, AnErrorShowsItsTextAndCodeAndChangesNothingElse)
{
    // The cases cover a negative code, the int16_t minimum, an empty text, where the shown text
    // starts at the separator, and UTF-8 text that must arrive as é rather than as its two bytes.
    const struct {
        std::int16_t Code;
        const char* Text;
        const char* Shown;
    } cases[] = {
        {5, "Sample text", "Sample text. Error Code: 5"},
        {-1, "Sample text", "Sample text. Error Code: -1"},
        {901, "", ". Error Code: 901"},
        {0, "caf\xc3\xa9", "caf\u00e9. Error Code: 0"},
        {-32768, "x", "x. Error Code: -32768"},
    };
    // Signing on first shows that Error rewrites only the status line; the online state is checked
    // after the loop.
    SignOn();
    for (const auto& c : cases) {
        std::int16_t intErrorCode = c.Code;
        std::string strError = c.Text;
        Window->Error(intErrorCode, strError);
        EXPECT_EQ(Window->lblErrors->text(), QString::fromUtf8(c.Shown));
    }
    EXPECT_TRUE(Window->blnSignedOn);
    EXPECT_FALSE(Window->cmdSignOn->isEnabled());
}

TEST_F(StatusTest, TheTypingNoticeNamesTheLastCorrespondent)
{
    // The steps run in order on one window, so each expected notice depends on the ones before. A
    // state of 2 or 3 names the typist and 1 says text was entered. A state of -1 leaves Test
    // Carol's notice standing, while 0 from bob clears the line even though Carol's notice was
    // showing.
    const struct {
        const char* Line;
        const char* Notice;
    } steps[] = {
        {"CLIENT_EVENT2:bob:2", "bob is typing..."},
        {"CLIENT_EVENT2:bob:3", "bob is typing..."},
        {"CLIENT_EVENT2:Test Carol:1", "Test Carol has entered text."},
        {"CLIENT_EVENT2:bob:-1", "Test Carol has entered text."},
        {"CLIENT_EVENT2:bob:0", ""},
    };
    SignOn();
    for (const auto& s : steps) {
        Server(s.Line);
        EXPECT_EQ(Window->lblTyping->text(), QString::fromUtf8(s.Notice)) << s.Line;
    }
}

// A notice from a session that has ended would still name someone typing
// after the next sign-on.
TEST_F(StatusTest, TheTypingNoticeGoesWhenTheConnectionEnds)
{
    const struct {
        const char* What;
        void (*End)(WindowFixture&);
    } ends[] = {
        {"Sign off", [](WindowFixture& f) { f.Window->cmdSignOff->click(); }},
        {"the server's close", [](WindowFixture& f) { f.Sock->PeerClose(); }},
        {"a socket error", [](WindowFixture& f) { f.Sock->Fail("Network unreachable"); }},
        {"the control signing off", [](WindowFixture& f) { f.Window->ZemTOCSock->LogOff(); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.What);
        // Each ending gets its own fixture, so one ending's leftovers cannot hide another's.
        WindowFixture f;
        f.SignOn();
        f.Server("CLIENT_EVENT2:bob:2");
        ASSERT_EQ(f.Window->lblTyping->text(), QStringLiteral("bob is typing..."));
        end.End(f);
        EXPECT_EQ(f.Window->lblTyping->text(), QString());

        // Sign off comes first because after some endings Sign on stays disabled until Sign off,
        // as the LogOff check in the first test shows.
        f.Window->cmdSignOff->click();
        f.Window->cmdSignOn->click();
        f.CompleteSignOn();
        EXPECT_EQ(f.Window->lblTyping->text(), QString());
    }
}

TEST_F(StatusTest, ASocketErrorAboutTheConnectionSignsOffAndSaysSo)
{
    // Every case with Lost true contains "connection" in some letter case and none of the others
    // do, including "Could not connect" and an empty description.
    const struct {
        const char* Description;
        bool Lost;
    } cases[] = {
        {"Connection refused", true}, {"The remote host closed the CONNECTION", true},
        {"connection", true},         {"Could not connect", false},
        {"Host not found", false},    {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Description);
        WindowFixture f;
        f.SignOn();
        f.Sock->Fail(c.Description);
        if (c.Lost) {
            EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Offline."));
            EXPECT_TRUE(f.Window->cmdSignOn->isEnabled());
            EXPECT_FALSE(f.Window->cmdSignOff->isEnabled());
            EXPECT_FALSE(f.Window->blnSignedOn);
            ASSERT_EQ(f.Dialogs.Boxes.size(), 1u);
            EXPECT_EQ(f.Dialogs.Boxes[0].Text, "Connection has been lost.");
            EXPECT_EQ(f.Dialogs.Boxes[0].Icon, platform::MessageIcon::Warning);
            EXPECT_EQ(f.Dialogs.Boxes[0].Buttons, platform::MessageButtons::Ok);
            EXPECT_EQ(f.Dialogs.Boxes[0].Title, "Error");
        } else {
            // The connection is gone all the same: signed off, with the
            // socket's own words in the status line and no box.
            const QString reason = QString::fromUtf8(c.Description);
            // An empty description is expected to leave "Offline." rather than a blank status
            // line.
            EXPECT_EQ(f.Window->lblErrors->text(), reason.isEmpty() ? QStringLiteral("Offline.") : reason);
            EXPECT_TRUE(f.Window->cmdSignOn->isEnabled());
            EXPECT_FALSE(f.Window->cmdSignOff->isEnabled());
            EXPECT_FALSE(f.Window->blnSignedOn);
            EXPECT_TRUE(f.Dialogs.Boxes.empty());
        }
        // SignOn cleared Sent, so emptiness here means nothing, not even a sign-off line, went out
        // over the failed socket.
        EXPECT_TRUE(f.Sock->Sent.empty());
    }
}

TEST_F(StatusTest, AHostThatDoesNotExistEndsSigningOnWithTheReason)
{
    ClickSignOn();
    // The failure comes before any connect completes, so the reason becomes the status with no
    // box, unlike a lost connection after sign-on.
    Sock->Fail("Host not found");
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Host not found"));
    EXPECT_TRUE(Window->cmdSignOn->isEnabled());
    EXPECT_FALSE(Window->cmdSignOff->isEnabled());
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

TEST_F(StatusTest, TheServerClosingAfterSignOnIsALostConnection)
{
    SignOn();
    // A close from the server while online is expected to end like a socket error naming the
    // connection: "Offline." and one box.
    Sock->PeerClose();
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Offline."));
    EXPECT_TRUE(Window->cmdSignOn->isEnabled());
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "Connection has been lost.");
}

// Sockets may still report the end of a connection that the user has just
// signed off from: a sign-off the user asked for is never a lost connection.
TEST_F(StatusTest, NewsOfTheConnectionAfterSignOffShowsNothing)
{
    // Each stage includes every step before it; Online plays by hand the same steps as
    // CompleteSignOn and then asserts the window is signed on.
    enum class Stage { Connecting, Connected, SigningOn, Online };
    const struct {
        const char* What;
        Stage At;
    } stages[] = {
        {"connecting", Stage::Connecting},
        {"connected, before the server's sign-on frame", Stage::Connected},
        {"signing on, before SIGN_ON", Stage::SigningOn},
        {"online", Stage::Online},
    };
    // The notices take the FakeSocket directly, so the same list runs against each stage's
    // fixture. Only one error names the connection, so both kinds of socket error are covered.
    const struct {
        const char* What;
        void (*Notify)(testing_support::FakeSocket&);
    } notices[] = {
        {"the peer's close", [](testing_support::FakeSocket& s) { s.PeerClose(); }},
        {"a connection error", [](testing_support::FakeSocket& s) { s.Fail("Connection reset by peer"); }},
        {"another error", [](testing_support::FakeSocket& s) { s.Fail("Network unreachable"); }},
    };
    for (const auto& stage : stages) {
        for (const auto& notice : notices) {
            SCOPED_TRACE(std::string(stage.What) + ", then " + notice.What);
            WindowFixture f;
            f.ClickSignOn();
            if (stage.At != Stage::Connecting)
                f.Sock->CompleteConnect();
            if (stage.At == Stage::SigningOn)
                f.Sock->Arrive(testing_support::Frame(1, f.ServerSequence++, std::string("\0\0\0\1", 4)));
            if (stage.At == Stage::Online) {
                f.Sock->Arrive(testing_support::Frame(1, f.ServerSequence++, std::string("\0\0\0\1", 4)));
                f.Server("SIGN_ON:TOC2.0");
                f.Server("NICK:Test Alice");
                f.Server("CONFIG2:done:\n");
                ASSERT_TRUE(f.Window->blnSignedOn);
            }
            // Sign off comes before the notice, so the notice is the late news the window must
            // ignore.
            f.Window->cmdSignOff->click();
            notice.Notify(*f.Sock);

            EXPECT_TRUE(f.Dialogs.Boxes.empty());
            EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Offline."));
            EXPECT_TRUE(f.Window->cmdSignOn->isEnabled());
            EXPECT_FALSE(f.Window->cmdSignOff->isEnabled());
            EXPECT_FALSE(f.Window->blnSignedOn);

            // And the next sign-on is one like any other.
            f.Window->cmdSignOn->click();
            // There are two connects, the first click and this one, which shows the sign-off left
            // the window able to connect again.
            EXPECT_EQ(f.Sock->Connects.size(), 2u);
            EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Signing on..."));
        }
    }
}

TEST_F(StatusTest, TheTipNamesTheUserAndIsCutAt64Characters)
{
    EXPECT_EQ(Tip(*Window), PaddedTip("Echowell 3.0 [User: None]"));
    ClickSignOn(QStringLiteral("Test Alice"));
    CompleteSignOn();
    EXPECT_EQ(Tip(*Window), PaddedTip("Echowell 3.0 [User: testalice]"));
    Window->cmdSignOff->click();
    EXPECT_EQ(Tip(*Window), PaddedTip("Echowell 3.0 [User: None]"));

    // 20 + 43 + 1 characters: the "]" just fits, the NUL does not.
    const std::string name43(43, 'n');
    // 20 + 43 + 1 = 64 characters fill the array exactly, and Tip compares all 64 bytes, so no NUL
    // or padding is expected in this case.
    WindowFixture fits;
    fits.ClickSignOn(QString::fromStdString(name43));
    fits.CompleteSignOn(name43);
    EXPECT_EQ(Tip(*fits.Window), "Echowell 3.0 [User: " + name43 + "]");

    const std::string name60(60, 'm');
    WindowFixture cut;
    cut.ClickSignOn(QString::fromStdString(name60));
    cut.CompleteSignOn(name60);
    // 60 m's make 20 + 60 + 1 = 81 characters. Keeping the first 64 leaves 44 m's and drops 16 of
    // them together with the closing bracket.
    EXPECT_EQ(Tip(*cut.Window), ("Echowell 3.0 [User: " + name60).substr(0, 64));
    // Showing and then minimizing adds the icon, so the check below shows the same cut tip reaches
    // the notification area.
    cut.Window->show();
    cut.Window->setWindowState(Qt::WindowMinimized);
    ASSERT_EQ(cut.Shell.Adds.size(), 1u);
    EXPECT_EQ(cut.Shell.Adds[0].Tip, ("Echowell 3.0 [User: " + name60).substr(0, 64));
}

TEST_F(StatusTest, ACutNeverSplitsACharacter)
{
    // 20 + 43 bytes, then a two-byte character that would straddle the end.
    const std::string name = std::string(43, 'n') + "\xc3\xa9";
    ClickSignOn(QString::fromUtf8(name));
    CompleteSignOn(name);
    // The prefix and name fill bytes 0 to 62, leaving one byte, too few for é. The expected last
    // byte is a space, not a NUL.
    EXPECT_EQ(Tip(*Window), "Echowell 3.0 [User: " + std::string(43, 'n') + " ");
}

} // namespace
