#include "ElidingLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <vector>

namespace echowell {

namespace {

constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The text as it fits in the area: whole, or its first lines with the last
// one cut short.
QString Fitted(const QString& text, const QFont& font, const QRect& area)
{
    const QFontMetrics metrics(font);
    const auto fits = [&](const QString& candidate) {
        return area.contains(metrics.boundingRect(area, kFlags, candidate));
    };
    if (fits(text))
        return text;

    // The lines are joined with line breaks below, so the text's own breaks
    // must not count as more lines.
    QString flat = text;
    flat.replace(u'\n', u' ').replace(u'\r', u' ');
    // A word wider than the label, a long screen name, is broken where the
    // width ends rather than running out of the label on the right. A text
    // from the network can be long: only the lines the label's height could
    // hold are laid out.
    const std::size_t room = static_cast<std::size_t>(std::max(1, area.height() / metrics.lineSpacing()));
    QTextLayout layout(flat, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<int> starts;
    layout.beginLayout();
    while (starts.size() < room) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        starts.push_back(line.textStart());
    }
    layout.endLayout();

    // The last line shown takes all the rest of the text, cut short.
    for (std::size_t count = starts.size(); count > 0; --count) {
        QStringList lines;
        for (std::size_t i = 0; i + 1 < count; ++i)
            lines.append(flat.mid(starts[i], starts[i + 1] - starts[i]).trimmed());
        lines.append(metrics.elidedText(flat.mid(starts[count - 1]).trimmed(), Qt::ElideRight, area.width()));
        const QString shown = lines.join(u'\n');
        if (fits(shown))
            return shown;
    }
    return QString();
}

} // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
}

void ElidingLabel::setText(const QString& text)
{
    QLabel::setText(text);
    Refit();
}

void ElidingLabel::clear()
{
    setText(QString());
}

void ElidingLabel::SetDescription(const QString& description)
{
    description_ = description;
    if (!Elided())
        setAccessibleDescription(description_);
}

void ElidingLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Refit();
}

void ElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Refit();
}

void ElidingLabel::paintEvent(QPaintEvent* event)
{
    // QLabel's own setText, called through a QLabel pointer, passes by
    // this class's.
    if (text() != fitted_)
        Refit();
    if (!Elided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), kFlags, palette(), isEnabled(), shown_, foregroundRole());
}

void ElidingLabel::Refit()
{
    fitted_ = text();
    shown_ = Fitted(fitted_, font(), contentsRect());
    const bool elided = Elided();
    setToolTip(elided ? fitted_ : QString());
    setAccessibleDescription(elided ? fitted_ : description_);
}

} // namespace echowell
