#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotifyArea.h"

namespace testing_support {

// A notification area driven by the test: it can be missing, records every
// add and delete, lets the test move the mouse over the shown icon, and can
// go away from the desktop.
class FakeNotifyArea final : public platform::NotifyArea {
public:
    bool Available = true; // false: no tray host on this desktop
    std::vector<platform::NotifyIcon> Adds;
    std::vector<std::uint32_t> Deletes;
    std::optional<platform::NotifyIcon> Shown;

    bool Add(const platform::NotifyIcon& icon) override
    {
        Adds.push_back(icon);
        if (!Available || Shown)
            return false;
        Shown = icon;
        return true;
    }
    bool Delete(std::uint32_t id) override
    {
        Deletes.push_back(id);
        if (!Shown || Shown->Id != id)
            return false;
        Shown.reset();
        return true;
    }

    // The mouse does something over the icon (0x203 double-click, 0x204 right press, ...).
    void Mouse(std::uint32_t mouseMessage)
    {
        if (Shown && Shown->Listener)
            Shown->Listener->NotifyArea_Callback(Shown->CallbackMessage, mouseMessage);
    }

    // The tray host ends: the icon goes with it, its listener is told, and
    // nothing can be added until Available is set again.
    void GoAway()
    {
        Available = false;
        if (!Shown)
            return;
        const platform::NotifyIcon gone = *Shown;
        Shown.reset();
        if (gone.Listener)
            gone.Listener->NotifyArea_Gone(gone.CallbackMessage);
    }
};

} // namespace testing_support
