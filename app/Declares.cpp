#include "Declares.h"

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

} // namespace echowell
