#include "SoakCycleTraffic.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

#include <algorithm>

#include "SoakTraffic.h"
#include "app/frmEchowell.h"

namespace soak {

CycleTraffic::CycleTraffic(const Plan& plan, ServerProcess& server, Loop& loop, echowell::frmEchowell& window,
                           SoakNotifyArea& shell, WatchedSocket& socket, const LogWatch& log, LogRule& rule)
    : plan_(plan), plannedSignedCycles_(SignedOnCycles(plan)), server_(server), loop_(loop), window_(window),
      shell_(shell), socket_(socket), log_(log), rule_(rule)
{
}

// Sends server events up to the given number of instant messages; with
// toWrap, goes on until the log is full enough that the next message empties it.
bool CycleTraffic::SendEvents(long ims, bool toWrap)
{
    const std::uint64_t from = nextEvent_;
    long sent = 0;
    while (toWrap ? rule_.Count < kLogLimit : sent < ims) {
        const Event e = MakeEvent(nextEvent_++);
        if (e.Im) {
            rule_.Add(e);
            ++sent;
        } else {
            ++counts_.OtherEvents;
        }
    }
    if (nextEvent_ > from)
        return server_.Ask("events " + std::to_string(from) + " " + std::to_string(nextEvent_)) == "ok";
    return true;
}

bool CycleTraffic::Drive(int signedCycle, std::string& failure)
{
    const int signedLeft = std::max(1, plannedSignedCycles_ - signedCycle);
    const long imsLeft = std::max(0L, plan_.Messages - rule_.Entries);
    const long ims = imsLeft / signedLeft;
    const auto due = [&](int total) {
        return static_cast<long>(signedCycle + 1) * total / plannedSignedCycles_ >
               static_cast<long>(signedCycle) * total / plannedSignedCycles_;
    };
    const bool tray = due(plan_.TrayTrips);
    const bool away = due(plan_.AwayToggles);

    // Messages in four parts, the tray and away actions between them while
    // the messages are still arriving.
    constexpr int kParts = 4;
    for (int part = 0; part < kParts; ++part) {
        if (!SendEvents(ims / kParts + (part < ims % kParts ? 1 : 0), false))
            return false;
        loop_.Turn();
        if (tray && part == 0) {
            window_.setWindowState(Qt::WindowMinimized);
            if (window_.isVisible() || !shell_.Shown)
                ++counts_.TrayMisses;
        }
        if (tray && part == 2) {
            shell_.DoubleClick();
            if (!window_.isVisible() || shell_.Shown)
                ++counts_.TrayMisses;
            ++counts_.TrayTrips;
        }
        if (away && (part == 1 || part == 3)) {
            const QString before = window_.cmdAway->text();
            window_.cmdAway->click();
            if (window_.cmdAway->text() == before)
                ++counts_.AwayMisses;
            if (part == 3)
                ++counts_.AwayToggles;
        }
    }
    // The log fills up, the closing message empties it and stays alone in it.
    if (!SendEvents(0, true) || server_.Ask("closing") != "ok")
        return false;
    rule_.Add(ClosingIm());
    if (!loop_.Pump([&] { return log_.Characters >= rule_.Characters && log_.Clears >= rule_.Clears; })) {
        failure = "the log did not receive every message";
        return false;
    }

    // One connection carries enough frames for the sequence numbers to wrap.
    if (signedCycle == plannedSignedCycles_ / 2 && plan_.Keepalives > 0) {
        const long before = socket_.Frames;
        if (server_.Ask("keepalive " + std::to_string(plan_.Keepalives)) != "ok")
            return false;
        const long atServer = server_.Info().Frames;
        if (!loop_.Pump([&] { return socket_.Frames - before >= plan_.Keepalives; }) ||
            !loop_.Pump([&] { return server_.Info().Frames - atServer >= plan_.Keepalives; })) {
            failure = "the keepalives were not answered";
            return false;
        }
        counts_.KeepalivesAnswered += socket_.Frames - before;
    }
    return true;
}

} // namespace soak
