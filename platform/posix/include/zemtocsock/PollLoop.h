#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

/// @file
/// A small event loop on poll(2), for a program that has no other event
/// loop: it runs platform::PosixTcpSocket, and with it a TOC2 control, and
/// the program's own timers, on one thread.

namespace platform {

/// Runs file descriptors and timers on the calling thread, one handler at a
/// time.
///
/// Handlers may start and stop timers, watch and unwatch descriptors, and
/// run the loop again from inside (RunOnce), as a program waiting for
/// something in the middle of a handler does; the loop does not call a
/// handler again while it runs, for the same readiness. Nothing here is
/// thread-safe: one loop belongs to one thread.
class PollLoop {
public:
    /// The clock timers are measured on.
    using Clock = std::chrono::steady_clock;
    /// Names a started timer; never 0.
    using TimerId = std::uint64_t;
    /// What a descriptor's handler is called with: the poll(2) revents bits
    /// that are set (POLLIN, POLLOUT, POLLERR, POLLHUP, ...).
    using Handler = std::function<void(short revents)>;

    /// A loop with nothing to watch and no timer.
    PollLoop();
    /// Forgets every watch and timer; calls nothing.
    ~PollLoop();
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    /// Calls a function once, when the delay has passed; a delay of zero
    /// calls it on the loop's next turn, never from inside this call.
    /// Timers that are due run in the order of their due times.
    /// @param delay How long from now, at least; negative counts as zero.
    /// @param callback What to call.
    /// @return The timer's id, for StopTimer.
    TimerId StartTimer(std::chrono::milliseconds delay, std::function<void()> callback);
    /// Stops a timer that has not run yet; harmless for one that has run,
    /// was stopped, or for 0.
    /// @param id The id StartTimer returned.
    /// @return Whether the timer was still waiting.
    bool StopTimer(TimerId id);
    /// Whether any timer is waiting.
    /// @return True while at least one timer has not run yet.
    bool HasTimers() const { return !timers_.empty(); }

    /// Calls a handler whenever a descriptor is ready for what is asked.
    /// Watching a descriptor that is already watched replaces its handler and
    /// what is asked; readiness seen before that is not reported to the new
    /// handler.
    /// @param fd An open file descriptor, not closed while it is watched.
    /// @param events The poll(2) events asked for (POLLIN, POLLOUT, or both,
    ///        or 0 to ask for none for a while); POLLERR and POLLHUP are
    ///        always reported.
    /// @param handler Called with the revents that are set.
    void Watch(int fd, short events, Handler handler);
    /// Changes what is asked for a watched descriptor, keeping its handler.
    /// @param fd A watched descriptor; anything else is ignored.
    /// @param events The poll(2) events asked for from now on.
    void SetEvents(int fd, short events);
    /// Stops watching a descriptor; its handler is not called again, not even
    /// for readiness already seen. Harmless when it is not watched.
    /// @param fd The descriptor.
    void Unwatch(int fd);

    /// Waits until a watched descriptor is ready or a timer is due, but no
    /// longer than maxWait, and runs what is ready and due. May be called
    /// from inside a handler: a nested turn of the loop.
    /// @param maxWait The longest wait; zero only looks.
    void RunOnce(std::chrono::milliseconds maxWait);
    /// Runs the loop until Quit is called, or until nothing is left to wait
    /// for: no watched descriptor and no timer.
    /// @return The status given to Quit, or 0.
    int Run();
    /// Makes Run return once the handler that calls this has returned.
    /// @param status What Run returns, e.g. the program's exit status.
    void Quit(int status = 0);

private:
    struct Watched {
        std::uint64_t Registration;
        short Events;
        std::shared_ptr<Handler> Call;
    };

    // Waits for at most `wait` (negative: without limit, unless a timer is due).
    void Turn(std::chrono::milliseconds wait);
    void RunDueTimers();

    std::map<int, Watched> watched_;
    std::uint64_t nextRegistration_ = 1;
    // Timers in the order they are due; equal times keep the order started.
    std::map<std::pair<Clock::time_point, TimerId>, std::function<void()>> timers_;
    std::map<TimerId, Clock::time_point> timerDue_;
    TimerId nextTimer_ = 1;
    bool quit_ = false;
    int status_ = 0;
};

} // namespace platform
