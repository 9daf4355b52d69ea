#pragma once

#include <QTimer>

#include <functional>

// The soak's turns of the Qt event loop.
namespace soak {

// How long the soak waits for anything it expects, in milliseconds.
inline constexpr int kWaitMs = 60000;

class Loop {
public:
    // afterEachWait runs after every wait for events in Pump.
    explicit Loop(std::function<void()> afterEachWait);

    // Runs the event loop until the condition holds; false when time is up.
    bool Pump(const std::function<bool()>& done, int timeoutMs = kWaitMs);

    // Lets the event loop take what is already there.
    void Turn();

private:
    std::function<void()> afterEachWait_;
    // Wakes the loop every 20 ms, so that a condition that no event changes,
    // such as the server's answer, is looked at again.
    QTimer waker_;
};

} // namespace soak
