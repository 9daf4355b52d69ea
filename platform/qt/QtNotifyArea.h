#pragma once

#include <QIcon>
#include <QSystemTrayIcon>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/NotifyArea.h"

namespace platform {

// The notification area on QSystemTrayIcon. Every icon shows the image given
// here. A double-click is reported as kLeftButtonDoubleClick, a request for
// the context menu as kRightButtonDown, a single click as kLeftButtonUp and a
// middle click as kMiddleButtonUp.
class QtNotifyArea final : public NotifyArea {
public:
    explicit QtNotifyArea(QIcon icon);
    ~QtNotifyArea() override;

    bool Add(const NotifyIcon& icon) override;
    bool Delete(std::uint32_t id) override;

private:
    void OnActivated(const NotifyIcon& icon, QSystemTrayIcon::ActivationReason reason);

    struct Shown {
        NotifyIcon Record;
        std::unique_ptr<QSystemTrayIcon> Tray;
    };

    QIcon icon_;
    std::map<std::uint32_t, Shown> shown_;
};

} // namespace platform
