#pragma once

#include <QLabel>
#include <QString>

class QEvent;
class QPaintEvent;
class QResizeEvent;
class QWidget;

namespace echowell {

// A label of fixed size whose plain text wraps at word boundaries, left and
// top aligned. A text that does not fit in the label whole is shown cut
// short: the lines that fit, the last of them ending in "…". The whole text
// is then the label's tool tip and its accessible description; while the
// text fits, the label has no tool tip and the description it was given.
// text() is always the whole text.
class ElidingLabel final : public QLabel {
public:
    explicit ElidingLabel(QWidget* parent);

    // Shows the text, cut short if it does not fit.
    void setText(const QString& text);
    // Shows no text.
    void clear();
    // The accessible description while the whole text shows.
    void SetDescription(const QString& description);

    // What the label shows: text(), or, when that does not fit, the lines
    // that do, one per line break, the last one cut short with "…".
    QString ShownText() const { return shown_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Fits the text to the label's size and font again.
    void Refit();
    bool Elided() const { return shown_ != text(); }

    // The text that shown_ was fitted from.
    QString fitted_;
    QString shown_;
    QString description_;
};

} // namespace echowell
