#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

#include "platform/Dialogs.h"

namespace platform {

// Message and input boxes on QMessageBox and QInputDialog, modal to the
// parent widget when one is set.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr);

    void SetParent(QWidget* parent);

    MessageAnswer MessageBox(const std::string& text, MessageIcon icon, MessageButtons buttons,
                             const std::string& title) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& proposed) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace platform
