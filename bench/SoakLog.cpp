/*
 * Folds the window's log into a hash two ways: LogWatch from what the document actually gains on
 * each change, and LogRule from what each message should add. A shrink of the document and a
 * rule-driven clear both enter as kClearMark, so the two hashes agree only when the clears fall at
 * the same points.
 */
#include "SoakLog.h"

#include <QChar>
#include <QObject>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace soak {

void Hash::Add(const QString& text)
{
    for (const QChar c : text)
        Add(c.unicode());
}

LogWatch::LogWatch(QPlainTextEdit* log) : document_(log->document())
{
    QObject::connect(document_, &QTextDocument::contentsChange, log, [this](int, int, int) { Changed(); });
}

void LogWatch::Changed()
{
    // characterCount includes the document's final paragraph separator, so an empty log reads 0
    // here.
    const int now = document_->characterCount() - 1;
    if (now < known_) {
        ++Clears;
        Seen.Add(kClearMark);
        known_ = 0;
    }
    if (now > known_) {
        QTextCursor cursor(document_);
        cursor.setPosition(known_);
        cursor.setPosition(now, QTextCursor::KeepAnchor);
        const QString added = cursor.selectedText();
        Seen.Add(added);
        Characters += added.size();
        ++Inserts;
        known_ = now;
    }
}

void LogRule::Add(const Event& im)
{
    const QString entry = QString::fromUtf8(im.Sender + ": " + im.Logged + "\r\n");
    // The limit is checked before adding, so an entry that pushes Count past kLogLimit still
    // lands, and the clear comes with the next entry.
    if (Count >= kLogLimit) {
        Expected.Add(kClearMark);
        ++Clears;
        Count = 0;
    }
    Count += entry.size();
    QString shown = entry;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    shown.replace(u'\n', QChar::ParagraphSeparator);
    Expected.Add(shown);
    Characters += shown.size();
    ++Entries;
}

} // namespace soak
