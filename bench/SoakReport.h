#pragma once

#include <string>

#include "SoakCycleTraffic.h"
#include "SoakLog.h"
#include "SoakPlan.h"
#include "SoakSampling.h"
#include "SoakSeams.h"

// The soak's report: a table of its figures against their goals.
namespace soak {

// What the cycles did, as the run counted them.
struct CycleCounts {
    int SignedOn = 0;
    int Refused = 0; // refused or lost during sign-on
    long ExpectedLostBoxes = 0;
    long AwayLines = 0;
    long WireFrames = 0;
    long WireBreaks = 0;
    long WireWraps = 0;
    long MostWrapsOnOneConnection = 0;
    long FirstSequenceMisses = 0;
    long LostFrames = 0;
    long LogMismatches = 0;
};

// Everything the table is made from.
struct Report {
    const Plan& Planned;
    int Cycle; // the cycles done, or the one the run stopped in
    bool Completed;
    const std::string& Failure;
    double Seconds;
    const CycleCounts& Cycles;
    const TrafficCounts& Traffic;
    const SampleFigures& Samples;
    const LogWatch& Log;
    const LogRule& Rule;
    const WatchedSocket& Socket;
    const SoakDialogs& Dialogs;
};

// Prints the table to standard output, and the reason the run stopped if it
// did not complete.
void PrintTable(const Report& report);

} // namespace soak
