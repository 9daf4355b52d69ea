/*
 * Shows modal message and input boxes through Qt for UTF-8 text. Text is turned into QString, the
 * platform's icon and button choices are mapped to Qt's, and the clicked button comes back as a
 * MessageAnswer. Both boxes use parent_ as their parent widget.
 */
#include "QtDialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>

namespace platform {

namespace {

QString FromUtf8(const std::string& text)
{
    // The length is passed, so the whole string is converted rather than stopping at a first nul
    // byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon ToQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    // None, and any value outside the listed cases, gives a box without an icon.
    return QMessageBox::NoIcon;
}

} // namespace

QtDialogs::QtDialogs(QWidget* parent) : parent_(parent) {}

void QtDialogs::SetParent(QWidget* parent)
{
    parent_ = parent;
}

MessageAnswer QtDialogs::MessageBox(const std::string& text, MessageIcon icon, MessageButtons buttons,
                                    const std::string& title)
{
    QMessageBox box(ToQt(icon), FromUtf8(title), FromUtf8(text), QMessageBox::NoButton, parent_);
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        // The escape button is what Escape or closing the box answers: Ok here, Cancel and No
        // below.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    box.exec();
    // Ok, and any button that is not Cancel, Yes or No, answers Ok.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Ok;
    }
}

std::optional<std::string> QtDialogs::InputBox(const std::string& prompt, const std::string& title,
                                               const std::string& proposed)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(parent_, FromUtf8(title), FromUtf8(prompt), QLineEdit::Normal,
                                                 FromUtf8(proposed), &accepted);
    // A cancelled box gives no value, which differs from accepted empty text.
    if (!accepted)
        return std::nullopt;
    // toStdString gives UTF-8, matching what FromUtf8 expects.
    return answer.toStdString();
}

} // namespace platform
