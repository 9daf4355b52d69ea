// The window's controls: the form's table of them, the surface that holds
// the TOC2 control, their names for screen readers, the keyboard order and
// what each one's events call.
#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <utility>

#include "About.h"
#include "ControlTable.h"
#include "ServerList.h"
#include "Text.h"
#include "frmEchowell.h"

namespace echowell {

namespace {

constexpr int kReplyLimit = 2000;
constexpr int kQuietPeriodMs = 10000;
constexpr int kSignOnWaitMs = 30000;

} // namespace

ZemTOCSockHost::ZemTOCSockHost(QWidget* parent) : QWidget(parent) {}

void ZemTOCSockHost::SetControlSize(int width, int height)
{
    resize(width, height);
}

void frmEchowell::CreateControls()
{
    setWindowTitle(FromBytes(kCaption));
    setWindowIcon(QIcon(QStringLiteral(":/echowell.png")));
    setFixedSize(336, 280);
    setFont(SansFont(8.25, false, false));

    // The left column, then the right one. The labels hold their places in
    // the keyboard order but never take the focus.
    const ControlRow controls[] = {
        {.Control = &lblMisc[0], .Place = {120, 120, 1695, 255}, .Text = "Screen Name", .Look = LabelLook::BlueCaption},
        {.Control = &txtSN, .Place = {120, 360, 2295, 285}, .ToolTip = "Screenname", .MaxLength = 200, .TabIndex = 1},
        {.Control = &lblMisc[2], .Place = {120, 720, 1815, 255}, .Text = "Password"},
        {.Control = &txtPW, .Place = {120, 960, 2295, 285}, .ToolTip = "Password", .MaxLength = 30, .TabIndex = 2},
        {.Control = &cmdSignOn, .Place = {120, 1320, 1095, 255}, .Text = "Sign on", .TabIndex = 3},
        {.Control = &cmdSignOff, .Place = {1320, 1320, 1095, 255}, .Text = "Sign off", .TabIndex = 4},
        {.Control = &lblErrors, .Place = {120, 1680, 2415, 615}, .Look = LabelLook::Status},
        {.Control = &lblMisc[5], .Place = {120, 2400, 2295, 255}, .Text = "Response Message"},
        {.Control = &txtAuto,
         .Place = {120, 2640, 2055, 855},
         .Text = "Text to auto respond with.",
         .ToolTip = "Auto response text.",
         .MaxLength = kReplyLimit,
         .TabIndex = 5},
        // In the gap before the right column, shown while the reply could not
        // go out to anybody.
        {.Control = &lblReplyHint, .Place = {2190, 2640, 435, 855}, .Text = "Too long", .Look = LabelLook::Warning},
        {.Control = &cmdAway, .Place = {120, 3600, 1095, 375}, .Text = "Away On?", .TabIndex = 6},
        {.Control = &cmdCredits, .Place = {1320, 3600, 855, 375}, .Text = "Credits", .TabIndex = 8},
        {.Control = &lblMisc[1], .Place = {2640, 120, 1695, 255}, .Text = "Server", .Look = LabelLook::BlueCaption},
        {.Control = &cmbServers, .Place = {2640, 360, 2295, 315}, .ToolTip = "Servers", .TabIndex = 9},
        {.Control = &lblMisc[3], .Place = {2640, 720, 1695, 255}, .Text = "Port", .Look = LabelLook::BlueCaption},
        {.Control = &txtPort,
         .Place = {2640, 960, 615, 285},
         .Text = kDefaultPort,
         .ToolTip = "Port",
         .MaxLength = 5,
         .TabIndex = 10},
        {.Control = &lblMisc[4], .Place = {2640, 1320, 2295, 255}, .Text = "Incoming IMs"},
        {.Control = &txtIncomingIMs, .Place = {2640, 1560, 2295, 2055}, .ToolTip = "Incoming IMs", .TabIndex = 7},
        {.Control = &lblTyping, .Place = {2640, 3600, 2295, 495}, .Look = LabelLook::Notice},
    };
    echowell::CreateControls(*this, controls);
    ShowStars(*txtPW);
    cmdSignOff->setEnabled(false);
    txtAuto->setTabChangesFocus(true);
    lblReplyHint->hide();

    // Below the client area, where the user never sees it.
    ZemTOCSockSite = new ZemTOCSockHost(this);
    ZemTOCSockSite->move(Twips{120, 4200}.Pixels().topLeft());

    tmrRate = new QTimer(this);
    tmrRate->setInterval(kQuietPeriodMs);
    // A coarse timer may fire up to 5 % early: the quiet period would end
    // half a second before its ten seconds.
    tmrRate->setTimerType(Qt::PreciseTimer);

    tmrSignOn = new QTimer(this);
    tmrSignOn->setInterval(kSignOnWaitMs);
    // A coarse timer could end the thirty seconds 5 % early.
    tmrSignOn->setTimerType(Qt::PreciseTimer);

    mnuPopup = new QMenu(QStringLiteral("Popup"), this);
    mnuShow = mnuPopup->addAction(QStringLiteral("&Show"));
    mnuExit = mnuPopup->addAction(QStringLiteral("&Exit"));

    // For screen readers each field is named by the caption above it, which
    // is also its buddy; buttons and labels are named by their own text.
    const std::pair<QLabel*, QWidget*> captions[] = {
        {lblMisc[0], txtSN},      {lblMisc[2], txtPW},   {lblMisc[5], txtAuto},
        {lblMisc[1], cmbServers}, {lblMisc[3], txtPort}, {lblMisc[4], txtIncomingIMs},
    };
    for (const auto& [caption, field] : captions) {
        caption->setBuddy(field);
        field->setAccessibleName(caption->text());
    }
    lblErrors->SetDescription(QStringLiteral("Connection status"));
    lblTyping->SetDescription(QStringLiteral("Who is typing"));
    ZemTOCSockSite->setAccessibleName(QStringLiteral("TOC2 connection"));

    SetTabOrder(controls);
    txtSN->setFocus();

    connect(cmdSignOn, &QPushButton::clicked, this, &frmEchowell::cmdSignOn_Click);
    connect(cmdSignOff, &QPushButton::clicked, this, &frmEchowell::cmdSignOff_Click);
    connect(cmdCredits, &QPushButton::clicked, this, &frmEchowell::cmdCredits_Click);
    connect(cmdAway, &QPushButton::clicked, this, &frmEchowell::cmdAway_Click);
    connect(txtAuto, &QPlainTextEdit::textChanged, this, &frmEchowell::txtAuto_Change);
    // Enter in a sign-on field presses Sign on; a disabled button ignores it.
    for (QLineEdit* field : {txtSN, txtPW, cmbServers->lineEdit(), txtPort})
        connect(field, &QLineEdit::returnPressed, cmdSignOn, &QPushButton::click);
    connect(tmrRate, &QTimer::timeout, this, &frmEchowell::tmrRate_Timer);
    connect(tmrSignOn, &QTimer::timeout, this, &frmEchowell::tmrSignOn_Timer);
    connect(mnuShow, &QAction::triggered, this, &frmEchowell::mnuShow_Click);
    connect(mnuExit, &QAction::triggered, this, &frmEchowell::mnuExit_Click);
}

} // namespace echowell
