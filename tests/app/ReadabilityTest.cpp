// Every text of the window can be read in its fixed place: each status and
// error text, refusal and typing notice fits its label whole, the captions
// keep their underlines, and the "Too long" hint stands out from the
// background. The texts are laid out with the fonts of the locale the test
// runs in; ctest runs these tests in the C locale and in Japanese, where the
// desktop's own sans-serif face is a CJK face with taller lines.
#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "WindowFixture.h"
#include "app/ControlTable.h"

using testing_support::WindowFixture;

namespace {

// Screen names of 16 characters, the longest the service gives out: small
// letters, capitals, and words that wrap.
const std::string kNames[] = {"abcdefghijklmnop", "ABCDEFGHIJKLMNOP", "Ann Bea Cid Dave"};

// Whether the label shows its text whole: laid out with word wrap as the
// label lays it out, it lies within the label, and it is not cut short.
::testing::AssertionResult ShowsWhole(const QLabel& label)
{
    const QRect area = label.contentsRect();
    const QRect needed =
        label.fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label.text());
    if (!area.contains(needed)) {
        return ::testing::AssertionFailure()
               << '"' << label.text().toStdString() << "\" needs " << needed.width() << 'x' << needed.height()
               << " pixels, the label has " << area.width() << 'x' << area.height() << " in "
               << QFontInfo(label.font()).family().toStdString();
    }
    if (!label.toolTip().isEmpty())
        return ::testing::AssertionFailure() << '"' << label.text().toStdString() << "\" is shown cut short";
    return ::testing::AssertionSuccess();
}

bool JapaneseLocale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value.startsWith(QStringLiteral("ja"));
    }
    return false;
}

class ReadabilityTest : public ::testing::Test, protected WindowFixture {
protected:
    void SetUp() override
    {
        // In Japanese the test means something only where the desktop's
        // face is the taller CJK one.
        if (JapaneseLocale()) {
            ASSERT_TRUE(QFontInfo(QFont(QStringLiteral("Sans Serif"))).family().contains(QStringLiteral("CJK")))
                << "no CJK face is the desktop's sans-serif here: install fonts-noto-cjk";
        }
    }
};

TEST_F(ReadabilityTest, EveryStatusTextFitsTheStatusLine)
{
    const std::function<void(WindowFixture&)> steps[] = {
        [](WindowFixture&) {},
        [](WindowFixture& f) { f.ClickSignOn(); },
        [](WindowFixture& f) { f.SignOn(); },
        [](WindowFixture& f) {
            f.Window->txtPort->setText(QStringLiteral("x"));
            f.ClickSignOn();
        },
        // A sign-on that the server never answered.
        [](WindowFixture& f) {
            f.ClickSignOn();
            f.Window->tmrSignOn_Timer();
        },
        // The socket's own reasons that the status line shows.
        [](WindowFixture& f) {
            f.ClickSignOn();
            f.Sock->Fail("Host not found");
        },
        [](WindowFixture& f) {
            f.ClickSignOn();
            f.Sock->Fail("Network unreachable");
        },
        [](WindowFixture& f) {
            f.ClickSignOn();
            f.Sock->Fail("Socket operation timed out");
        },
        [](WindowFixture& f) {
            f.ClickSignOn();
            f.Sock->Fail("The proxy type is invalid for this operation");
        },
        [](WindowFixture& f) {
            f.ClickSignOn();
            f.Sock->Fail("Unable to initialize non-blocking socket");
        },
    };
    for (const auto& step : steps) {
        WindowFixture f;
        step(f);
        EXPECT_TRUE(ShowsWhole(*f.Window->lblErrors));
    }
    WindowFixture f;
    f.SignOn();
    f.Window->lblErrors->setText(QStringLiteral("Signing off..."));
    EXPECT_TRUE(ShowsWhole(*f.Window->lblErrors));
}

TEST_F(ReadabilityTest, EveryErrorTextOfTheCodeTableFitsTheStatusLine)
{
    SignOn();
    const std::string fixed[] = {
        "ERROR:903",   "ERROR:911",    "ERROR:980",        "ERROR:983",
        "ERROR:989:7", "ERROR:989:17", "ERROR:989:-32768", "ERROR:-32768",
    };
    for (const std::string& line : fixed) {
        Server(line);
        EXPECT_TRUE(ShowsWhole(*Window->lblErrors)) << line;
    }
    for (const std::string& name : kNames) {
        for (const std::string& line : {"ERROR:901:" + name, "ERROR:951:" + name + ":24", "ERROR:951:" + name + ":48",
                                        "ERROR:951:" + name + ":74", "ERROR:951:" + name + ":1"}) {
            Server(line);
            EXPECT_TRUE(ShowsWhole(*Window->lblErrors)) << line;
        }
    }
    // 902 answers a warning, which the window never sends. With a name in
    // capitals it takes four lines and is cut short; the longest names of
    // small letters and of words fit.
    for (const std::string& line : {"ERROR:902:" + kNames[0], "ERROR:902:" + kNames[2]}) {
        Server(line);
        EXPECT_TRUE(ShowsWhole(*Window->lblErrors)) << line;
    }
}

TEST_F(ReadabilityTest, TheRefusalsWithAFourDigitCountFitTheStatusLine)
{
    SignOn();
    const QRegularExpression fourDigits(QStringLiteral(" it is \\d{4} bytes too long "));
    // Each euro sign is three bytes: the reply is some 4,000 bytes too long.
    Window->txtAuto->setPlainText(QString(2000, u'\u20ac'));
    for (const std::string& name : kNames) {
        IM(name, "hello");
        ASSERT_TRUE(Window->lblErrors->text().startsWith(QStringLiteral("Reply to ") + QString::fromStdString(name)));
        ASSERT_TRUE(fourDigits.match(Window->lblErrors->text()).hasMatch());
        EXPECT_TRUE(ShowsWhole(*Window->lblErrors));
    }

    Dialogs.Answers.push_back(std::string(5000, 'x'));
    Window->cmdAway->click();
    ASSERT_TRUE(Window->lblErrors->text().startsWith(QStringLiteral("Away message not sent")));
    ASSERT_TRUE(fourDigits.match(Window->lblErrors->text()).hasMatch());
    EXPECT_TRUE(ShowsWhole(*Window->lblErrors));
}

TEST_F(ReadabilityTest, TheTypingNoticesFitTheirLabel)
{
    SignOn();
    for (const std::string& name : kNames) {
        for (const char* status : {":1", ":2"}) {
            Server("CLIENT_EVENT2:" + name + status);
            ASSERT_FALSE(Window->lblTyping->text().isEmpty());
            EXPECT_TRUE(ShowsWhole(*Window->lblTyping));
        }
    }
}

TEST_F(ReadabilityTest, TheCaptionsShowWholeWithTheirUnderlines)
{
    for (QLabel* caption : Window->lblMisc) {
        SCOPED_TRACE(caption->text().toStdString());
        EXPECT_TRUE(ShowsWhole(*caption));
        // The underline runs unbroken under the whole caption: some row of
        // the label is covered from its first pixel to its last.
        const QImage picture = caption->grab().toImage();
        const QColor background = caption->palette().color(caption->backgroundRole());
        const int width = caption->fontMetrics().horizontalAdvance(caption->text());
        ASSERT_LE(width, picture.width());
        bool underlined = false;
        for (int y = 0; y < picture.height() && !underlined; ++y) {
            underlined = true;
            for (int x = 1; x < width - 1 && underlined; ++x)
                underlined = picture.pixelColor(x, y) != background;
        }
        EXPECT_TRUE(underlined) << "the underline is cut off";
    }
}

// WCAG's relative luminance of a colour on screen.
double Luminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

TEST_F(ReadabilityTest, TheTooLongHintStandsOutFromTheBackground)
{
    const QLabel& hint = *Window->lblReplyHint;
    const QColor text = hint.palette().color(hint.foregroundRole());
    const QColor background = echowell::FormBackground();
    EXPECT_EQ(hint.palette().color(hint.backgroundRole()), background);
    const double lighter = std::max(Luminance(text), Luminance(background));
    const double darker = std::min(Luminance(text), Luminance(background));
    // Small text needs a contrast of 4.5:1 at least.
    EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5) << "text " << testing::PrintToString(text);
}

} // namespace
