#include <zemtocsock/PollLoop.h>

#include <poll.h>

#include <algorithm>
#include <vector>

namespace platform {

PollLoop::PollLoop() = default;
PollLoop::~PollLoop() = default;

PollLoop::TimerId PollLoop::StartTimer(std::chrono::milliseconds delay, std::function<void()> callback)
{
    if (delay.count() < 0)
        delay = std::chrono::milliseconds(0);
    const TimerId id = nextTimer_++;
    const Clock::time_point due = Clock::now() + delay;
    timers_.emplace(std::make_pair(due, id), std::move(callback));
    timerDue_.emplace(id, due);
    return id;
}

bool PollLoop::StopTimer(TimerId id)
{
    const auto due = timerDue_.find(id);
    if (due == timerDue_.end())
        return false;
    timers_.erase(std::make_pair(due->second, id));
    timerDue_.erase(due);
    return true;
}

void PollLoop::Watch(int fd, short events, Handler handler)
{
    watched_[fd] = Watched{nextRegistration_++, events, std::make_shared<Handler>(std::move(handler))};
}

void PollLoop::SetEvents(int fd, short events)
{
    const auto found = watched_.find(fd);
    if (found != watched_.end())
        found->second.Events = events;
}

void PollLoop::Unwatch(int fd)
{
    watched_.erase(fd);
}

void PollLoop::RunOnce(std::chrono::milliseconds maxWait)
{
    Turn(maxWait.count() < 0 ? std::chrono::milliseconds(0) : maxWait);
}

int PollLoop::Run()
{
    while (!quit_ && (!watched_.empty() || !timers_.empty()))
        Turn(std::chrono::milliseconds(-1));
    quit_ = false;
    return std::exchange(status_, 0);
}

void PollLoop::Quit(int status)
{
    quit_ = true;
    status_ = status;
}

void PollLoop::Turn(std::chrono::milliseconds wait)
{
    // The wait ends early for the first timer that is due; it is rounded up
    // to whole milliseconds so that the loop does not wake just before it.
    int timeout = wait.count() < 0 ? -1 : static_cast<int>(std::min<long long>(wait.count(), 1 << 30));
    if (!timers_.empty()) {
        const auto untilDue = timers_.begin()->first.first - Clock::now();
        const long long dueMs =
            untilDue.count() <= 0 ? 0 : std::chrono::ceil<std::chrono::milliseconds>(untilDue).count();
        if (timeout < 0 || dueMs < timeout)
            timeout = static_cast<int>(std::min<long long>(dueMs, 1 << 30));
    }

    // What is watched now: a handler that changes the watches meanwhile
    // changes what is called, through the registration each entry carries.
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> registrations;
    fds.reserve(watched_.size());
    registrations.reserve(watched_.size());
    for (const auto& [fd, watched] : watched_) {
        fds.push_back(pollfd{fd, watched.Events, 0});
        registrations.push_back(watched.Registration);
    }
    const int ready = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout);
    if (ready > 0) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            const auto found = watched_.find(fds[i].fd);
            if (found == watched_.end() || found->second.Registration != registrations[i])
                continue;
            // Only what is still asked for: a handler before this one may
            // have changed it. Errors and hang-ups always count.
            const short revents =
                static_cast<short>(fds[i].revents & (found->second.Events | POLLERR | POLLHUP | POLLNVAL));
            if (revents == 0)
                continue;
            // The handler stays alive while it runs, even if it unwatches
            // its own descriptor.
            const std::shared_ptr<Handler> call = found->second.Call;
            (*call)(revents);
        }
    }
    RunDueTimers();
}

void PollLoop::RunDueTimers()
{
    // Timers that are due now and were started before this turn: one that a
    // timer starts with no delay runs on the next turn, so a timer that
    // starts itself again cannot keep the loop from its descriptors.
    const Clock::time_point now = Clock::now();
    const TimerId last = nextTimer_;
    while (!timers_.empty()) {
        const auto first = timers_.begin();
        if (first->first.first > now)
            break;
        auto due = first;
        while (due != timers_.end() && due->first.second >= last)
            ++due;
        if (due == timers_.end() || due->first.first > now)
            break;
        std::function<void()> callback = std::move(due->second);
        timerDue_.erase(due->first.second);
        timers_.erase(due);
        callback();
    }
}

} // namespace platform
