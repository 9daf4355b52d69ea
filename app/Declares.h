#pragma once

#include <cstdint>
#include <string_view>

#include "platform/NotifyArea.h"

// The notification-area record and the function that hands it to the shell.
namespace echowell {

// Operation codes of Shell_NotifyIcon.
inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_MODIFY = 1;
inline constexpr std::uint32_t NIM_DELETE = 2;

// Which fields of the record are valid.
inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;

// The window's mouse-move message, on which the shell reports what the mouse
// did over the icon.
inline constexpr std::uint32_t WM_MOUSEMOVE = platform::kMouseMove;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = platform::kLeftButtonDoubleClick;
inline constexpr std::uint32_t WM_RBUTTONDOWN = platform::kRightButtonDown;

// One notification-area icon. szTip is 8-bit text: the tip, then a NUL when
// it is shorter than the field.
struct NOTIFYICONDATA {
    std::uint32_t cbSize = 0;
    platform::NotifyAreaListener* hWnd = nullptr; // the window that gets the callback message
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    std::uint32_t hIcon = 0; // the program's icon; the shell shows its own copy
    char szTip[64] = {};
};

// Adds (NIM_ADD) or deletes (NIM_DELETE) the icon of lpData in the given
// notification area. The tip is taken up to its first NUL and read as UTF-8.
// Returns whether the shell did it; any other operation does nothing and
// returns false.
bool Shell_NotifyIcon(std::uint32_t dwMessage, const NOTIFYICONDATA& lpData, platform::NotifyArea& shell);

// Writes the UTF-8 text, a NUL and blank padding into the 64 bytes of the
// record's tip. A longer text is cut at 64 bytes, or before, so that no
// character is split.
void WriteTip(NOTIFYICONDATA& data, std::string_view text);

} // namespace echowell
