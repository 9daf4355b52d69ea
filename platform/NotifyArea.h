#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Mouse messages that the notification area reports for its icon.
inline constexpr std::uint32_t kMouseMove = 0x200;
inline constexpr std::uint32_t kLeftButtonUp = 0x202;
inline constexpr std::uint32_t kLeftButtonDoubleClick = 0x203;
inline constexpr std::uint32_t kRightButtonDown = 0x204;
inline constexpr std::uint32_t kMiddleButtonUp = 0x208;

// Who hears what happens over an icon. Calls arrive on the owner's thread.
class NotifyAreaListener {
public:
    virtual ~NotifyAreaListener() = default;

    // A mouse message (kLeftButtonDoubleClick, kRightButtonDown, ...) over the
    // icon, sent as the callback message the icon was added with.
    virtual void NotifyArea_Callback(std::uint32_t callbackMessage, std::uint32_t mouseMessage) = 0;
    // The notification area that showed the icon has gone from the desktop
    // (its panel ended or was removed). The icon is no longer shown: it has
    // been deleted, and a later Add fails until a notification area returns.
    virtual void NotifyArea_Gone(std::uint32_t callbackMessage) = 0;
};

// One icon as it is handed to the notification area.
struct NotifyIcon {
    std::uint32_t Id = 0;
    std::uint32_t CallbackMessage = 0;
    NotifyAreaListener* Listener = nullptr; // gets the callbacks; may be null
    std::string Tip;                        // UTF-8
};

// The desktop's notification area ("system tray"). The icon image is the
// program's own.
class NotifyArea {
public:
    virtual ~NotifyArea() = default;

    // Shows the icon with its tip. False, changing nothing, when the desktop
    // has no notification area, when an icon with this id is already shown,
    // or when showing fails. While the icon is shown, the notification area
    // is watched: if it goes away, the icon is deleted and its listener hears
    // NotifyArea_Gone.
    virtual bool Add(const NotifyIcon& icon) = 0;
    // Removes the icon with this id. False when none is shown.
    virtual bool Delete(std::uint32_t id) = 0;
};

} // namespace platform
