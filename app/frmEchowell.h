#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Declares.h"
#include "ElidingLabel.h"
#include "LogView.h"
#include <zemtocsock/ControlHost.h>
#include "platform/Dialogs.h"
#include "platform/NotifyArea.h"
#include <zemtocsock/TcpSocket.h>
#include <zemtocsock/ZemTOCSock.h>
#include <zemtocsock/ZemTOCSockEvents.h>

class QAction;
class QCloseEvent;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPaintEvent;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace echowell {

// The surface that holds the TOC2 control inside the window; it takes the
// size the control asks for.
class ZemTOCSockHost final : public QWidget, public platform::ControlHost {
public:
    explicit ZemTOCSockHost(QWidget* parent);
    void SetControlSize(int width, int height) override;
};

// Echowell's window: it signs one user on over its TOC2 control, logs every
// incoming instant message without its tags and answers it with the reply
// text, at most once per quiet period of tmrRate; it switches the away
// message, publishes the profile at sign-on, shows the connection state and
// typing notices, and hides in the notification area when minimized.
//
// Text crosses into the control as UTF-8 bytes; bytes from the network that
// are not UTF-8 show as replacement characters.
class frmEchowell final : public QWidget, public toc::ZemTOCSockEvents, private platform::NotifyAreaListener {
public:
    // The window's control owns the socket. The notification area and the
    // dialogs must outlive the window.
    frmEchowell(std::unique_ptr<platform::TcpSocket> sock, platform::NotifyArea& shell, platform::Dialogs& dialogs,
                QWidget* parent = nullptr);
    ~frmEchowell() override;

    // The controls, as the window lays them out. The window owns them.
    std::array<QLabel*, 6> lblMisc{};
    QLineEdit* txtSN = nullptr;
    QLineEdit* txtPW = nullptr;
    QPushButton* cmdSignOn = nullptr;
    QPushButton* cmdSignOff = nullptr;
    // The status line; a text too long for it shows cut short.
    ElidingLabel* lblErrors = nullptr;
    QPlainTextEdit* txtAuto = nullptr;
    // Shown beside txtAuto while its text is too long for the server to take
    // as a reply to anybody.
    QLabel* lblReplyHint = nullptr;
    QPushButton* cmdAway = nullptr;
    QPushButton* cmdCredits = nullptr;
    QComboBox* cmbServers = nullptr;
    QLineEdit* txtPort = nullptr;
    LogView* txtIncomingIMs = nullptr;
    // The typing notice; a text too long for it shows cut short.
    ElidingLabel* lblTyping = nullptr;
    QTimer* tmrRate = nullptr;
    // Runs from Sign on until the sign-on ends: signed on, refused by the
    // server, signed off, or its thirty seconds over.
    QTimer* tmrSignOn = nullptr;
    QMenu* mnuPopup = nullptr;
    QAction* mnuShow = nullptr;
    QAction* mnuExit = nullptr;
    ZemTOCSockHost* ZemTOCSockSite = nullptr;
    std::unique_ptr<toc::ZemTOCSock> ZemTOCSock;

    // The window's state; others only read it.
    bool blnSignedOn = false;
    QString strCurrentUser;
    QString strProfileText;
    NOTIFYICONDATA TrayIconData;

    // Sign off: status "Signing off...", Sign on enabled, Sign off disabled,
    // then LogOff, whose LoggedOut leaves the status at "Offline.".
    void cmdSignOff_Click();
    // The text with every tag removed, exactly as the control removes them.
    QString RemoveHtml(const QString& strMessage) const;
    // The end of tmrRate's quiet period: the next message is answered again.
    void tmrRate_Timer();
    // Thirty seconds after Sign on without a completed sign-on: signs off,
    // and the status line says that the server did not answer.
    void tmrSignOn_Timer();
    // Back from the notification area: normal state, icon deleted, shown where
    // it was when it went there.
    void mnuShow_Click();
    // Closes the window, which ends the program.
    void mnuExit_Click();

    // The control's events that the window handles.
    void LoggedIn(std::string_view strUserName, toc::StringList& BuddyList, toc::StringList& BlockList,
                  toc::StringList& PrivateList, toc::StringList& MiscData, std::string_view strPreferences,
                  std::int16_t PrivacyMode) override;
    void LoggedOut(std::string_view strUserName) override;
    void InstantMessage(std::string& strUserName, std::string& strMessage, bool& blnAutoResponse,
                        std::string& strUserClass) override;
    void Error(std::int16_t& intErrorCode, std::string& strError) override;
    void TypingStatus(std::string& strUserName, std::int16_t& intTypingStatus) override;
    void WinsockError(std::string& strError) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Creates the controls and connects their events.
    void CreateControls();
    void Form_Load();
    void cmdSignOn_Click();
    void cmdCredits_Click();
    void cmdAway_Click();
    void txtAuto_Change();
    void Form_Resize();
    void Form_Unload();
    void NotifyArea_Callback(std::uint32_t callbackMessage, std::uint32_t mouseMessage) override;
    void NotifyArea_Gone(std::uint32_t callbackMessage) override;

    void SendProfile();
    void Note(const char* text);
    // An action of the refusal's kind has succeeded: the status line, if it
    // still shows that refusal, goes back to the connection's state.
    void EndRefusal(QString& refusal);

    platform::NotifyArea& shell_;
    platform::Dialogs& dialogs_;
    // Where the window was when it went into the notification area, while it
    // is there.
    std::optional<QPoint> trayPosition_;
    // The status text of the last reply refused as too long, while no reply
    // has gone out since.
    QString replyRefusal_;
    // The same for the last away message refused as too long.
    QString awayRefusal_;
    // From Sign on to Sign off: the user wants the connection.
    bool connectionWanted_ = false;
};

} // namespace echowell
