// Minimizing into the notification area and coming back from it.
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "WindowFixture.h"

using testing_support::WindowFixture;

namespace {

constexpr std::uint32_t kDoubleClick = 0x203;
constexpr std::uint32_t kRightPress = 0x204;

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
    EXPECT_EQ(Shell.Adds[0].CallbackMessage, 0x200u);
    EXPECT_EQ(Shell.Adds[0].Tip, "Echowell 3.0 [User: None]");
    EXPECT_TRUE(Shell.Shown.has_value());
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(TrayTest, ADoubleClickOnTheIconBringsTheWindowBack)
{
    Minimize();
    Shell.Mouse(kDoubleClick);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->isMinimized());
    EXPECT_FALSE(Shell.Shown.has_value());
    EXPECT_EQ(Shell.Deletes, std::vector<std::uint32_t>{1});
}

TEST_F(TrayTest, OtherMouseMessagesDoNothing)
{
    Minimize();
    for (const std::uint32_t message : {0x200u, 0x201u, 0x202u, 0x205u, 0x206u, 0x207u, 0x208u}) {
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
    EXPECT_EQ(Shell.Shown->Tip, "Echowell 3.0 [User: None]");
    Shell.Mouse(kDoubleClick);
    Minimize();
    ASSERT_EQ(Shell.Adds.size(), 2u);
    EXPECT_EQ(Shell.Adds[1].Tip, "Echowell 3.0 [User: testalice]");
}

TEST_F(TrayTest, WithoutANotificationAreaTheWindowStaysMinimizedInTheTaskbar)
{
    Shell.Available = false;
    Minimize();
    EXPECT_EQ(Shell.Adds.size(), 1u);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->isMinimized());
}

} // namespace
