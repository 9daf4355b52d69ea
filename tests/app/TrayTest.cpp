// Minimizing into the notification area and coming back from it.
#include <QAction>
#include <QMenu>
#include <QPoint>

#include <gtest/gtest.h>

#include "WindowFixture.h"

using testing_support::WindowFixture;

namespace {

// These are mouse message values the fake area hands to the window's icon listener; the other test
// values are written as raw numbers.
constexpr std::uint32_t kSingleClick = 0x202;
constexpr std::uint32_t kDoubleClick = 0x203;
constexpr std::uint32_t kRightPress = 0x204;

// Every test starts with the window shown, so Minimize changes a visible window and the isVisible
// checks mean something.
class TrayTest : public ::testing::Test, protected WindowFixture {
protected:
    void SetUp() override { Window->show(); }
    void Minimize() { Window->setWindowState(Qt::WindowMinimized); }
};

TEST_F(TrayTest, MinimizingHidesTheWindowBehindItsIcon)
{
    Minimize();
    ASSERT_EQ(Shell.Adds.size(), 1u);
    EXPECT_EQ(Shell.Adds[0].Id, 1u);
    // The callback number matches the record's uCallbackMessage, and the tip is the record's text
    // without its NUL padding.
    EXPECT_EQ(Shell.Adds[0].CallbackMessage, 0x200u);
    EXPECT_EQ(Shell.Adds[0].Tip, "Echowell 3.0 [User: None]");
    EXPECT_TRUE(Shell.Shown.has_value());
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(TrayTest, ASingleOrADoubleClickOnTheIconBringsTheWindowBack)
{
    // Trays on D-Bus report nothing but the single activation.
    for (const std::uint32_t click : {kSingleClick, kDoubleClick}) {
        // Deletes is cleared each round, so the check below sees exactly the one delete that this
        // click caused.
        Shell.Deletes.clear();
        Minimize();
        ASSERT_FALSE(Window->isVisible()) << click;
        Shell.Mouse(click);
        EXPECT_TRUE(Window->isVisible()) << click;
        EXPECT_FALSE(Window->isMinimized()) << click;
        EXPECT_FALSE(Shell.Shown.has_value()) << click;
        EXPECT_EQ(Shell.Deletes, std::vector<std::uint32_t>{1}) << click;
    }
}

TEST_F(TrayTest, OtherMouseMessagesDoNothing)
{
    Minimize();
    // These include the callback number itself, and none of them may restore the window, open the
    // menu or remove the icon.
    for (const std::uint32_t message : {0x200u, 0x201u, 0x205u, 0x206u, 0x207u, 0x208u}) {
        Shell.Mouse(message);
        EXPECT_FALSE(Window->isVisible()) << message;
        EXPECT_FALSE(Window->mnuPopup->isVisible()) << message;
    }
    EXPECT_TRUE(Shell.Deletes.empty());
}

TEST_F(TrayTest, TheRightButtonOpensTheMenuWhoseShowAndExitWork)
{
    Minimize();
    Shell.Mouse(kRightPress);
    EXPECT_TRUE(Window->mnuPopup->isVisible());
    Window->mnuPopup->hide();

    Window->mnuShow->trigger();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Shell.Shown.has_value());

    SignOn();
    Minimize();
    Shell.Mouse(kRightPress);
    Window->mnuPopup->hide();
    // Exit is expected to hide the window and remove the icon without closing the socket or
    // sending anything, compared against the counts taken just before.
    const int closesBefore = Sock->CloseCalls;
    Window->mnuExit->trigger();
    EXPECT_FALSE(Shell.Shown.has_value());
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(Sock->Sent.empty()) << "exit signs nothing off";
    EXPECT_EQ(Sock->CloseCalls, closesBefore);
}

TEST_F(TrayTest, TheIconKeepsTheTipItWasAddedWith)
{
    Minimize();
    SignOn();
    // Signing on while minimized leaves the icon already added with its old tip; the new tip
    // appears only with the next add.
    EXPECT_EQ(Shell.Shown->Tip, "Echowell 3.0 [User: None]");
    Shell.Mouse(kDoubleClick);
    Minimize();
    ASSERT_EQ(Shell.Adds.size(), 2u);
    EXPECT_EQ(Shell.Adds[1].Tip, "Echowell 3.0 [User: testalice]");
}

TEST_F(TrayTest, WithoutANotificationAreaTheWindowStaysMinimizedInTheTaskbar)
{
    // With Available false the add is still attempted and counted in Adds, but the window must
    // stay visible and minimized.
    Shell.Available = false;
    Minimize();
    EXPECT_EQ(Shell.Adds.size(), 1u);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->isMinimized());
}

TEST_F(TrayTest, WhenTheTrayGoesAwayTheHiddenWindowComesBack)
{
    SignOn();
    Minimize();
    ASSERT_FALSE(Window->isVisible());

    Shell.GoAway();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->isMinimized());
    EXPECT_EQ(Window->lblErrors->text(), "Online.") << "the connection is not touched";

    // With no tray left, the next minimize stays in the taskbar.
    Minimize();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->isMinimized());
}

TEST_F(TrayTest, ATrayThatGoesAwayWhileTheWindowIsNotInItChangesNothing)
{
    Minimize();
    Shell.Mouse(kSingleClick);
    ASSERT_TRUE(Window->isVisible());
    // The listener recorded with the first add is kept, so a late gone notice can be delivered
    // after the click has already removed the icon.
    platform::NotifyAreaListener* const listener = Shell.Adds.at(0).Listener;
    ASSERT_NE(listener, nullptr);

    // Shown: a late word from a tray that has gone leaves the window alone.
    Window->move(60, 50);
    // The window was moved first, so a notice that reshowed or re-placed it would show as a
    // position change.
    listener->NotifyArea_Gone(Shell.Adds[0].CallbackMessage);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->pos(), QPoint(60, 50));

    // Minimized in the taskbar, for want of a tray: it stays minimized.
    Shell.Available = false;
    Minimize();
    ASSERT_TRUE(Window->isMinimized());
    listener->NotifyArea_Gone(Shell.Adds[0].CallbackMessage);
    EXPECT_TRUE(Window->isMinimized());
    // Only the delete from the earlier click is recorded; the refused add and the late notices
    // remove nothing more.
    EXPECT_EQ(Shell.Deletes, std::vector<std::uint32_t>{1});
}

} // namespace
