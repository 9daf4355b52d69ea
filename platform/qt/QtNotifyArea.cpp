#include "QtNotifyArea.h"

#include <QString>

namespace platform {

namespace {

std::uint32_t MouseMessageFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return kLeftButtonDoubleClick;
    case QSystemTrayIcon::Context:
        return kRightButtonDown;
    case QSystemTrayIcon::Trigger:
        return kLeftButtonUp;
    case QSystemTrayIcon::MiddleClick:
        return kMiddleButtonUp;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return kMouseMove;
}

} // namespace

QtNotifyArea::QtNotifyArea(QIcon icon) : icon_(std::move(icon)) {}

QtNotifyArea::~QtNotifyArea() = default;

bool QtNotifyArea::Add(const NotifyIcon& icon)
{
    if (shown_.contains(icon.Id) || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    auto tray = std::make_unique<QSystemTrayIcon>(icon_);
    tray->setToolTip(QString::fromUtf8(icon.Tip.data(), static_cast<qsizetype>(icon.Tip.size())));
    const NotifyIcon record = icon;
    QObject::connect(tray.get(), &QSystemTrayIcon::activated, tray.get(),
                     [this, record](QSystemTrayIcon::ActivationReason reason) { OnActivated(record, reason); });
    tray->show();
    if (!tray->isVisible())
        return false;
    shown_.emplace(icon.Id, Shown{record, std::move(tray)});
    return true;
}

bool QtNotifyArea::Delete(std::uint32_t id)
{
    const auto it = shown_.find(id);
    if (it == shown_.end())
        return false;
    it->second.Tray->hide();
    // The tray icon may be inside its own activation when the listener asks
    // for the delete; let Qt destroy it once that has returned.
    it->second.Tray.release()->deleteLater();
    shown_.erase(it);
    return true;
}

void QtNotifyArea::OnActivated(const NotifyIcon& icon, QSystemTrayIcon::ActivationReason reason)
{
    if (icon.Listener)
        icon.Listener->NotifyArea_Callback(icon.CallbackMessage, MouseMessageFor(reason));
}

} // namespace platform
