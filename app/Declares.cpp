#include "Declares.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace echowell {

bool Shell_NotifyIcon(std::uint32_t dwMessage, const NOTIFYICONDATA& lpData, platform::NotifyArea& shell)
{
    switch (dwMessage) {
    case NIM_ADD: {
        platform::NotifyIcon icon;
        icon.Id = lpData.uID;
        if (lpData.uFlags & NIF_MESSAGE) {
            icon.CallbackMessage = lpData.uCallbackMessage;
            icon.Listener = lpData.hWnd;
        }
        if (lpData.uFlags & NIF_TIP) {
            // A tip that fills the whole field has no NUL; it ends with the field.
            const void* nul = std::memchr(lpData.szTip, '\0', sizeof lpData.szTip);
            const std::size_t length =
                nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - lpData.szTip) : sizeof lpData.szTip;
            icon.Tip.assign(lpData.szTip, length);
        }
        return shell.Add(icon);
    }
    case NIM_DELETE:
        return shell.Delete(lpData.uID);
    default:
        return false;
    }
}

void WriteTip(NOTIFYICONDATA& data, std::string_view text)
{
    std::string bytes(text);
    bytes += '\0';
    std::size_t length = std::min(bytes.size(), sizeof data.szTip);
    // A cut never splits a character: its first bytes would show as garbage.
    if (length < bytes.size()) {
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memset(data.szTip, ' ', sizeof data.szTip);
    std::memcpy(data.szTip, bytes.data(), length);
}

} // namespace echowell
