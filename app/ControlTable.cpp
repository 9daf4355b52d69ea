/*
 * Builds a window's controls from a table of rows and sets their look. CreateControls walks the
 * rows in order; for each one, std::visit on the row's pointer-to-pointer picks the widget type,
 * creates it as a child of the window, stores it back through that pointer, places it by turning
 * twips into pixels, and passes it to the SetUp overload for its type. SetTabOrder reads those
 * stored pointers back, so it must run after CreateControls. ShowStars replaces a line edit's
 * style with one that masks each character with "*".
 */
#include "ControlTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "ElidingLabel.h"
#include "LogView.h"
#include "Text.h"

namespace echowell {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kDarkBlue(0, 0, 192);
// 4.8:1 against the background, which small text needs at least 4.5:1 of.
const QColor kDarkRed(128, 0, 0);

// A password box shows "*" for every character, whatever the desktop's style.
class StarPasswordStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Only the password-character hint is answered here; every other hint goes to the
        // desktop's own style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Keeps a multi-line box at no more than `limit` characters: what a typing or
// a paste would add beyond it is dropped from the end of what was added.
void LimitLength(QPlainTextEdit* box, int limit)
{
    QTextDocument* document = box->document();
    // Example with a limit of 10: a box holding 8 characters gets 5 pasted at position 3. Length
    // is then 13, end is 8 and excess is min(3, 5) = 3, so characters 5 to 8, the last three
    // pasted, are removed. The removal reports nothing added, so the handler returns at once.
    QObject::connect(document, &QTextDocument::contentsChange, box,
                     [document, limit](int position, int, int charsAdded) {
                         // The count leaves out the document's closing paragraph mark,
                         // which a change of the whole text also reports as added.
                         const int length = document->characterCount() - 1;
                         const int end = std::min(position + charsAdded, length);
                         // A change that leaves the box within the limit, or that only removed
                         // text, is left alone.
                         if (length <= limit || end <= position)
                             return;
                         const int excess = std::min(length - limit, end - position);
                         QTextCursor cursor(document);
                         cursor.setPosition(end - excess);
                         cursor.setPosition(end, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                     });
}

void SetUp(QLabel* label, const ControlRow& row)
{
    struct Appearance {
        QFont Font;
        QColor Colour;
    };
    const Appearance look = [&row]() -> Appearance {
        switch (row.Look) {
        case LabelLook::BlueCaption:
            return {SansFont(9.75, true, true), kBlue};
        case LabelLook::DarkBlueCaption:
            return {SansFont(9.75, true, true), kDarkBlue};
        case LabelLook::Status:
            return {CondensedSansFont(7.5, true), kDarkBlue};
        case LabelLook::Notice:
            return {SansFont(9.75, true, false), kDarkBlue};
        case LabelLook::Warning:
            return {SansFont(8.25, true, false), kDarkRed};
        }
        // A look outside the enum gets a default font and an invalid colour.
        return {};
    }();
    label->setText(FromBytes(row.Text));
    label->setFont(look.Font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, FormBackground());
    palette.setColor(QPalette::WindowText, look.Colour);
    label->setPalette(palette);
    // With the background filled from the Window colour set above, the label paints the form's
    // colour behind its text.
    label->setAutoFillBackground(true);
}

void SetUp(ElidingLabel* label, const ControlRow& row)
{
    // The cast makes the label's text go through QLabel's setText, not ElidingLabel's. The label
    // refits when it next paints, because text() then differs from what it last fitted.
    SetUp(static_cast<QLabel*>(label), row);
}

void SetUp(QLineEdit* box, const ControlRow& row)
{
    // A MaxLength of 0 keeps QLineEdit's own default limit.
    if (row.MaxLength > 0)
        box->setMaxLength(row.MaxLength);
    box->setText(FromBytes(row.Text));
}

void SetUp(QPushButton* button, const ControlRow& row)
{
    button->setText(FromBytes(row.Text));
}

void SetUp(QPlainTextEdit* box, const ControlRow& row)
{
    // The limit is connected before the text is set, so an opening text longer than the limit is
    // cut as well.
    if (row.MaxLength > 0)
        LimitLength(box, row.MaxLength);
    box->setPlainText(FromBytes(row.Text));
}

void SetUp(QComboBox* box, const ControlRow&)
{
    // Made editable here, as it is created: its text field then takes its
    // place in the keyboard order right after it.
    box->setEditable(true);
    // Text typed and confirmed in the box is never added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
}

void SetUp(LogView*, const ControlRow&) {}

QWidget* Created(const ControlRow& row)
{
    // Reads back the widget that CreateControls stored through the row's pointer; before that, it
    // is whatever the place held.
    return std::visit([](auto** place) -> QWidget* { return *place; }, row.Control);
}

} // namespace

QColor FormBackground()
{
    return QColor(0, 192, 192);
}

QFont SansFont(qreal points, bool bold, bool underline)
{
    QFont font;
    // With the style hint, a missing DejaVu Sans falls back to some sans-serif face.
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QFont CondensedSansFont(qreal points, bool bold)
{
    QFont font = SansFont(points, bold, false);
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    return font;
}

QRect Twips::Pixels() const
{
    // Integer division truncates: a Left of 1000 twips becomes 66 pixels.
    return QRect(Left / 15, Top / 15, Width / 15, Height / 15);
}

void CreateControls(QWidget& window, std::span<const ControlRow> rows)
{
    for (const ControlRow& row : rows) {
        std::visit(
            [&](auto** place) {
                using Control = std::remove_pointer_t<std::remove_pointer_t<decltype(place)>>;
                // With the window as parent, the window owns the control and deletes it.
                auto* control = new Control(&window);
                *place = control;
                control->setGeometry(row.Place.Pixels());
                if (!row.ToolTip.empty())
                    control->setToolTip(FromBytes(row.ToolTip));
                SetUp(control, row);
            },
            row.Control);
    }
}

void SetTabOrder(std::span<const ControlRow> rows)
{
    std::vector<const ControlRow*> order;
    for (const ControlRow& row : rows) {
        if (row.TabIndex > 0)
            order.push_back(&row);
    }
    std::sort(order.begin(), order.end(),
              [](const ControlRow* a, const ControlRow* b) { return a->TabIndex < b->TabIndex; });
    // Rows with indexes 3, 1 and 2 chain as 1, then 2, then 3. Because std::sort is not stable,
    // rows that share a TabIndex keep no defined order between them.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(Created(*order[i - 1]), Created(*order[i]));
}

void ShowStars(QLineEdit& box)
{
    auto* style = new StarPasswordStyle;
    // setStyle does not take ownership of the style; parenting it to the box deletes it along with
    // the box.
    style->setParent(&box);
    box.setStyle(style);
    box.setEchoMode(QLineEdit::Password);
}

} // namespace echowell
