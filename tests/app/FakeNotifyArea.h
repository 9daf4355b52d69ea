#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotifyArea.h"

namespace testing_support {

// A notification area driven by the test: it can be missing, records every
// add and delete, and lets the test move the mouse over the shown icon.
class FakeNotifyArea final : public platform::NotifyArea {
public:
    bool Available = true;             // false: no tray host on this desktop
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
};

} // namespace testing_support
