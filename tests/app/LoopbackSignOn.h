#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "app/frmEchowell.h"

namespace testing_support {

// Types a sign-on to a server on this machine into the window, as a user
// would, and presses Sign on.
inline void SignOnToLoopback(echowell::frmEchowell& window, quint16 port, const QString& password = "password",
                             const QString& screenName = "Test Alice")
{
    window.cmbServers->setEditText(QStringLiteral("127.0.0.1"));
    window.txtPort->setText(QString::number(port));
    window.txtSN->setText(screenName);
    window.txtPW->setText(password);
    window.cmdSignOn->click();
}

} // namespace testing_support
