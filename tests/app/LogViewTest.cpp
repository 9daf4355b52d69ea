// The log on its own: how an entry shows, where the caret goes and where
// the view follows.
#include <QEventLoop>
#include <QScrollBar>
#include <QString>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "app/LogView.h"

using echowell::LogView;

namespace {

// Characters counts the entry as received, while the view shows each break once: in "Bob:
// \r\r\n\n\r\n" the five characters of "Bob: " plus a lone \r, a \r\n, a lone \n and a \r\n make
// 11, shown as four newlines.
TEST(LogViewTest, EachLineBreakShowsAsOneNewLineAndCountsAsTheEntryHoldsIt)
{
    const struct {
        QString Entry;
        QString Shown;
        qsizetype Characters;
    } cases[] = {
        {"Bob: hi\r\n", "Bob: hi\n", 9},
        {"Bob: one\rtwo\nthree\r\n", "Bob: one\ntwo\nthree\n", 20},
        {"Bob: \r\r\n\n\r\n", "Bob: \n\n\n\n", 11},
        {"Bob: no break", "Bob: no break", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry.toStdString());
        // A fresh log for each case, so Characters counts only this entry.
        LogView log(nullptr);
        log.Append(c.Entry);
        EXPECT_EQ(log.toPlainText(), c.Shown);
        EXPECT_EQ(log.Characters(), c.Characters);
    }
}

TEST(LogViewTest, AnEntryBringsACaretTheUserMovedOrASelectionBackToTheEnd)
{
    LogView log(nullptr);
    log.Append(QStringLiteral("Alice: one\r\n"));
    // Moves the caret away from the end, as a user's click would.
    log.moveCursor(QTextCursor::Start);
    log.Append(QStringLiteral("Bob: two\r\n"));
    EXPECT_TRUE(log.textCursor().atEnd());

    QTextCursor selection = log.textCursor();
    selection.setPosition(0);
    selection.setPosition(5, QTextCursor::KeepAnchor);
    log.setTextCursor(selection);
    log.Append(QStringLiteral("Carol: three\r\n"));
    EXPECT_TRUE(log.textCursor().atEnd());
    EXPECT_FALSE(log.textCursor().hasSelection());
    EXPECT_EQ(log.toPlainText(), QStringLiteral("Alice: one\nBob: two\nCarol: three\n"));
}

TEST(LogViewTest, TheViewReachesTheLastLineOnceADisplayFrameHasPassed)
{
    LogView log(nullptr);
    // Small enough that 200 lines overflow it, so the scroll bar has a range.
    log.resize(153, 137);
    log.show();
    for (int i = 0; i < 200; ++i)
        log.Append(QStringLiteral("Bob: line %1\r\n").arg(i));
    // The scroll position is checked only after 100 ms of running the event loop, so anything the
    // view leaves to the loop has run by then.
    QEventLoop frame;
    QTimer::singleShot(100, &frame, &QEventLoop::quit);
    frame.exec();
    const QScrollBar* bar = log.verticalScrollBar();
    // Without a range, value and maximum would both be 0 and the next check would prove nothing.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

} // namespace
