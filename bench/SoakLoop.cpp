/*
 * Runs the Qt event loop for the soak, either until a condition holds or once over what is already
 * queued.
 */
#include "SoakLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>

#include <utility>

namespace soak {

Loop::Loop(std::function<void()> afterEachWait) : afterEachWait_(std::move(afterEachWait))
{
    waker_.setInterval(20);
    waker_.start();
}

bool Loop::Pump(const std::function<bool()>& done, int timeoutMs)
{
    // The deadline starts once, before the first check, so timeoutMs bounds the whole wait rather
    // than each turn.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Deferred deletes are sent explicitly, so objects released with deleteLater are freed
        // during the soak's waits as well.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        afterEachWait_();
    }
    return true;
}

void Loop::Turn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace soak
