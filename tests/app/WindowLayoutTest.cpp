// What the window looks like when it opens: controls, texts, colours, fonts,
// keyboard order and the server list.
#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

#include "WindowFixture.h"
#include "app/ServerList.h"

using testing_support::WindowFixture;

namespace {

// Converts with the view's explicit length, since a string_view need not end in a NUL.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class WindowLayoutTest : public ::testing::Test, protected WindowFixture {};

TEST_F(WindowLayoutTest, ControlsSitWhereTheTwipsPutThemInPixels)
{
    auto& w = *Window;
    // Each control is checked for its exact rectangle and for being a direct child of the window,
    // so a layout or wrapper widget between them would fail.
    const struct {
        const char* Name;
        QWidget* Control;
        QRect Pixels;
    } cases[] = {
        {"lblMisc(0)", w.lblMisc[0], {8, 8, 113, 17}},
        {"txtSN", w.txtSN, {8, 24, 153, 19}},
        {"lblMisc(2)", w.lblMisc[2], {8, 48, 121, 17}},
        {"txtPW", w.txtPW, {8, 64, 153, 19}},
        {"cmdSignOn", w.cmdSignOn, {8, 88, 73, 17}},
        {"cmdSignOff", w.cmdSignOff, {88, 88, 73, 17}},
        {"lblErrors", w.lblErrors, {8, 112, 161, 41}},
        {"lblMisc(5)", w.lblMisc[5], {8, 160, 153, 17}},
        {"txtAuto", w.txtAuto, {8, 176, 137, 57}},
        {"cmdAway", w.cmdAway, {8, 240, 73, 25}},
        {"cmdCredits", w.cmdCredits, {88, 240, 57, 25}},
        {"lblMisc(1)", w.lblMisc[1], {176, 8, 113, 17}},
        {"cmbServers", w.cmbServers, {176, 24, 153, 21}},
        {"lblMisc(3)", w.lblMisc[3], {176, 48, 113, 17}},
        {"txtPort", w.txtPort, {176, 64, 41, 19}},
        {"lblMisc(4)", w.lblMisc[4], {176, 88, 153, 17}},
        {"txtIncomingIMs", w.txtIncomingIMs, {176, 104, 153, 137}},
        {"lblTyping", w.lblTyping, {176, 240, 153, 33}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Control->geometry(), c.Pixels) << c.Name;
        EXPECT_EQ(c.Control->parentWidget(), &w) << c.Name;
    }
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Echowell 3.0"));
    // Every control rectangle above ends inside 336 by 280; the farthest edges are x 329 (176 +
    // 153) and y 273 (lblTyping's 240 + 33).
    EXPECT_EQ(w.size(), QSize(336, 280));
    EXPECT_FALSE(w.windowIcon().isNull());
}

TEST_F(WindowLayoutTest, TheControlLiesBelowTheClientAreaAtItsLogosSize)
{
    const toc::SockLogo& logo = Window->ZemTOCSock->Logo();
    // The site sits at y 280, the window's own height, so it lies outside the client rect, and its
    // size follows the logo rather than a fixed value.
    EXPECT_EQ(Window->ZemTOCSockSite->geometry(), QRect(8, 280, logo.Width, logo.Height));
    EXPECT_FALSE(Window->rect().intersects(Window->ZemTOCSockSite->geometry()));
}

TEST_F(WindowLayoutTest, TextsToolTipsAndLimitsAreThoseOfTheForm)
{
    auto& w = *Window;
    EXPECT_EQ(w.lblMisc[0]->text(), QStringLiteral("Screen Name"));
    EXPECT_EQ(w.lblMisc[1]->text(), QStringLiteral("Server"));
    EXPECT_EQ(w.lblMisc[2]->text(), QStringLiteral("Password"));
    EXPECT_EQ(w.lblMisc[3]->text(), QStringLiteral("Port"));
    EXPECT_EQ(w.lblMisc[4]->text(), QStringLiteral("Incoming IMs"));
    EXPECT_EQ(w.lblMisc[5]->text(), QStringLiteral("Response Message"));
    EXPECT_EQ(w.cmdSignOn->text(), QStringLiteral("Sign on"));
    EXPECT_EQ(w.cmdSignOff->text(), QStringLiteral("Sign off"));
    EXPECT_EQ(w.cmdAway->text(), QStringLiteral("Away On?"));
    EXPECT_EQ(w.cmdCredits->text(), QStringLiteral("Credits"));
    EXPECT_EQ(w.txtSN->text(), QString());
    EXPECT_EQ(w.txtPW->text(), QString());
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("5190"));
    EXPECT_EQ(w.txtAuto->toPlainText(), QStringLiteral("Text to auto respond with."));
    EXPECT_EQ(w.txtIncomingIMs->toPlainText(), QString());
    EXPECT_EQ(w.lblErrors->text(), QStringLiteral("Offline."));
    EXPECT_EQ(w.lblTyping->text(), QString());
    EXPECT_TRUE(w.cmdSignOn->isEnabled());
    EXPECT_FALSE(w.cmdSignOff->isEnabled());

    EXPECT_EQ(w.txtSN->toolTip(), QStringLiteral("Screenname"));
    EXPECT_EQ(w.txtPW->toolTip(), QStringLiteral("Password"));
    EXPECT_EQ(w.txtAuto->toolTip(), QStringLiteral("Auto response text."));
    EXPECT_EQ(w.cmbServers->toolTip(), QStringLiteral("Servers"));
    EXPECT_EQ(w.txtPort->toolTip(), QStringLiteral("Port"));
    EXPECT_EQ(w.txtIncomingIMs->toolTip(), QStringLiteral("Incoming IMs"));

    // Over-long text checks the maximum lengths: 200 for the name, 30 for the password and 5 for
    // the port, which keeps "12345" from "1234567".
    w.txtSN->setText(QString(250, u'a'));
    w.txtPW->setText(QString(40, u'b'));
    w.txtPort->setText(QStringLiteral("1234567"));
    EXPECT_EQ(w.txtSN->text().size(), 200);
    EXPECT_EQ(w.txtPW->text().size(), 30);
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("12345"));

    EXPECT_TRUE(w.txtIncomingIMs->isReadOnly());
    EXPECT_EQ(w.txtIncomingIMs->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(w.txtAuto->isReadOnly());
}

TEST_F(WindowLayoutTest, ThePasswordShowsAStarForEveryCharacter)
{
    // é is one QChar, so six characters give six stars, while text still returns the real
    // characters.
    Window->txtPW->setText(QStringLiteral("s3cr\u00e9t"));
    EXPECT_EQ(Window->txtPW->displayText(), QStringLiteral("******"));
    EXPECT_EQ(Window->txtPW->text(), QStringLiteral("s3cr\u00e9t"));
}

TEST_F(WindowLayoutTest, TheReplyTextHoldsAtMost2000CharactersHoweverItArrives)
{
    // The 2000-character cap must hold for typed inserts, whole replacements and edits after a
    // deletion alike.
    auto* reply = Window->txtAuto;
    reply->setPlainText(QString());
    reply->insertPlainText(QString(1990, u'x'));
    reply->insertPlainText(QStringLiteral("0123456789abc"));
    // 1990 + 13 would make 2003, so only the first 10 inserted characters are kept, reaching
    // exactly 2000.
    EXPECT_EQ(reply->toPlainText(), QString(1990, u'x') + QStringLiteral("0123456789"));

    reply->setPlainText(QString(2500, u'y'));
    EXPECT_EQ(reply->toPlainText().size(), 2000);

    // Room made by a deletion can be filled again.
    QTextCursor cursor = reply->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    // Deleting 5 of 2000 characters leaves 1995, so only "abcde" of the 8 inserted characters
    // fits, and the y's resume right after it.
    cursor.removeSelectedText();
    cursor.insertText(QStringLiteral("abcdefgh"));
    EXPECT_EQ(reply->toPlainText().size(), 2000);
    EXPECT_TRUE(reply->toPlainText().startsWith(QStringLiteral("abcdeyyy")));
}

TEST_F(WindowLayoutTest, ColoursAreExact)
{
    // Every label's background must equal this window colour, so no label shows a box of its own
    // against the form.
    const QColor background(0, 192, 192);
    const QColor blue(0, 0, 255);
    const QColor darkBlue(0, 0, 192);
    auto& w = *Window;
    const struct {
        QLabel* Label;
        QColor Text;
    } labels[] = {
        {w.lblMisc[0], blue},     {w.lblMisc[1], blue},     {w.lblMisc[3], blue},    {w.lblMisc[2], darkBlue},
        {w.lblMisc[4], darkBlue}, {w.lblMisc[5], darkBlue}, {w.lblErrors, darkBlue}, {w.lblTyping, darkBlue},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.Label->palette().color(QPalette::WindowText), l.Text) << l.Label->text().toStdString();
        EXPECT_EQ(l.Label->palette().color(QPalette::Window), background) << l.Label->text().toStdString();
    }
    // The window is drawn in its colour where no control covers it.
    const QImage picture = w.grab().toImage();
    // Both points lie outside every control: 330,275 is past the right and bottom edges, and 170,4
    // lies between the columns above y 8.
    EXPECT_EQ(picture.pixelColor(330, 275), background);
    EXPECT_EQ(picture.pixelColor(170, 4), background);
}

TEST_F(WindowLayoutTest, LabelsUseTheirNamedFacesAtTheGivenSizes)
{
    // Named faces, whatever the desktop's or the locale's own: the status
    // line in the condensed cut, smaller, so that three lines hold its
    // longest texts.
    auto& w = *Window;
    // QFontInfo reports the face actually resolved, so the check fails wherever DejaVu is missing
    // or substituted, not only when the wrong family was requested.
    const QString sans = QStringLiteral("DejaVu Sans");
    const QString condensed = QStringLiteral("DejaVu Sans Condensed");
    const struct {
        QWidget* Label;
        QString Family;
        double Points;
        bool Bold;
        bool Underline;
    } cases[] = {
        {w.lblMisc[0], sans, 9.75, true, true},       {w.lblMisc[1], sans, 9.75, true, true},
        {w.lblMisc[2], sans, 9.75, true, true},       {w.lblMisc[3], sans, 9.75, true, true},
        {w.lblMisc[4], sans, 9.75, true, true},       {w.lblMisc[5], sans, 9.75, true, true},
        {w.lblErrors, condensed, 7.5, true, false},   {w.lblTyping, sans, 9.75, true, false},
        {w.lblReplyHint, sans, 8.25, true, false},    {w.cmdSignOn, sans, 8.25, false, false},
        {w.txtIncomingIMs, sans, 8.25, false, false},
    };
    for (const auto& c : cases) {
        const QFont font = c.Label->font();
        // 9.75, 8.25 and 7.5 are exact in binary, so comparing the sizes for equality is reliable.
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.Points);
        EXPECT_EQ(font.bold(), c.Bold);
        EXPECT_EQ(font.underline(), c.Underline);
        EXPECT_EQ(QFontInfo(font).family(), c.Family);
    }
}

TEST_F(WindowLayoutTest, TabGoesThroughTheControlsInTheFormsOrder)
{
    auto& w = *Window;
    const std::vector<QWidget*> expected = {w.txtSN,   w.txtPW,          w.cmdSignOn,  w.cmdSignOff, w.txtAuto,
                                            w.cmdAway, w.txtIncomingIMs, w.cmdCredits, w.cmbServers, w.txtPort};
    // The focus chain is walked from txtSN, keeping only the listed controls, so labels and other
    // widgets in between are skipped.
    std::vector<QWidget*> order;
    QWidget* at = w.txtSN;
    do {
        if (std::find(expected.begin(), expected.end(), at) != expected.end())
            order.push_back(at);
        at = at->nextInFocusChain();
    } while (at != w.txtSN && order.size() <= expected.size());
    EXPECT_EQ(order, expected);
    for (QLabel* label : w.lblMisc)
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    // With tabChangesFocus set, Tab in the reply text moves focus instead of inserting a tab, so
    // the keyboard order above can be followed through it.
    EXPECT_TRUE(w.txtAuto->tabChangesFocus());
}

TEST_F(WindowLayoutTest, TheServerBoxShowsTheDefaultWhichTheListHoldsLast)
{
    auto* servers = Window->cmbServers;
    // There are 22 entries: the 21 further hosts in their order, then the default last, which is
    // also the current text.
    ASSERT_EQ(servers->count(), 22);
    EXPECT_EQ(servers->currentText(), Q(echowell::kDefaultTocHost));
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(servers->itemText(i), Q(echowell::kFurtherTocHosts[static_cast<std::size_t>(i)])) << i;
    EXPECT_EQ(servers->itemText(21), Q(echowell::kDefaultTocHost));
    // localhost must be in the list at some index, whichever it is.
    EXPECT_NE(servers->findText(QStringLiteral("localhost")), -1);
    // The box is editable, so a host that is not in the list can be typed in.
    EXPECT_TRUE(servers->isEditable());
}

TEST_F(WindowLayoutTest, LoadingFillsTheTrayRecordWithoutShowingTheIcon)
{
    const auto& record = Window->TrayIconData;
    // The record's fields are compared as raw values, with cbSize equal to the record type's size.
    EXPECT_EQ(record.cbSize, sizeof(echowell::NOTIFYICONDATA));
    EXPECT_NE(record.hWnd, nullptr);
    EXPECT_EQ(record.uID, 1u);
    EXPECT_EQ(record.uFlags, 7u);
    EXPECT_EQ(record.uCallbackMessage, 0x200u);
    // The tip is 25 characters, one NUL, then 38 spaces, filling all 64 bytes compared below.
    std::string tip("Echowell 3.0 [User: None]");
    tip += '\0';
    tip.resize(64, ' ');
    EXPECT_EQ(std::string(record.szTip, 64), tip);
    // Filling the record adds no icon; the first add comes only with a minimize.
    EXPECT_TRUE(Shell.Adds.empty());
}

TEST_F(WindowLayoutTest, TheHiddenMenuOffersShowAndExit)
{
    EXPECT_EQ(Window->mnuPopup->title(), QStringLiteral("Popup"));
    EXPECT_FALSE(Window->mnuPopup->isVisible());
    ASSERT_EQ(Window->mnuPopup->actions().size(), 2);
    EXPECT_EQ(Window->mnuPopup->actions()[0], Window->mnuShow);
    EXPECT_EQ(Window->mnuShow->text(), QStringLiteral("&Show"));
    EXPECT_EQ(Window->mnuExit->text(), QStringLiteral("&Exit"));
    // The rate timer is idle when the window opens, though its 10000 ms interval is already set.
    EXPECT_FALSE(Window->tmrRate->isActive());
    EXPECT_EQ(Window->tmrRate->interval(), 10000);
}

} // namespace
