#include "LogView.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

namespace echowell {

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Nobody can undo in a read-only log; the record would only cost memory.
    setUndoRedoEnabled(false);

    // The text changes while its layout's signals are blocked (Append); a
    // display frame later the scroll range is worked out from the lines now
    // at the end, and the view follows the caret. A burst thus lays out and
    // paints a few lines per frame instead of every line, and a reply is on
    // its way before anything is painted.
    constexpr int kFrameMs = 16;
    auto* refresh = new QTimer(this);
    refresh->setSingleShot(true);
    refresh->setInterval(kFrameMs);
    connect(document(), &QTextDocument::contentsChanged, refresh, [refresh] {
        if (!refresh->isActive())
            refresh->start();
    });
    connect(refresh, &QTimer::timeout, this, &LogView::CatchUp);
}

void LogView::Append(const QString& entry)
{
    if (characters_ >= kLimit) {
        clear();
        characters_ = 0;
    }
    characters_ += entry.size();
    QString shown = entry;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    QTextDocument* log = document();
    {
        // Laying out each entry as it comes would shape every line of a
        // burst although only the last few are ever seen: the view catches
        // up once the burst has been read.
        const QSignalBlocker quiet(log->documentLayout());
        QTextCursor end(log);
        // Inside an edit block the cursor does not lay out its line to find
        // its horizontal position after each move.
        end.beginEditBlock();
        end.movePosition(QTextCursor::End);
        end.insertText(shown);
        end.endEditBlock();
    }
    // An insertion at the caret carries it along; only a caret the user put
    // elsewhere needs moving back.
    const QTextCursor caret = textCursor();
    if (!caret.atEnd() || caret.hasSelection())
        moveCursor(QTextCursor::End);
}

qsizetype LogView::Characters() const
{
    return characters_;
}

void LogView::CatchUp()
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
    ensureCursorVisible();
    viewport()->update();
}

} // namespace echowell
