// The keyboard order of the window's controls, both ways round.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

#include "WindowFixture.h"

using testing_support::WindowFixture;

namespace {

class KeyboardTest : public ::testing::Test, protected WindowFixture {
protected:
    // The controls that have the focus in turn, from txtSN on, as the key
    // is pressed again and again.
    std::vector<QWidget*> Walk(Qt::Key key, Qt::KeyboardModifiers modifiers, std::size_t steps)
    {
        Window->show();
        Window->activateWindow();
        Window->txtSN->setFocus();
        QApplication::processEvents();
        std::vector<QWidget*> walk;
        for (std::size_t i = 0; i < steps; ++i) {
            QWidget* focus = QApplication::focusWidget();
            walk.push_back(focus);
            if (!focus)
                break;
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(focus, &press);
        }
        return walk;
    }
};

TEST_F(KeyboardTest, TabAndShiftTabGoRoundTheControlsInTheFormsOrder)
{
    auto& w = *Window;
    // Sign off takes the focus while it can be pressed, as once signing on.
    w.cmdSignOff->setEnabled(true);
    const std::vector<QWidget*> order = {w.txtSN,   w.txtPW,          w.cmdSignOn,  w.cmdSignOff, w.txtAuto,
                                         w.cmdAway, w.txtIncomingIMs, w.cmdCredits, w.cmbServers, w.txtPort};

    std::vector<QWidget*> forward = order;
    forward.push_back(w.txtSN);
    EXPECT_EQ(Walk(Qt::Key_Tab, Qt::NoModifier, forward.size()), forward);

    std::vector<QWidget*> backward = {w.txtSN};
    backward.insert(backward.end(), order.rbegin(), order.rend());
    EXPECT_EQ(Walk(Qt::Key_Backtab, Qt::ShiftModifier, backward.size()), backward);
}

} // namespace
