#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/NotifyArea.h"

namespace platform {

// The notification area on QSystemTrayIcon, for XEmbed trays (the
// _NET_SYSTEM_TRAY selection) and StatusNotifierItem hosts on D-Bus alike.
// Every icon shows the image given here. A single activation (a left click,
// or a host's Activate) is reported as kLeftButtonUp, a double-click as
// kLeftButtonDoubleClick, a request for the context menu as kRightButtonDown
// and a middle click as kMiddleButtonUp. While an icon is shown, the desktop
// is asked every kWatchInterval whether it still has a notification area; when
// it has none, every icon is deleted and its listener hears NotifyArea_Gone.
class QtNotifyArea final : public NotifyArea {
public:
    static constexpr std::chrono::milliseconds kWatchInterval{500};

    explicit QtNotifyArea(QIcon icon);
    ~QtNotifyArea() override;

    bool Add(const NotifyIcon& icon) override;
    bool Delete(std::uint32_t id) override;

private:
    void OnActivated(const QSystemTrayIcon* tray, QSystemTrayIcon::ActivationReason reason);
    void WatchTray();

    struct Shown {
        NotifyIcon Record;
        std::unique_ptr<QSystemTrayIcon> Tray;
    };

    QIcon icon_;
    std::map<std::uint32_t, Shown> shown_;
    QTimer watch_;
};

} // namespace platform
