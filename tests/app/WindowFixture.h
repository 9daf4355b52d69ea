#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QColor>
#include <QRect>
#include <QString>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "FakeNotifyArea.h"
#include "FakeSocket.h"
#include "Flap.h"
#include "app/frmEchowell.h"

// Qt values as failures should print them.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "RGB(" << c.red() << ", " << c.green() << ", " << c.blue() << ')';
}

namespace testing_support {

// The window on a fake socket, a fake notification area and fake dialogs.
struct WindowFixture {
    FakeSocket* Sock;
    FakeNotifyArea Shell;
    FakeDialogs Dialogs;
    std::unique_ptr<echowell::frmEchowell> Window;
    unsigned ServerSequence = 0;

    WindowFixture()
    {
        auto sock = std::make_unique<FakeSocket>();
        Sock = sock.get();
        Window = std::make_unique<echowell::frmEchowell>(std::move(sock), Shell, Dialogs);
    }

    // Types the credentials and clicks Sign on.
    void ClickSignOn(const QString& screenName = QStringLiteral("Test Alice"),
                     const QString& password = QStringLiteral("password"))
    {
        Window->txtSN->setText(screenName);
        Window->txtPW->setText(password);
        Window->cmdSignOn->click();
    }

    // The server's side of a sign-on that has been started: connection, its
    // sign-on frame, SIGN_ON, NICK and an empty configuration.
    void CompleteSignOn(const std::string& formattedName = "Test Alice")
    {
        Sock->CompleteConnect();
        Sock->Arrive(Frame(1, ServerSequence++, std::string("\0\0\0\1", 4)));
        Server("SIGN_ON:TOC2.0");
        Server("NICK:" + formattedName);
        Server("CONFIG2:done:\n");
    }

    // A whole sign-on; what was sent on the way is forgotten.
    void SignOn()
    {
        ClickSignOn();
        CompleteSignOn();
        Sock->Sent.clear();
    }

    // One TOC2 line from the server.
    void Server(const std::string& line) { Sock->Arrive(ServerLine(line, ServerSequence++)); }

    // An instant message from the server, flagged as no auto-response.
    void IM(const std::string& sender, const std::string& text)
    {
        Server("IM_IN_ENC2:" + sender + ":F:F:T: O :F:L:en:" + text);
    }

    // The TOC2 lines sent since the last look, without their closing NUL;
    // the greeting that opens a connection is left out.
    std::vector<std::string> SentLines()
    {
        std::string sent = Sock->TakeSent();
        const std::string greeting = "FLAPON\n\n";
        if (sent.rfind(greeting, 0) == 0)
            sent.erase(0, greeting.size());
        return DataLines(sent);
    }

    QString Log() const { return Window->txtIncomingIMs->toPlainText(); }
};

} // namespace testing_support
