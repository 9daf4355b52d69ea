#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <vector>

#include "SoakLog.h"
#include "SoakPlan.h"
#include "SoakSeams.h"
#include "SoakTime.h"

namespace echowell {
class frmEchowell;
}

// The soak's samples of the window's process: taken as the messages arrive
// and at every sign-off, written as CSV, and folded into the figures the
// report reads.
namespace soak {

struct Sample {
    double Time = 0;
    long long Resident = 0;
    long long Heap = 0;
    int Descriptors = 0;
    int ThreadCount = 0;
    int PaintHelpers = 0;
    int WindowObjects = 0;
    int SocketObjects = 0;
    std::size_t Buffers = 0;
};

// What the samples showed.
struct SampleFigures {
    std::optional<Sample> Start;
    std::optional<Sample> FirstSignOff;
    std::optional<Sample> Warm; // at the sign-off that ends the warm-up
    Sample Last;
    long long PeakResident = 0;
    // Heap in use at each sign-off after warm-up, less the warm one's.
    long long HeapLow = 0;
    long long HeapHigh = 0;
    // Resident memory at the sign-offs just after warm-up, and at the last.
    std::vector<long long> EarlyResident;
    std::vector<long long> LateResident;
    int MostPaintHelpers = 0;
    // Sign-offs whose count differs from the start's, and the largest
    // difference.
    int DescriptorMisses = 0;
    int ThreadMisses = 0;
    int ObjectMisses = 0;
    int WorstDescriptors = 0;
    int WorstThreads = 0;
    int WorstObjects = 0;
    std::size_t MostBuffersAtSignOff = 0;
};

class Sampler {
public:
    // Writes the CSV's header line. Times are counted from start; the
    // messages are the log's inserts.
    Sampler(const Plan& plan, std::FILE* csv, Clock::time_point start, const echowell::frmEchowell& window,
            WatchedSocket& socket, const LogWatch& log);

    // The sample before the first cycle, which the sign-offs are held to.
    void Start(int cycle);
    // A sample after every plan.SampleEvery messages, if one is due.
    void Running(int cycle);
    // The sample at the end of a cycle.
    void SignOff(int cycle);

    const SampleFigures& Figures() const { return figures_; }

private:
    Sample Take() const;
    void Write(const Sample& s, const char* kind, int cycle) const;

    const Plan plan_;
    std::FILE* csv_;
    Clock::time_point start_;
    const echowell::frmEchowell& window_;
    WatchedSocket& socket_;
    const LogWatch& log_;
    long nextSample_ = 0;
    int warmup_ = 1;
    SampleFigures figures_;
};

} // namespace soak
