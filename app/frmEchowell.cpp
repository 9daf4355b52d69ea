#include "frmEchowell.h"

#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <optional>
#include <string>
#include <utility>

#include "About.h"
#include "CharacterReferences.h"
#include "ControlTable.h"
#include "ReadPort.h"
#include "ServerList.h"
#include "Text.h"
#include <zemtocsock/RemoveHtml.h>

namespace echowell {

namespace {

constexpr std::uint32_t kTrayIconId = 1;
// The program has one icon, the window's, and the shell shows its own copy.
constexpr std::uint32_t kProgramIconHandle = 1;

// The ports a TCP connection can be made to.
constexpr std::int32_t kLowestPort = 1;
constexpr std::int32_t kHighestPort = 65535;

// The shortest screen name a sender can have: a reply that does not fit
// beside it fits no sender at all.
constexpr std::string_view kShortestSender = "a";

// "1 byte", "2 bytes": how far a text is over the server's limit.
QString ByteCount(std::size_t bytes)
{
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

frmEchowell::frmEchowell(std::unique_ptr<platform::TcpSocket> sock, platform::NotifyArea& shell,
                         platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), shell_(shell), dialogs_(dialogs)
{
    CreateControls();
    ZemTOCSock = std::make_unique<toc::ZemTOCSock>(std::move(sock), ZemTOCSockSite);
    ZemTOCSock->SetEvents(this);
    Form_Load();
}

frmEchowell::~frmEchowell()
{
    ZemTOCSock->SetEvents(nullptr);
}

void frmEchowell::Form_Load()
{
    TrayIconData.cbSize = sizeof(NOTIFYICONDATA);
    TrayIconData.hWnd = this;
    TrayIconData.uID = kTrayIconId;
    TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TrayIconData.uCallbackMessage = WM_MOUSEMOVE;
    TrayIconData.hIcon = kProgramIconHandle;
    WriteTip(TrayIconData, std::string(kCaption) + " [User: None]");

    lblErrors->setText(QStringLiteral("Offline."));

    cmbServers->clear();
    cmbServers->setEditText(FromBytes(kDefaultTocHost));
    for (const std::string_view name : kFurtherTocHosts)
        cmbServers->addItem(FromBytes(name));
    cmbServers->addItem(FromBytes(kDefaultTocHost));
    // Adding the first entry puts it in the box; the box shows the default.
    cmbServers->setEditText(FromBytes(kDefaultTocHost));
}

void frmEchowell::Note(const char* text)
{
    dialogs_.MessageBox(text, platform::MessageIcon::Warning, platform::MessageButtons::Ok, "Note");
}

void frmEchowell::cmdSignOn_Click()
{
    if (blnSignedOn) {
        Note("You are already signed on.");
        return;
    }
    const QString screenName = TrimBlanks(txtSN->text());
    if (screenName.isEmpty()) {
        Note("Please enter in a screenname!");
        return;
    }
    if (screenName.size() < 2) {
        Note("Screennames are two characters or more!");
        return;
    }
    if (txtPW->text().isEmpty()) {
        Note("Please enter in a password too!");
        return;
    }

    const std::optional<std::int32_t> port = ReadPort(txtPort->text());
    if (!port || *port < kLowestPort || *port > kHighestPort) {
        // No TCP port lies outside these: connecting would only end in a
        // lost connection that was never made.
        lblErrors->setText(QStringLiteral("Invalid port."));
        return;
    }

    lblErrors->setText(QStringLiteral("Signing on..."));
    cmdSignOn->setEnabled(false);
    cmdSignOff->setEnabled(true);
    connectionWanted_ = true;
    tmrSignOn->start();
    ZemTOCSock->Login(ToBytes(txtSN->text()), ToBytes(txtPW->text()), ToBytes(cmbServers->currentText()), *port,
                      std::string(toc::kDefaultAuthServer));
}

void frmEchowell::cmdSignOff_Click()
{
    lblErrors->setText(QStringLiteral("Signing off..."));
    cmdSignOn->setEnabled(true);
    cmdSignOff->setEnabled(false);
    connectionWanted_ = false;
    ZemTOCSock->LogOff();
}

void frmEchowell::cmdCredits_Click()
{
    dialogs_.MessageBox("Echowell 3.0, created by Quenby.", platform::MessageIcon::None, platform::MessageButtons::Ok,
                        kCaption);
}

QString frmEchowell::RemoveHtml(const QString& strMessage) const
{
    return FromBytes(toc::RemoveHtml(ToBytes(strMessage)));
}

void frmEchowell::InstantMessage(std::string& strUserName, std::string& strMessage, bool& blnAutoResponse, std::string&)
{
    const QString message = FromBytes(DecodeCharacterReferences(toc::RemoveHtml(strMessage)));

    txtIncomingIMs->Append(FromBytes(strUserName) + QStringLiteral(": ") + message + QStringLiteral("\r\n"));

    // Clearing an empty label would still repaint it.
    if (!lblTyping->text().isEmpty())
        lblTyping->clear();

    // Another program's automatic reply is not answered: two programs that
    // answered each other's would trade messages for as long as both run.
    // Nor does it use up the quiet period meant for people's messages.
    if (blnAutoResponse)
        return;
    if (tmrRate->isActive())
        return;
    try {
        // Marked as automatic, so that the other side's program does not
        // answer it in turn.
        ZemTOCSock->SendIM(strUserName, ToBytes(txtAuto->toPlainText()), true);
    } catch (const toc::CommandTooLong& tooLong) {
        // The server would have dropped the connection over it. Nothing went
        // out, so no quiet period: the next message is tried again.
        replyRefusal_ = QStringLiteral("Reply to %1 not sent: it is %2 too long for the server.")
                            .arg(FromBytes(strUserName), ByteCount(tooLong.Excess()));
        lblErrors->setText(replyRefusal_);
        return;
    }
    EndRefusal(replyRefusal_);
    tmrRate->start();
}

void frmEchowell::EndRefusal(QString& refusal)
{
    // Only the refusal's own text goes: whatever came after it stays.
    if (blnSignedOn && !refusal.isEmpty() && lblErrors->text() == refusal)
        lblErrors->setText(QStringLiteral("Online."));
    refusal.clear();
}

void frmEchowell::txtAuto_Change()
{
    const std::size_t payload =
        toc::ZemTOCSock::SendIMPayloadSize(kShortestSender, ToBytes(txtAuto->toPlainText()), true);
    const bool tooLong = payload > toc::kMaxCommandPayload;
    if (tooLong) {
        lblReplyHint->setToolTip(
            QStringLiteral("This response message is %1 too long for the server: no reply can be sent.")
                .arg(ByteCount(payload - toc::kMaxCommandPayload)));
    }
    lblReplyHint->setVisible(tooLong);
}

void frmEchowell::tmrRate_Timer()
{
    tmrRate->stop();
}

void frmEchowell::tmrSignOn_Timer()
{
    // A server that takes the connection and never signs on (a stalled one,
    // another service on the port, a proxy that swallows the connection), or
    // a connect that nothing answers, would leave "Signing on..." for ever.
    tmrSignOn->stop();
    cmdSignOff_Click();
    lblErrors->setText(QStringLiteral("No answer from the server."));
}

void frmEchowell::cmdAway_Click()
{
    if (!blnSignedOn) {
        Note("Please sign on first.");
        return;
    }
    if (cmdAway->text() == QStringLiteral("Away On?")) {
        const std::optional<std::string> answer = dialogs_.InputBox("Enter in an away message.", "Away Message",
                                                                    "I am currently away from my computer right now.");
        // Cancel, Escape or closing the box is a no: the away state stays.
        if (!answer)
            return;
        try {
            ZemTOCSock->SetAwayMessage("<font color=red><b>" + *answer);
        } catch (const toc::CommandTooLong& tooLong) {
            // Not sent, so the server's away state, and the button's, stay.
            awayRefusal_ = QStringLiteral("Away message not sent: it is %1 too long for the server.")
                               .arg(ByteCount(tooLong.Excess()));
            lblErrors->setText(awayRefusal_);
            return;
        }
        EndRefusal(awayRefusal_);
        cmdAway->setText(QStringLiteral("Away Off?"));
    } else {
        ZemTOCSock->SetAwayMessage(std::string());
        cmdAway->setText(QStringLiteral("Away On?"));
    }
}

void frmEchowell::SendProfile()
{
    strProfileText = QStringLiteral("<html><body bgcolor=black><font color=white><b>") + FromBytes(kCaption) +
                     QStringLiteral("</b><br><br>") + QStringLiteral("Created By ") + FromBytes(kAuthor);
    const QString profile = strProfileText + QStringLiteral("<br>Available at: ") + FromBytes(kHomePage) +
                            QStringLiteral("<br><br><a href=\"") + FromBytes(kDownload) +
                            QStringLiteral("\">DOWNLOAD NOW</b></font></body></html>");
    ZemTOCSock->SetProfile(ToBytes(profile));
}

void frmEchowell::LoggedIn(std::string_view strUserName, toc::StringList&, toc::StringList&, toc::StringList&,
                           toc::StringList&, std::string_view, std::int16_t)
{
    tmrSignOn->stop();
    SendProfile();
    blnSignedOn = true;
    strCurrentUser = FromBytes(strUserName);
    // The shell hears of the new tip only when the icon is next added.
    WriteTip(TrayIconData, std::string(kCaption) + " [User: " + ToBytes(strCurrentUser) + "]");
    cmdAway->setText(QStringLiteral("Away On?"));
    lblErrors->setText(QStringLiteral("Online."));
}

void frmEchowell::LoggedOut(std::string_view)
{
    tmrSignOn->stop();
    blnSignedOn = false;
    lblErrors->setText(QStringLiteral("Offline."));
    cmdAway->setText(QStringLiteral("Away On?"));
    strCurrentUser.clear();
    WriteTip(TrayIconData, std::string(kCaption) + " [User: None]");
    // A notice from a session that has ended would outlive it into the next.
    lblTyping->clear();
}

void frmEchowell::Error(std::int16_t& intErrorCode, std::string& strError)
{
    // A server that refuses the sign-on has answered, and its reason stays
    // on the status line until the user signs off.
    tmrSignOn->stop();
    lblErrors->setText(FromBytes(strError) + QStringLiteral(". Error Code: ") + QString::number(intErrorCode));
}

void frmEchowell::TypingStatus(std::string& strUserName, std::int16_t& intTypingStatus)
{
    switch (intTypingStatus) {
    case 0:
        lblTyping->clear();
        break;
    case 1:
        lblTyping->setText(FromBytes(strUserName) + QStringLiteral(" has entered text."));
        break;
    case 2:
        lblTyping->setText(FromBytes(strUserName) + QStringLiteral(" is typing..."));
        break;
    default:
        break;
    }
}

void frmEchowell::WinsockError(std::string& strError)
{
    // A socket may still report the end of a connection after LogOff, in
    // whatever order its notifications come: the user ended that one.
    if (!connectionWanted_)
        return;
    if (AsciiLower(strError).find("connection") == std::string::npos) {
        // Any socket error has closed the connection. Leaving the window at
        // "Online." or "Signing on..." would show a connection that is gone:
        // sign off and say why in the status line instead.
        cmdSignOff_Click();
        if (!strError.empty())
            lblErrors->setText(FromBytes(strError));
        return;
    }
    cmdSignOff_Click();
    dialogs_.MessageBox("Connection has been lost.", platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                        "Error");
}

void frmEchowell::paintEvent(QPaintEvent*)
{
    // Painted rather than set in the palette, which every child, its scroll
    // bars and its dialogs would inherit.
    QPainter painter(this);
    painter.fillRect(rect(), FormBackground());
}

void frmEchowell::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmEchowell::Form_Resize()
{
    if (!(windowState() & Qt::WindowMinimized))
        return;
    // Without a notification area to come back from, the window stays
    // minimized in the taskbar rather than vanishing.
    if (Shell_NotifyIcon(NIM_ADD, TrayIconData, shell_)) {
        trayPosition_ = geometry().topLeft();
        hide();
    }
}

void frmEchowell::NotifyArea_Callback(std::uint32_t callbackMessage, std::uint32_t mouseMessage)
{
    if (callbackMessage != TrayIconData.uCallbackMessage)
        return;
    switch (mouseMessage) {
    // A single activation is all that StatusNotifierItem hosts ever report,
    // and what a click means in every tray of today's desktops.
    case platform::kLeftButtonUp:
    case WM_LBUTTONDBLCLK:
        mnuShow_Click();
        break;
    case WM_RBUTTONDOWN:
        mnuPopup->popup(QCursor::pos());
        break;
    default:
        break;
    }
}

void frmEchowell::NotifyArea_Gone(std::uint32_t callbackMessage)
{
    // The icon went with its tray, and with it the only way back to a hidden
    // window.
    if (callbackMessage == TrayIconData.uCallbackMessage && isHidden())
        mnuShow_Click();
}

void frmEchowell::mnuShow_Click()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    Shell_NotifyIcon(NIM_DELETE, TrayIconData, shell_);
    // A window mapped again is placed like a new one unless it asks for its
    // old place. Qt asks only for a place it was told, and only when that
    // differs from where the window was: the user's own moves do not count.
    QWindow* const handle = windowHandle();
    if (handle && trayPosition_ && isHidden()) {
        handle->setPosition(*trayPosition_ + QPoint(1, 0));
        handle->setPosition(*trayPosition_);
    }
    trayPosition_.reset();
    show();
}

void frmEchowell::mnuExit_Click()
{
    close();
}

void frmEchowell::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmEchowell::Form_Unload()
{
    Shell_NotifyIcon(NIM_DELETE, TrayIconData, shell_);
    // The program ends with its window, without signing off.
    QCoreApplication::quit();
}

} // namespace echowell
