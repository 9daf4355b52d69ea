#pragma once

#include <cstdint>
#include <string>

#include "SoakLog.h"
#include "SoakLoop.h"
#include "SoakPlan.h"
#include "SoakSeams.h"
#include "SoakServerProcess.h"

namespace echowell {
class frmEchowell;
}

// What the soak drives through each signed-on cycle: the server's stream of
// messages, with tray round trips and away toggles while they arrive, a log
// filled until it empties itself, and once in the run enough keepalives for
// the sequence numbers to wrap.
namespace soak {

// What the traffic did.
struct TrafficCounts {
    int TrayTrips = 0;
    int TrayMisses = 0;
    int AwayToggles = 0;
    int AwayMisses = 0;
    long OtherEvents = 0;
    long KeepalivesAnswered = 0;
};

class CycleTraffic {
public:
    CycleTraffic(const Plan& plan, ServerProcess& server, Loop& loop, echowell::frmEchowell& window,
                 SoakNotifyArea& shell, WatchedSocket& socket, const LogWatch& log, LogRule& rule);

    // The traffic of the given signed-on cycle, counted from 0 among those
    // that sign on. The plan's messages, tray trips and away toggles are
    // spread evenly over them. False, with the reason in failure, when the
    // window or the server did not keep up.
    bool Drive(int signedCycle, std::string& failure);

    const TrafficCounts& Counts() const { return counts_; }

private:
    bool SendEvents(long ims, bool toWrap);

    const Plan plan_;
    const int plannedSignedCycles_;
    ServerProcess& server_;
    Loop& loop_;
    echowell::frmEchowell& window_;
    SoakNotifyArea& shell_;
    WatchedSocket& socket_;
    const LogWatch& log_;
    LogRule& rule_;
    std::uint64_t nextEvent_ = 0;
    TrafficCounts counts_;
};

} // namespace soak
