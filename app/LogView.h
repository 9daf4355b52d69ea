#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace echowell {

// The log of incoming messages: a read-only box that keeps its view on its
// last line. It is emptied before an entry once it holds kLimit characters
// or more.
class LogView final : public QPlainTextEdit {
public:
    // The count of characters at which the next entry empties the log first.
    static constexpr qsizetype kLimit = 65535;

    explicit LogView(QWidget* parent);

    // Adds the entry at the end of the log, after emptying the log if it
    // holds kLimit characters or more. Each line break of the entry, CR LF or
    // a lone CR or LF, shows as one new line. The caret is at the end after.
    // The view reaches the new end within a display frame, so that a burst of
    // entries is laid out and painted a few lines per frame.
    void Append(const QString& entry);

    // The characters the log holds, counted as its entries gave them: each
    // CR LF counts two.
    qsizetype Characters() const;

private:
    // Lays out the lines now at the end and shows the caret: the step the
    // insertions leave for a display frame later.
    void CatchUp();

    qsizetype characters_ = 0;
};

} // namespace echowell
