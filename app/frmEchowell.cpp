#include "frmEchowell.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "CharacterReferences.h"
#include "ReadPort.h"
#include "ServerList.h"
#include "Text.h"
#include "toc/RemoveHtml.h"

namespace echowell {

namespace {

constexpr const char* kCaption = "Echowell 3.0";
constexpr const char* kAuthor = "Quenby";
constexpr const char* kHomePage = "https://echowell.example.org/";
constexpr const char* kDownload = "https://echowell.example.org/echowell-3.0.zip";

constexpr int kTipLength = sizeof(NOTIFYICONDATA::szTip);
constexpr qsizetype kLogLimit = 65535;
constexpr int kReplyLimit = 2000;
constexpr int kQuietPeriodMs = 10000;
constexpr std::uint32_t kTrayIconId = 1;
// The program has one icon, the window's, and the shell shows its own copy.
constexpr std::uint32_t kProgramIconHandle = 1;

const QColor kBackground(0, 192, 192);
const QColor kBlue(0, 0, 255);
const QColor kDarkBlue(0, 0, 192);
const QColor kWarningRed(192, 0, 0);
// The shortest screen name a sender can have: a reply that does not fit
// beside it fits no sender at all.
constexpr std::string_view kShortestSender = "a";

// "1 byte", "2 bytes": how far a text is over the server's limit.
QString ByteCount(std::size_t bytes)
{
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

// The desktop's closest sans-serif face to the one the window was drawn with.
QFont SansFont(qreal points, bool bold, bool underline)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QFont CaptionLabelFont()
{
    return SansFont(9.75, true, true);
}

// A password box shows "*" for every character, whatever the desktop's style.
class StarPasswordStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Keeps a multi-line box at no more than `limit` characters: what a typing or
// a paste would add beyond it is dropped from the end of what was added.
void LimitLength(QPlainTextEdit* box, int limit)
{
    QTextDocument* document = box->document();
    QObject::connect(document, &QTextDocument::contentsChange, box,
                     [document, limit](int position, int, int charsAdded) {
                         // The count leaves out the document's closing paragraph mark,
                         // which a change of the whole text also reports as added.
                         const int length = document->characterCount() - 1;
                         const int end = std::min(position + charsAdded, length);
                         if (length <= limit || end <= position)
                             return;
                         const int excess = std::min(length - limit, end - position);
                         QTextCursor cursor(document);
                         cursor.setPosition(end - excess);
                         cursor.setPosition(end, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                     });
}

// Keeps a read-only log's view on its last line. Its text changes while its
// layout's signals are blocked; a display frame later the scroll range is
// worked out from the lines now at the end, and the view follows the caret.
// A burst thus lays out and paints a few lines per frame instead of every
// line, and a reply is on its way before anything is painted.
void FollowEnd(QPlainTextEdit* log)
{
    constexpr int kFrameMs = 16;
    auto* refresh = new QTimer(log);
    refresh->setSingleShot(true);
    refresh->setInterval(kFrameMs);
    QObject::connect(log->document(), &QTextDocument::contentsChanged, refresh, [refresh] {
        if (!refresh->isActive())
            refresh->start();
    });
    QObject::connect(refresh, &QTimer::timeout, log, [log] {
        QAbstractTextDocumentLayout* layout = log->document()->documentLayout();
        emit layout->documentSizeChanged(layout->documentSize());
        log->ensureCursorVisible();
        log->viewport()->update();
    });
}

// Both screen units are pixels: 15 twips each.
QRect Twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

} // namespace

ZemTOCSockHost::ZemTOCSockHost(QWidget* parent) : QWidget(parent) {}

void ZemTOCSockHost::SetControlSize(int width, int height)
{
    resize(width, height);
}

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

void frmEchowell::CreateControls()
{
    setWindowTitle(FromBytes(kCaption));
    setWindowIcon(QIcon(QStringLiteral(":/echowell.png")));
    setFixedSize(336, 280);
    setFont(SansFont(8.25, false, false));

    const auto makeLabel = [this](const QRect& geometry, const QString& text, const QFont& font,
                                  const QColor& colour) {
        auto* label = new QLabel(text, this);
        label->setGeometry(geometry);
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::Window, kBackground);
        labelPalette.setColor(QPalette::WindowText, colour);
        label->setPalette(labelPalette);
        label->setAutoFillBackground(true);
        return label;
    };
    const auto makeLineEdit = [this](const QRect& geometry, const QString& toolTip, int maxLength) {
        auto* box = new QLineEdit(this);
        box->setGeometry(geometry);
        box->setToolTip(toolTip);
        box->setMaxLength(maxLength);
        return box;
    };
    const auto makeButton = [this](const QRect& geometry, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setGeometry(geometry);
        return button;
    };

    // Left column.
    lblMisc[0] = makeLabel(Twips(120, 120, 1695, 255), QStringLiteral("Screen Name"), CaptionLabelFont(), kBlue);
    txtSN = makeLineEdit(Twips(120, 360, 2295, 285), QStringLiteral("Screenname"), 200);
    lblMisc[2] = makeLabel(Twips(120, 720, 1815, 255), QStringLiteral("Password"), CaptionLabelFont(), kDarkBlue);
    txtPW = makeLineEdit(Twips(120, 960, 2295, 285), QStringLiteral("Password"), 30);
    auto* starStyle = new StarPasswordStyle;
    starStyle->setParent(txtPW);
    txtPW->setStyle(starStyle);
    txtPW->setEchoMode(QLineEdit::Password);
    cmdSignOn = makeButton(Twips(120, 1320, 1095, 255), QStringLiteral("Sign on"));
    cmdSignOff = makeButton(Twips(1320, 1320, 1095, 255), QStringLiteral("Sign off"));
    cmdSignOff->setEnabled(false);
    lblErrors = makeLabel(Twips(120, 1680, 2415, 615), QString(), SansFont(8.25, true, false), kDarkBlue);
    lblMisc[5] =
        makeLabel(Twips(120, 2400, 2295, 255), QStringLiteral("Response Message"), CaptionLabelFont(), kDarkBlue);
    txtAuto = new QPlainTextEdit(QStringLiteral("Text to auto respond with."), this);
    txtAuto->setGeometry(Twips(120, 2640, 2055, 855));
    txtAuto->setToolTip(QStringLiteral("Auto response text."));
    txtAuto->setTabChangesFocus(true);
    LimitLength(txtAuto, kReplyLimit);
    // Beside the reply box, in the gap before the right column: shown while
    // the reply could not go out to anybody.
    lblReplyHint = makeLabel(Twips(2190, 2640, 435, 855), QStringLiteral("Too long"), SansFont(8.25, true, false),
                             kWarningRed);
    lblReplyHint->hide();
    cmdAway = makeButton(Twips(120, 3600, 1095, 375), QStringLiteral("Away On?"));
    cmdCredits = makeButton(Twips(1320, 3600, 855, 375), QStringLiteral("Credits"));

    // Right column.
    lblMisc[1] = makeLabel(Twips(2640, 120, 1695, 255), QStringLiteral("Server"), CaptionLabelFont(), kBlue);
    cmbServers = new QComboBox(this);
    cmbServers->setGeometry(Twips(2640, 360, 2295, 315));
    cmbServers->setToolTip(QStringLiteral("Servers"));
    cmbServers->setEditable(true);
    cmbServers->setInsertPolicy(QComboBox::NoInsert);
    lblMisc[3] = makeLabel(Twips(2640, 720, 1695, 255), QStringLiteral("Port"), CaptionLabelFont(), kBlue);
    txtPort = makeLineEdit(Twips(2640, 960, 615, 285), QStringLiteral("Port"), 5);
    txtPort->setText(FromBytes(kDefaultPort));
    lblMisc[4] =
        makeLabel(Twips(2640, 1320, 2295, 255), QStringLiteral("Incoming IMs"), CaptionLabelFont(), kDarkBlue);
    txtIncomingIMs = new QPlainTextEdit(this);
    txtIncomingIMs->setGeometry(Twips(2640, 1560, 2295, 2055));
    txtIncomingIMs->setToolTip(QStringLiteral("Incoming IMs"));
    txtIncomingIMs->setReadOnly(true);
    txtIncomingIMs->setTabChangesFocus(true);
    txtIncomingIMs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Nobody can undo in a read-only log; the record would only cost memory.
    txtIncomingIMs->setUndoRedoEnabled(false);
    FollowEnd(txtIncomingIMs);
    lblTyping = makeLabel(Twips(2640, 3600, 2295, 495), QString(), SansFont(9.75, true, false), kDarkBlue);

    // Below the client area, where the user never sees it.
    ZemTOCSockSite = new ZemTOCSockHost(this);
    ZemTOCSockSite->move(120 / 15, 4200 / 15);

    tmrRate = new QTimer(this);
    tmrRate->setInterval(kQuietPeriodMs);
    // A coarse timer may fire up to 5 % early: the quiet period would end
    // half a second before its ten seconds.
    tmrRate->setTimerType(Qt::PreciseTimer);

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
    lblErrors->setAccessibleDescription(QStringLiteral("Connection status"));
    lblTyping->setAccessibleDescription(QStringLiteral("Who is typing"));
    ZemTOCSockSite->setAccessibleName(QStringLiteral("TOC2 connection"));

    // Keyboard order; the labels hold their places in it but never take the focus.
    QWidget::setTabOrder(txtSN, txtPW);
    QWidget::setTabOrder(txtPW, cmdSignOn);
    QWidget::setTabOrder(cmdSignOn, cmdSignOff);
    QWidget::setTabOrder(cmdSignOff, txtAuto);
    QWidget::setTabOrder(txtAuto, cmdAway);
    QWidget::setTabOrder(cmdAway, txtIncomingIMs);
    QWidget::setTabOrder(txtIncomingIMs, cmdCredits);
    QWidget::setTabOrder(cmdCredits, cmbServers);
    QWidget::setTabOrder(cmbServers, txtPort);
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
    connect(mnuShow, &QAction::triggered, this, &frmEchowell::mnuShow_Click);
    connect(mnuExit, &QAction::triggered, this, &frmEchowell::mnuExit_Click);
}

void frmEchowell::Form_Load()
{
    TrayIconData.cbSize = sizeof(NOTIFYICONDATA);
    TrayIconData.hWnd = this;
    TrayIconData.uID = kTrayIconId;
    TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TrayIconData.uCallbackMessage = WM_MOUSEMOVE;
    TrayIconData.hIcon = kProgramIconHandle;
    WriteTip(FromBytes(kCaption) + QStringLiteral(" [User: None]"));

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

    lblErrors->setText(QStringLiteral("Signing on..."));
    cmdSignOn->setEnabled(false);
    cmdSignOff->setEnabled(true);
    const std::optional<std::int32_t> port = ReadPort(txtPort->text());
    if (!port) {
        // A port that is no 32-bit number cannot be asked for at all.
        lblErrors->setText(QStringLiteral("Invalid port."));
        cmdSignOn->setEnabled(true);
        cmdSignOff->setEnabled(false);
        return;
    }
    ZemTOCSock->Login(ToBytes(txtSN->text()), ToBytes(txtPW->text()), ToBytes(cmbServers->currentText()), *port,
                      std::string(kDefaultAuthServer));
}

void frmEchowell::cmdSignOff_Click()
{
    lblErrors->setText(QStringLiteral("Signing off..."));
    cmdSignOn->setEnabled(true);
    cmdSignOff->setEnabled(false);
    ZemTOCSock->LogOff();
}

void frmEchowell::cmdCredits_Click()
{
    dialogs_.MessageBox("Echowell 3.0, created by Quenby.", platform::MessageIcon::None,
                        platform::MessageButtons::Ok, kCaption);
}

QString frmEchowell::RemoveHtml(const QString& strMessage) const
{
    return FromBytes(toc::RemoveHtml(ToBytes(strMessage)));
}

void frmEchowell::InstantMessage(std::string& strUserName, std::string& strMessage, bool&, std::string&)
{
    const QString message = FromBytes(DecodeCharacterReferences(toc::RemoveHtml(strMessage)));

    if (logCharacters_ >= kLogLimit) {
        txtIncomingIMs->clear();
        logCharacters_ = 0;
    }
    const QString entry = FromBytes(strUserName) + QStringLiteral(": ") + message + QStringLiteral("\r\n");
    logCharacters_ += entry.size();
    // The log shows each line break, CR LF or a lone CR or LF, as one new line.
    QString shown = entry;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    QTextDocument* log = txtIncomingIMs->document();
    {
        // Laying out each entry as it comes would shape every line of a
        // burst although only the last few are ever seen: the view catches
        // up once the burst has been read (FollowEnd).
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
    const QTextCursor caret = txtIncomingIMs->textCursor();
    if (!caret.atEnd() || caret.hasSelection())
        txtIncomingIMs->moveCursor(QTextCursor::End);

    // Clearing an empty label would still repaint it.
    if (!lblTyping->text().isEmpty())
        lblTyping->clear();

    if (tmrRate->isActive())
        return;
    try {
        ZemTOCSock->SendIM(strUserName, ToBytes(txtAuto->toPlainText()), false);
    } catch (const toc::CommandTooLong& tooLong) {
        // The server would have dropped the connection over it. Nothing went
        // out, so no quiet period: the next message is tried again.
        replyRefusal_ = QStringLiteral("Reply to %1 not sent: it is %2 too long for the server.")
                            .arg(FromBytes(strUserName), ByteCount(tooLong.Excess()));
        lblErrors->setText(replyRefusal_);
        return;
    }
    // A reply that goes out again ends the refusal the status line showed.
    if (blnSignedOn && !replyRefusal_.isEmpty() && lblErrors->text() == replyRefusal_)
        lblErrors->setText(QStringLiteral("Online."));
    replyRefusal_.clear();
    tmrRate->start();
}

void frmEchowell::txtAuto_Change()
{
    const std::size_t payload =
        toc::ZemTOCSock::SendIMPayloadSize(kShortestSender, ToBytes(txtAuto->toPlainText()), false);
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

void frmEchowell::cmdAway_Click()
{
    if (!blnSignedOn) {
        Note("Please sign on first.");
        return;
    }
    if (cmdAway->text() == QStringLiteral("Away On?")) {
        const std::string answer = dialogs_.InputBox("Enter in an away message.", "Away Message",
                                                     "I am currently away from my computer right now.");
        try {
            ZemTOCSock->SetAwayMessage("<font color=red><b>" + answer);
        } catch (const toc::CommandTooLong& tooLong) {
            // Not sent, so the server's away state, and the button's, stay.
            lblErrors->setText(QStringLiteral("Away message not sent: it is %1 too long for the server.")
                                   .arg(ByteCount(tooLong.Excess())));
            return;
        }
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
    SendProfile();
    blnSignedOn = true;
    strCurrentUser = FromBytes(strUserName);
    // The shell hears of the new tip only when the icon is next added.
    WriteTip(FromBytes(kCaption) + QStringLiteral(" [User: ") + strCurrentUser + QStringLiteral("]"));
    cmdAway->setText(QStringLiteral("Away On?"));
    lblErrors->setText(QStringLiteral("Online."));
}

void frmEchowell::LoggedOut(std::string_view)
{
    blnSignedOn = false;
    lblErrors->setText(QStringLiteral("Offline."));
    cmdAway->setText(QStringLiteral("Away On?"));
    strCurrentUser.clear();
    WriteTip(FromBytes(kCaption) + QStringLiteral(" [User: None]"));
}

void frmEchowell::Error(std::int16_t& intErrorCode, std::string& strError)
{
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

void frmEchowell::WriteTip(const QString& text)
{
    std::string bytes = ToBytes(text);
    bytes += '\0';
    std::size_t length = std::min<std::size_t>(bytes.size(), kTipLength);
    // A cut never splits a character: its first bytes would show as garbage.
    if (length < bytes.size()) {
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memset(TrayIconData.szTip, ' ', kTipLength);
    std::memcpy(TrayIconData.szTip, bytes.data(), length);
}

void frmEchowell::paintEvent(QPaintEvent*)
{
    // Painted rather than set in the palette, which every child, its scroll
    // bars and its dialogs would inherit.
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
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
    if (Shell_NotifyIcon(NIM_ADD, TrayIconData, shell_))
        hide();
}

void frmEchowell::NotifyArea_Callback(std::uint32_t callbackMessage, std::uint32_t mouseMessage)
{
    if (callbackMessage != TrayIconData.uCallbackMessage)
        return;
    switch (mouseMessage) {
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

void frmEchowell::mnuShow_Click()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    Shell_NotifyIcon(NIM_DELETE, TrayIconData, shell_);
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
