// A status or typing text that cannot fit its label, with a name the server
// chose, is shown cut short with "…"; the whole text is the label's tool tip
// and accessible description, and text() still gives it whole.
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WindowFixture.h"
#include "app/ElidingLabel.h"

using testing_support::WindowFixture;

namespace {

QString WithoutSpaces(QString text)
{
    text.remove(u'…');
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// The label as a plain label of the same size, font and colours paints the
// text it is given.
QImage PlainPicture(const QLabel& like, const QString& text)
{
    QLabel plain;
    plain.setGeometry(like.geometry());
    plain.setFont(like.font());
    plain.setPalette(like.palette());
    plain.setAutoFillBackground(like.autoFillBackground());
    plain.setAlignment(like.alignment());
    plain.setWordWrap(like.wordWrap());
    plain.setText(text);
    return plain.grab().toImage();
}

TEST(ElidingLabelTest, ATextThatCannotFitIsCutShortAndToldWhole)
{
    const std::string longName = "Forty Characters Of Server Chosen Name X";
    const struct {
        const char* Name;
        std::function<void(WindowFixture&)> Show;
        echowell::ElidingLabel* (*Label)(WindowFixture&);
        QString Text;
        std::function<void(WindowFixture&)> ShowFitting;
        QString Description;
    } cases[] = {
        {"a refused reply to a long name",
         [&](WindowFixture& f) {
             // Each "(" goes out as two bytes, and the reply ends in " auto".
             f.Window->txtAuto->setPlainText(QString(2000, u'('));
             f.IM(longName, "hello");
         },
         [](WindowFixture& f) { return f.Window->lblErrors; },
         QStringLiteral("Reply to Forty Characters Of Server Chosen Name X not sent: it is 2009 bytes too long for the "
                        "server."),
         [](WindowFixture& f) { f.Server("ERROR:980"); }, QStringLiteral("Connection status")},
        {"an error naming a user of 500 characters",
         [](WindowFixture& f) { f.Server("ERROR:901:" + std::string(500, 'n')); },
         [](WindowFixture& f) { return f.Window->lblErrors; },
         QString(500, u'n') + QStringLiteral(" is not available. Error Code: 901"),
         [](WindowFixture& f) { f.Server("ERROR:983"); }, QStringLiteral("Connection status")},
        {"a typing notice from a long name", [&](WindowFixture& f) { f.Server("CLIENT_EVENT2:" + longName + ":2"); },
         [](WindowFixture& f) { return f.Window->lblTyping; },
         QStringLiteral("Forty Characters Of Server Chosen Name X is typing..."),
         [](WindowFixture& f) { f.Server("CLIENT_EVENT2:bob:1"); }, QStringLiteral("Who is typing")},
        // Sixteen of the widest letter are wider than the label: the name is
        // broken where the label ends.
        {"a typing notice from a name wider than the label",
         [](WindowFixture& f) { f.Server("CLIENT_EVENT2:WWWWWWWWWWWWWWWW:1"); },
         [](WindowFixture& f) { return f.Window->lblTyping; }, QStringLiteral("WWWWWWWWWWWWWWWW has entered text."),
         [](WindowFixture& f) { f.Server("CLIENT_EVENT2:bob:0"); }, QStringLiteral("Who is typing")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WindowFixture f;
        f.SignOn();
        c.Show(f);
        echowell::ElidingLabel& label = *c.Label(f);
        ASSERT_EQ(label.text(), c.Text);
        EXPECT_EQ(label.toolTip(), c.Text);
        EXPECT_EQ(label.accessibleDescription(), c.Text);

        const QString shown = label.ShownText();
        EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
        EXPECT_TRUE(WithoutSpaces(c.Text).startsWith(WithoutSpaces(shown))) << shown.toStdString();
        const QRect area = label.contentsRect();
        EXPECT_TRUE(area.contains(
            label.fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown)))
            << shown.toStdString();
        EXPECT_EQ(label.grab().toImage(), PlainPicture(label, shown)) << "the label paints what it shows";

        // The next text that fits shows whole, with no tool tip.
        c.ShowFitting(f);
        EXPECT_EQ(label.ShownText(), label.text());
        EXPECT_EQ(label.toolTip(), QString());
        EXPECT_EQ(label.accessibleDescription(), c.Description);
        EXPECT_EQ(label.grab().toImage(), PlainPicture(label, label.text()));
    }
}

TEST(ElidingLabelTest, ATextSetThroughAPlainLabelPointerIsCutShortToo)
{
    WindowFixture f;
    f.SignOn();
    QLabel* status = f.Window->lblErrors;
    // Painted once, as a window on screen has been: the label has had its
    // size before the text comes.
    status->grab();
    const QString text = QStringLiteral("Reply to ") + QString(60, u'w') + QStringLiteral(" not sent.");
    status->setText(text);
    const QImage picture = status->grab().toImage();
    EXPECT_TRUE(f.Window->lblErrors->ShownText().endsWith(u'…'));
    EXPECT_EQ(picture, PlainPicture(*status, f.Window->lblErrors->ShownText()));
    EXPECT_EQ(status->toolTip(), text);
}

} // namespace
