// Sign on, sign off, credits and closing.
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

#include "PortCases.h"
#include "WindowFixture.h"
#include "ZemTOCSockTestPeer.h"
#include "toc/Encoding.h"

using testing_support::WindowFixture;
using toc::ZemTOCSockTestPeer;

namespace {

// No state of its own: tests use the fixture's window, or build a fresh WindowFixture per case so
// each case starts offline with empty socket and dialog records.
class SignOnTest : public ::testing::Test, protected WindowFixture {};

// The cases show the order. Being signed on wins over an empty name, and an empty name wins over
// an empty password. Names are trimmed before the length check, so " a " is too short. A password
// of blanks passes, since only an empty one is refused.
TEST_F(SignOnTest, TheFourChecksComeInOrderAndTheFirstFailureEndsTheClick)
{
    const struct {
        bool SignedOn;
        const char* ScreenName;
        const char* Password;
        const char* Message; // nullptr: every check passes
    } cases[] = {
        {true, "", "", "You are already signed on."},
        {false, "", "", "Please enter in a screenname!"},
        {false, "    ", "pw", "Please enter in a screenname!"},
        {false, " a ", "", "Screennames are two characters or more!"},
        {false, "a", "pw", "Screennames are two characters or more!"},
        {false, "ab", "", "Please enter in a password too!"},
        {false, " ab ", "", "Please enter in a password too!"},
        {false, " ab ", "   ", nullptr},
        {false, "Test Alice", "password", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("screen name '") + c.ScreenName + "', password '" + c.Password + "'");
        WindowFixture f;
        if (c.SignedOn) {
            // Sign on is disabled while signed on; the check still guards its click.
            f.SignOn();
            f.Window->cmdSignOn->setEnabled(true);
        }
        // Taken before the click: a refused click must leave the status, Sign on and the connect
        // count as they were.
        const QString statusBefore = f.Window->lblErrors->text();
        const bool signOnBefore = f.Window->cmdSignOn->isEnabled();
        const auto connectsBefore = f.Sock->Connects.size();
        f.Window->txtSN->setText(QString::fromUtf8(c.ScreenName));
        f.Window->txtPW->setText(QString::fromUtf8(c.Password));
        f.Window->cmdSignOn->click();
        if (c.Message) {
            ASSERT_EQ(f.Dialogs.Boxes.size(), 1u);
            EXPECT_EQ(f.Dialogs.Boxes[0].Text, c.Message);
            EXPECT_EQ(f.Dialogs.Boxes[0].Icon, platform::MessageIcon::Warning);
            EXPECT_EQ(f.Dialogs.Boxes[0].Buttons, platform::MessageButtons::Ok);
            EXPECT_EQ(f.Dialogs.Boxes[0].Title, "Note");
            EXPECT_EQ(f.Sock->Connects.size(), connectsBefore);
            EXPECT_EQ(f.Window->lblErrors->text(), statusBefore);
            EXPECT_EQ(f.Window->cmdSignOn->isEnabled(), signOnBefore);
        } else {
            EXPECT_TRUE(f.Dialogs.Boxes.empty());
            EXPECT_EQ(f.Sock->Connects.size(), connectsBefore + 1);
            EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Signing on..."));
            EXPECT_FALSE(f.Window->cmdSignOn->isEnabled());
            EXPECT_TRUE(f.Window->cmdSignOff->isEnabled());
            // Connecting alone does not set blnSignedOn.
            EXPECT_FALSE(f.Window->blnSignedOn);
        }
    }
}

TEST_F(SignOnTest, LoginGetsTheFieldsAsTypedTheBoxesTextAndTheAuthorizer)
{
    Window->cmbServers->setEditText(QStringLiteral(" toc.example.net"));
    Window->txtPort->setText(QStringLiteral("9898"));
    // The name " Test Alice " reaches the control trimmed, in lower case and without its space,
    // while the two-blank password is roasted as typed.
    ClickSignOn(QStringLiteral(" Test Alice "), QStringLiteral("  "));

    ASSERT_EQ(Sock->Connects.size(), 1u);
    // The control trims the host itself; the window passes what the box shows.
    EXPECT_EQ(Sock->Connects[0].Host, "toc.example.net");
    EXPECT_EQ(Sock->Connects[0].Port, 9898);
    EXPECT_EQ(ZemTOCSockTestPeer::ScreenName(*Window->ZemTOCSock), "testalice");
    EXPECT_EQ(ZemTOCSockTestPeer::RoastedPassword(*Window->ZemTOCSock), toc::RoastPassword("  "));
    EXPECT_EQ(ZemTOCSockTestPeer::AuthServer(*Window->ZemTOCSock), "login.oscar.aol.com");
}

TEST_F(SignOnTest, ThePortIsTheLeadingNumberRoundedHalfToEven)
{
    // This is the same table ReadPortTest checks, so the window must read the box as ReadPort
    // does. Only results from 1 to 65535 connect: "3.5" rounds to 4 and connects to port 4, while
    // "-1" and "3e9", beyond 32 bits, give "Invalid port."
    for (const auto& c : testing_support::kPortCases) {
        const QString text = QString::fromUtf8(c.Text);
        // The box takes no more characters than a port has digits.
        if (text.size() > Window->txtPort->maxLength())
            continue;
        SCOPED_TRACE(std::string("port text '") + c.Text + "'");
        WindowFixture f;
        f.Window->txtPort->setText(text);
        f.ClickSignOn();
        if (c.Port && *c.Port >= 1 && *c.Port <= 65535) {
            ASSERT_EQ(f.Sock->Connects.size(), 1u);
            EXPECT_EQ(f.Sock->Connects[0].Port, *c.Port);
        } else {
            EXPECT_TRUE(f.Sock->Connects.empty());
            EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Invalid port."));
        }
    }
}

// No TCP port is outside 1 to 65535: such a box connects nothing and says so,
// and the window stays ready for a corrected port.
TEST_F(SignOnTest, APortOutsideOneTo65535IsInvalidAndConnectsNothing)
{
    // Rounding decides the low edge: "0.4" reads 0 and is invalid while "0.6" reads 1. At the high
    // edge, "7e4" is 70000, past 65535, while "6e4" is 60000.
    const struct {
        const char* Text;
        int Port; // 0: invalid
    } cases[] = {
        {"", 0},   {"   ", 0}, {"abc", 0},       {"x5190", 0},   {"0", 0},       {"0.4", 0},
        {"-0", 0}, {"-1", 0},  {"-5190", 0},     {"65536", 0},   {"99999", 0},   {"7e4", 0},
        {"1", 1},  {"0.6", 1}, {"65535", 65535}, {"6e4", 60000}, {"5190", 5190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("port text '") + c.Text + "'");
        WindowFixture f;
        f.Window->txtPort->setText(QString::fromUtf8(c.Text));
        f.ClickSignOn();
        // An invalid port shows on the status line only, never in a box.
        EXPECT_TRUE(f.Dialogs.Boxes.empty());
        if (c.Port) {
            ASSERT_EQ(f.Sock->Connects.size(), 1u);
            EXPECT_EQ(f.Sock->Connects[0].Port, c.Port);
            EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Signing on..."));
            continue;
        }
        EXPECT_TRUE(f.Sock->Connects.empty());
        EXPECT_EQ(f.Window->lblErrors->text(), QStringLiteral("Invalid port."));
        EXPECT_TRUE(f.Window->cmdSignOn->isEnabled());
        EXPECT_FALSE(f.Window->cmdSignOff->isEnabled());
        EXPECT_FALSE(f.Window->blnSignedOn);

        // The same window connects once it is given a good port: the refusal left nothing behind.
        f.Window->txtPort->setText(QStringLiteral("5190"));
        f.Window->cmdSignOn->click();
        ASSERT_EQ(f.Sock->Connects.size(), 1u);
        EXPECT_EQ(f.Sock->Connects[0].Port, 5190);
    }
}

TEST_F(SignOnTest, SignOffClosesWithoutTrafficAndLeavesTheWindowOffline)
{
    SignOn();
    ASSERT_TRUE(Window->blnSignedOn);
    // Counted from here, so only closes caused by Sign off count.
    const int closesBefore = Sock->CloseCalls;
    Window->cmdSignOff->click();
    // Sign off sends nothing to the server; it only closes the socket.
    EXPECT_TRUE(Sock->Sent.empty());
    EXPECT_GT(Sock->CloseCalls, closesBefore);
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Offline."));
    EXPECT_TRUE(Window->cmdSignOn->isEnabled());
    EXPECT_FALSE(Window->cmdSignOff->isEnabled());
    EXPECT_FALSE(Window->blnSignedOn);
}

TEST_F(SignOnTest, AfterAFailedSignOnOnlySignOffBringsSignOnBack)
{
    // A sign-on that fails: the connect completes, a frame arrives from the server, then
    // ERROR:980, then the server closes.
    ClickSignOn();
    Sock->CompleteConnect();
    Sock->Arrive(testing_support::Frame(1, 0, std::string("\0\0\0\1", 4)));
    Server("ERROR:980");
    Sock->PeerClose();
    // After the failure Sign on stays disabled and only Sign off is offered.
    EXPECT_FALSE(Window->cmdSignOn->isEnabled());
    EXPECT_TRUE(Window->cmdSignOff->isEnabled());
    EXPECT_FALSE(Window->blnSignedOn);
    EXPECT_TRUE(Window->lblErrors->text().endsWith(QStringLiteral(". Error Code: 980")));

    Window->cmdSignOff->click();
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Offline."));
    EXPECT_TRUE(Window->cmdSignOn->isEnabled());
    Window->cmdSignOn->click();
    // The second connect shows that Sign on works again after Sign off.
    EXPECT_EQ(Sock->Connects.size(), 2u);
}

TEST_F(SignOnTest, SignOffAfterTheControlSignedOffCallsLogOffAgain)
{
    SignOn();
    // The control signs off by itself: the status reads Offline, but Sign on stays disabled until
    // the user's Sign off, which calls LogOff once more and closes the socket again.
    Window->ZemTOCSock->LogOff();
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Offline."));
    EXPECT_FALSE(Window->cmdSignOn->isEnabled());
    const int closesBefore = Sock->CloseCalls;
    Window->cmdSignOff->click();
    EXPECT_GT(Sock->CloseCalls, closesBefore);
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Offline."));
    EXPECT_TRUE(Window->cmdSignOn->isEnabled());
    EXPECT_FALSE(Window->cmdSignOff->isEnabled());
}

TEST_F(SignOnTest, CreditsShowsOneBoxAndChangesNothing)
{
    // Credits only informs: a plain box with no icon, while the window stays offline and connects
    // nothing.
    Window->cmdCredits->click();
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, "Echowell 3.0, created by Quenby.");
    EXPECT_EQ(Dialogs.Boxes[0].Icon, platform::MessageIcon::None);
    EXPECT_EQ(Dialogs.Boxes[0].Buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(Dialogs.Boxes[0].Title, "Echowell 3.0");
    EXPECT_EQ(Window->lblErrors->text(), QStringLiteral("Offline."));
    EXPECT_TRUE(Sock->Connects.empty());
}

TEST_F(SignOnTest, ClosingWhileOnlineDeletesTheIconAndSendsNothing)
{
    SignOn();
    // Closing hides the window and deletes the notification icon once, but sends nothing, leaves
    // the socket unclosed and keeps blnSignedOn set.
    const int closesBefore = Sock->CloseCalls;
    Window->show();
    Window->close();
    EXPECT_FALSE(Window->isVisible());
    ASSERT_EQ(Shell.Deletes.size(), 1u);
    EXPECT_EQ(Shell.Deletes[0], 1u);
    EXPECT_TRUE(Sock->Sent.empty());
    EXPECT_EQ(Sock->CloseCalls, closesBefore);
    EXPECT_TRUE(Window->blnSignedOn);
}

} // namespace
