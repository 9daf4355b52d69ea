/*
 * Builds the soak's result table from the Report's counts and samples. Each row pairs a figure
 * with its goal and a met or NOT MET verdict computed from the same data. The rows are collected
 * first so that the column widths can be fitted to the longest entry. They are then printed as a
 * pipe-separated table, followed by the stop reason if the run failed.
 */
#include "SoakReport.h"

#include <QThread>

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace soak {

namespace {

// The goal for the shortest gap between two replies the control sends.
constexpr double kQuietPeriodSeconds = 10.0;
// How far heap in use at any later sign-off may sit above or below the warm-up sign-off's.
constexpr long long kHeapBand = 64 * 1024;
// Allowed growth of the median resident memory from the early sign-offs to the late ones.
constexpr long long kResidentGrowthGoal = 1024 * 1024;

// Takes a copy so the caller's samples keep their order; with an even count it returns the upper
// middle value, e.g. {5, 1, 9, 3} sorts to {1, 3, 5, 9} and gives 5. An empty vector must not
// reach it.
long long Median(std::vector<long long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A mebibyte or more prints in MB with two decimals, anything smaller in KB with one: 1536 gives
// "+1.5 KB". With signedValue false no plus sign is added, though a negative value still shows its
// minus.
std::string Bytes(long long b, bool signedValue = true)
{
    char text[64];
    const double a = static_cast<double>(b < 0 ? -b : b);
    const char* sign = b < 0 ? "-" : b > 0 && signedValue ? "+" : "";
    if (a >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%s%.2f MB", sign, a / (1024 * 1024));
    else
        std::snprintf(text, sizeof text, "%s%.1f KB", sign, a / 1024);
    return text;
}

// Groups digits by threes from the right, so 1234567 becomes "1,234,567"; the sign is put back
// after grouping, so no comma lands beside it.
std::string Count(long long n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return (n < 0 ? "-" : "") + digits;
}

} // namespace

void PrintTable(const Report& report)
{
    struct Row {
        std::string Figure;
        std::string Value;
        std::string Goal;
        std::string Met;
    };
    std::vector<Row> rows;
    const auto met = [](bool ok) { return std::string(ok ? "met" : "NOT MET"); };
    const Plan& plan = report.Planned;
    const CycleCounts& cycles = report.Cycles;
    const TrafficCounts& traffic = report.Traffic;
    const SampleFigures& samples = report.Samples;
    const LogWatch& log = report.Log;
    const LogRule& rule = report.Rule;
    const WatchedSocket& socket = report.Socket;
    const SoakDialogs& dialogs = report.Dialogs;
    // Start is dereferenced unchecked, so Sampler::Start must have run before the table is
    // printed.
    const Sample& s0 = *samples.Start;

    // Met only if the run completed and reached exactly the planned number of cycles.
    rows.push_back({"sign-on cycles (signed on / refused or lost)",
                    Count(report.Cycle) + " (" + Count(cycles.SignedOn) + " / " + Count(cycles.Refused) + ")",
                    Count(plan.Cycles), met(report.Completed && report.Cycle == plan.Cycles)});
    // Messages are read from the log's inserts, so each insert counts as one message logged.
    rows.push_back({"instant messages logged (other server events)",
                    Count(log.Inserts) + " (" + Count(traffic.OtherEvents) + ")", ">= " + Count(plan.Messages),
                    met(log.Inserts >= plan.Messages)});
    rows.push_back({"tray round trips (misses)", Count(traffic.TrayTrips) + " (" + Count(traffic.TrayMisses) + ")",
                    Count(plan.TrayTrips) + ", no miss",
                    met(traffic.TrayTrips == plan.TrayTrips && traffic.TrayMisses == 0)});
    // Each toggle is an on and an off, so the server must see exactly two lines per toggle.
    rows.push_back({"away on/off toggles (lines at the server)",
                    Count(traffic.AwayToggles) + " (" + Count(cycles.AwayLines) + ")",
                    Count(plan.AwayToggles) + " (" + Count(2L * plan.AwayToggles) + ")",
                    met(traffic.AwayToggles == plan.AwayToggles && traffic.AwayMisses == 0 &&
                        cycles.AwayLines == 2L * traffic.AwayToggles)});
    rows.push_back({"lost-connection boxes", Count(dialogs.LostBoxes) + " of " + Count(cycles.ExpectedLostBoxes),
                    "one per loss, no other box",
                    met(dialogs.LostBoxes == cycles.ExpectedLostBoxes && dialogs.OtherBoxes == 0)});
    // Memory rows are judged only when the warm-up sign-off was reached and both median windows
    // got samples; otherwise growth shows 0 and the row is NOT MET.
    const bool warmed = samples.Warm.has_value() && !samples.EarlyResident.empty() && !samples.LateResident.empty();
    const long long early = warmed ? Median(samples.EarlyResident) : 0;
    const long long growth = warmed ? Median(samples.LateResident) - early : 0;
    rows.push_back(
        {"resident memory at sign-off, last 5 % of cycles vs the 5 % after warm-up (" + Bytes(early, false) + ")",
         Bytes(growth), "< +1 MB", met(warmed && growth < kResidentGrowthGoal)});
    rows.push_back({"  largest resident memory over the run", Bytes(samples.PeakResident, false), "", ""});
    // HeapLow starts at 0 and only falls, and HeapHigh starts at 0 and only rises, so both ends
    // are held to the same 64 KB band.
    rows.push_back({"heap in use at each sign-off after warm-up, vs warm-up",
                    Bytes(samples.HeapLow) + " .. " + Bytes(samples.HeapHigh), "within 64 KB",
                    met(warmed && -samples.HeapLow <= kHeapBand && samples.HeapHigh <= kHeapBand)});
    rows.push_back({"  control's receive buffers at sign-off, most after warm-up",
                    Bytes(static_cast<long long>(samples.MostBuffersAtSignOff), false), "", ""});
    // Descriptors and threads leave out the painting helpers, which Qt starts and retires as it
    // paints, so only the rest is held to the start's count.
    rows.push_back({"open descriptors at every sign-off, besides the painting helpers' (start " +
                        std::to_string(s0.Descriptors - s0.PaintHelpers) + ")",
                    samples.DescriptorMisses
                        ? Count(samples.DescriptorMisses) + " off, worst " + std::to_string(samples.WorstDescriptors)
                        : "all equal",
                    "= start", met(samples.DescriptorMisses == 0)});
    rows.push_back({"threads at every sign-off, besides Qt's painting helpers (start " +
                        std::to_string(s0.ThreadCount - s0.PaintHelpers) + ")",
                    samples.ThreadMisses
                        ? Count(samples.ThreadMisses) + " off, worst " + std::to_string(samples.WorstThreads)
                        : "all equal",
                    "= start", met(samples.ThreadMisses == 0)});
    // idealThreadCount reports the logical processors, the bound the helper pool keeps to.
    const int cores = QThread::idealThreadCount();
    rows.push_back({"Qt's painting helper threads at sign-off, most", std::to_string(samples.MostPaintHelpers),
                    "<= " + std::to_string(cores) + " (one per core)", met(samples.MostPaintHelpers <= cores)});
    // Objects are held to the first sign-off rather than to the start, because the log's document
    // makes its root frame with its first entry; the start's count is shown only for reference.
    rows.push_back(
        {"window's QObjects at every sign-off (first " +
             std::to_string(
                 samples.FirstSignOff ? samples.FirstSignOff->WindowObjects + samples.FirstSignOff->SocketObjects : 0) +
             ", before it " + std::to_string(s0.WindowObjects + s0.SocketObjects) + ")",
         samples.ObjectMisses ? Count(samples.ObjectMisses) + " off, worst " + std::to_string(samples.WorstObjects)
                              : "all equal",
         "= first", met(samples.ObjectMisses == 0)});
    // The log row needs the document's entries, clears and hash all to match the rule's, and no
    // mismatch counted during the cycles.
    const bool logOk = cycles.LogMismatches == 0 && log.Inserts == rule.Entries &&
                       log.Seen.Value == rule.Expected.Value && log.Clears == rule.Clears;
    char hashes[64];
    std::snprintf(hashes, sizeof hashes, "%016" PRIx64, log.Seen.Value);
    rows.push_back({"log: entries, clears, hash as the rule says",
                    Count(log.Inserts) + ", " + Count(log.Clears) + ", " + hashes,
                    Count(rule.Entries) + ", " + Count(rule.Clears), met(logOk)});
    char gap[64];
    // With fewer than two replies there is no gap, so 0 is shown and the row fails.
    std::snprintf(gap, sizeof gap, "%.3f s", socket.Replies > 1 ? socket.ShortestReplyGap : 0.0);
    rows.push_back({"replies sent, shortest time between two", Count(socket.Replies) + ", " + gap, ">= 10.000 s",
                    met(socket.Replies > 1 && socket.ShortestReplyGap >= kQuietPeriodSeconds)});
    // A wrap is counted when 0xFFFF is followed by 0, so three wraps need more than 3 * 65536
    // frames on one connection, which the plan's keepalives supply.
    rows.push_back({"control's frames: sequence breaks, wraps",
                    Count(socket.SequenceBreaks) + ", " + Count(socket.Wraps), "0, >= 3",
                    met(socket.SequenceBreaks == 0 && socket.Wraps >= 3)});
    rows.push_back({"frames at the server: lost, breaks, first-number misses, most wraps on one connection",
                    Count(cycles.LostFrames) + ", " + Count(cycles.WireBreaks) + ", " +
                        Count(cycles.FirstSequenceMisses) + ", " + Count(cycles.MostWrapsOnOneConnection),
                    "0, 0, 0, >= 3",
                    met(cycles.LostFrames == 0 && cycles.WireBreaks == 0 && cycles.FirstSequenceMisses == 0 &&
                        cycles.MostWrapsOnOneConnection >= 3)});
    char run[64];
    std::snprintf(run, sizeof run, "%.0f s", report.Seconds);
    rows.push_back({"run time", run, "< 600 s", met(report.Seconds < 600)});

    // The minimums are the header widths ("figure", "value", "goal"), so no column is narrower
    // than its title.
    std::size_t w[3] = {6, 5, 4};
    for (const Row& r : rows) {
        w[0] = std::max(w[0], r.Figure.size());
        w[1] = std::max(w[1], r.Value.size());
        w[2] = std::max(w[2], r.Goal.size());
    }
    // The met column is a fixed 7 wide, the length of "NOT MET".
    const auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        std::printf("| %-*s | %-*s | %-*s | %-7s |\n", static_cast<int>(w[0]), a.c_str(), static_cast<int>(w[1]),
                    b.c_str(), static_cast<int>(w[2]), c.c_str(), d.c_str());
    };
    line("figure", "value", "goal", "met");
    // Each run of dashes is the column width plus two, to match the spaces on either side of each
    // cell.
    std::printf("|%s|%s|%s|---------|\n", std::string(w[0] + 2, '-').c_str(), std::string(w[1] + 2, '-').c_str(),
                std::string(w[2] + 2, '-').c_str());
    for (const Row& r : rows)
        line(r.Figure, r.Value, r.Goal, r.Met);
    if (!report.Failure.empty())
        std::printf("\nstopped in cycle %d: %s\n", report.Cycle, report.Failure.c_str());
    std::fflush(stdout);
}

} // namespace soak
