// The Qt input box tells an answer, the empty one included, from a box the
// user cancelled, escaped or closed.
#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/qt/QtDialogs.h"

namespace {

TEST(QtDialogsTest, TheInputBoxGivesWhatWasTypedOrNoneWhenTheUserBacksOut)
{
    // User plays the user's part on the open box; Answer is what InputBox must return, with none
    // where the user backed out.
    const struct {
        const char* What;
        std::function<void(QInputDialog&)> User;
        std::optional<std::string> Answer;
    } cases[] = {
        {"OK on the proposed answer", [](QInputDialog& box) { box.accept(); }, "I am away."},
        {"OK on a typed answer",
         [](QInputDialog& box) {
             // The typed U+263A comes back as its three UTF-8 bytes.
             box.findChild<QLineEdit*>()->setText(QStringLiteral("Gone fishing \u263a"));
             box.accept();
         },
         "Gone fishing \xe2\x98\xba"},
        {"OK on an emptied box",
         [](QInputDialog& box) {
             // An emptied box that is accepted gives an empty answer, not none: only backing out
             // gives none.
             box.findChild<QLineEdit*>()->clear();
             box.accept();
         },
         ""},
        {"Cancel", [](QInputDialog& box) { box.reject(); }, std::nullopt},
        {"Escape",
         [](QInputDialog& box) {
             // Escape goes through the box's own key handling rather than a direct reject.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&box, &escape);
         },
         std::nullopt},
        {"closing the box", [](QInputDialog& box) { box.close(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Set only when the callback found a visible input box, so a case cannot pass unless the
        // user's step actually ran.
        bool answered = false;
        // Runs inside the box's own event loop, once the box is up.
        QTimer::singleShot(0, [&] {
            // The box is made inside InputBox, so it is looked for among the top-level widgets;
            // the first visible one is taken.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QInputDialog*>(widget);
                if (box && box->isVisible()) {
                    answered = true;
                    c.User(*box);
                    return;
                }
            }
        });
        platform::QtDialogs dialogs;
        // InputBox blocks until the box closes, which is why the timer has to be queued before the
        // call.
        const std::optional<std::string> answer =
            dialogs.InputBox("Enter in an away message.", "Away Message", "I am away.");
        EXPECT_TRUE(answered);
        EXPECT_EQ(answer, c.Answer);
    }
}

} // namespace
