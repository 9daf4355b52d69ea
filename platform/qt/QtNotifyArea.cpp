#include "QtNotifyArea.h"

#include <QString>

#include <utility>
#include <vector>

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

// Hides the icon and lets Qt destroy it once control is back in the event
// loop: the icon may be inside its own activation when it is let go.
void LetGo(std::unique_ptr<QSystemTrayIcon> tray)
{
    tray->hide();
    tray.release()->deleteLater();
}

} // namespace

QtNotifyArea::QtNotifyArea(QIcon icon) : icon_(std::move(icon))
{
    watch_.setInterval(kWatchInterval);
    QObject::connect(&watch_, &QTimer::timeout, &watch_, [this] { WatchTray(); });
}

QtNotifyArea::~QtNotifyArea() = default;

bool QtNotifyArea::Add(const NotifyIcon& icon)
{
    if (shown_.contains(icon.Id) || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    auto tray = std::make_unique<QSystemTrayIcon>(icon_);
    tray->setToolTip(QString::fromUtf8(icon.Tip.data(), static_cast<qsizetype>(icon.Tip.size())));
    const QSystemTrayIcon* const source = tray.get();
    QObject::connect(tray.get(), &QSystemTrayIcon::activated, tray.get(),
                     [this, source](QSystemTrayIcon::ActivationReason reason) { OnActivated(source, reason); });
    tray->show();
    if (!tray->isVisible())
        return false;
    shown_.emplace(icon.Id, Shown{icon, std::move(tray)});
    watch_.start();
    return true;
}

bool QtNotifyArea::Delete(std::uint32_t id)
{
    const auto it = shown_.find(id);
    if (it == shown_.end())
        return false;
    LetGo(std::move(it->second.Tray));
    shown_.erase(it);
    if (shown_.empty())
        watch_.stop();
    return true;
}

void QtNotifyArea::OnActivated(const QSystemTrayIcon* tray, QSystemTrayIcon::ActivationReason reason)
{
    // A double-click reaches an XEmbed icon as an activation and then a
    // double-click; when the first has already deleted the icon, the second
    // belongs to nobody.
    for (const auto& [id, shown] : shown_) {
        if (shown.Tray.get() != tray)
            continue;
        if (shown.Record.Listener)
            shown.Record.Listener->NotifyArea_Callback(shown.Record.CallbackMessage, MouseMessageFor(reason));
        return;
    }
}

void QtNotifyArea::WatchTray()
{
    // QSystemTrayIcon has no signal for a tray that goes away: its icon stays
    // "visible" and waits for the next tray. isSystemTrayAvailable() does
    // follow it: Qt tracks the owner of the XEmbed tray selection from X
    // events, and asks the D-Bus watcher anew on every call.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return;
    watch_.stop();
    std::vector<NotifyIcon> gone;
    for (auto& [id, shown] : shown_) {
        gone.push_back(shown.Record);
        LetGo(std::move(shown.Tray));
    }
    shown_.clear();
    // Listeners may add or delete icons from here on.
    for (const NotifyIcon& icon : gone) {
        if (icon.Listener)
            icon.Listener->NotifyArea_Gone(icon.CallbackMessage);
    }
}

} // namespace platform
