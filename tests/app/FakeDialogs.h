#pragma once

#include <QLabel>
#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace testing_support {

// Dialogs answered by the test without a modal loop: every box is recorded,
// message boxes answer Ok, input boxes take the next queued answer. With none
// queued the user accepts the proposed answer; a box the user cancels is
// queued as none. Given a status line, each box also records what that line
// showed behind it.
class FakeDialogs final : public platform::Dialogs {
public:
    struct Box {
        std::string Text;
        platform::MessageIcon Icon;
        platform::MessageButtons Buttons;
        std::string Title;
        QString Status;
    };
    struct Input {
        std::string Prompt;
        std::string Title;
        std::string Proposed;
    };

    std::vector<Box> Boxes;
    std::vector<Input> Inputs;
    std::deque<std::optional<std::string>> Answers;
    const QLabel* StatusLine = nullptr;

    platform::MessageAnswer MessageBox(const std::string& text, platform::MessageIcon icon,
                                       platform::MessageButtons buttons, const std::string& title) override
    {
        Boxes.push_back({text, icon, buttons, title, StatusLine ? StatusLine->text() : QString()});
        return platform::MessageAnswer::Ok;
    }
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& proposed) override
    {
        Inputs.push_back({prompt, title, proposed});
        if (Answers.empty())
            return proposed;
        std::optional<std::string> answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

} // namespace testing_support
