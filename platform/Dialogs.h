#pragma once

#include <optional>
#include <string>

namespace platform {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Modal questions to the user. All text is UTF-8. Each call returns once the
// user has answered.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with the given icon, buttons and title; returns the
    // button the user chose (closing the box counts as Cancel or No when the
    // box has one, otherwise as Ok).
    virtual MessageAnswer MessageBox(const std::string& text, MessageIcon icon, MessageButtons buttons,
                                     const std::string& title) = 0;
    // An input box with a prompt, a title and a proposed answer; returns what
    // the user typed when they press OK (the empty text included), or none
    // when they cancel, press Escape or close the box.
    virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& proposed) = 0;
};

} // namespace platform
