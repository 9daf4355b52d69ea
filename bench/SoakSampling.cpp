/*
 * Takes snapshots of the window's process (memory, heap, descriptors, threads, QObject counts and
 * the control's buffer capacities) and writes each as a CSV row. Start fixes the baseline and the
 * warm-up length. Running adds one sample per SampleEvery log inserts. SignOff compares each
 * cycle's end with the baselines and fills the figures that PrintTable reads. Start must run
 * before the first SignOff, since SignOff dereferences the start sample.
 */
#include "SoakSampling.h"

#include <QObject>

#include <algorithm>
#include <cstdlib>

#include "SoakProcess.h"
#include "ZemTOCSockTestPeer.h"
#include "app/frmEchowell.h"

namespace soak {

Sampler::Sampler(const Plan& plan, std::FILE* csv, Clock::time_point start, const echowell::frmEchowell& window,
                 WatchedSocket& socket, const LogWatch& log)
    : plan_(plan), csv_(csv), start_(start), window_(window), socket_(socket), log_(log)
{
    std::fprintf(csv_, "seconds,cycle,messages,kind,resident_kb,heap_kb,descriptors,threads,window_qobjects,"
                       "socket_qobjects,control_buffers_bytes,paint_helper_threads\n");
}

Sample Sampler::Take() const
{
    Sample s;
    s.Time = Seconds(Clock::now() - start_);
    s.Resident = ResidentBytes();
    s.Heap = HeapInUse();
    s.Descriptors = OpenDescriptors();
    const ThreadCount threads = Threads();
    s.ThreadCount = threads.All;
    s.PaintHelpers = threads.PaintHelpers;
    // findChildren searches recursively, so these count every descendant QObject of the window and
    // of the socket.
    s.WindowObjects = static_cast<int>(window_.findChildren<QObject*>().size());
    s.SocketObjects = static_cast<int>(socket_.Inner().findChildren<QObject*>().size());
    const toc::ZemTOCSock& c = *window_.ZemTOCSock;
    // Capacities rather than sizes are summed, so a buffer that grew and was never shrunk still
    // shows its full allocation.
    s.Buffers = toc::ZemTOCSockTestPeer::ReceiveBuffer(c).capacity() +
                toc::ZemTOCSockTestPeer::PendingConfig(c).capacity() + toc::ZemTOCSockTestPeer::Incoming(c).capacity() +
                toc::ZemTOCSockTestPeer::Arrival(c).capacity();
    return s;
}

void Sampler::Write(const Sample& s, const char* kind, int cycle) const
{
    std::fprintf(csv_, "%.3f,%d,%ld,%s,%lld,%lld,%d,%d,%d,%d,%zu,%d\n", s.Time, cycle, log_.Inserts, kind,
                 s.Resident / 1024, s.Heap / 1024, s.Descriptors, s.ThreadCount, s.WindowObjects, s.SocketObjects,
                 s.Buffers, s.PaintHelpers);
}

void Sampler::Start(int cycle)
{
    figures_.Start = Take();
    Write(*figures_.Start, "start", cycle);
    // Warm-up is a twentieth of the cycles, at least one. For 2000 cycles that is 100: cycles
    // 0..99 warm up, 100..199 feed the early median and 1900..1999 the late one.
    warmup_ = std::max(1, plan_.Cycles / 20);
    figures_.EarlyResident.reserve(static_cast<std::size_t>(warmup_));
    figures_.LateResident.reserve(static_cast<std::size_t>(warmup_));
}

void Sampler::Running(int cycle)
{
    // nextSample_ starts at 0, so the first call samples; later calls wait until SampleEvery more
    // messages are logged.
    if (log_.Inserts < nextSample_)
        return;
    nextSample_ = log_.Inserts + plan_.SampleEvery;
    const Sample s = Take();
    figures_.PeakResident = std::max(figures_.PeakResident, s.Resident);
    Write(s, "running", cycle);
}

void Sampler::SignOff(int cycle)
{
    SampleFigures& f = figures_;
    f.Last = Take();
    Write(f.Last, "signoff", cycle);
    f.PeakResident = std::max(f.PeakResident, f.Last.Resident);
    const Sample& s0 = *f.Start;
    const auto miss = [](int value, int start, int& misses, int& worst) {
        if (value != start) {
            ++misses;
            // worst keeps the signed difference with the largest magnitude, so +3 after -2
            // replaces it but -1 does not.
            if (std::abs(value - start) > std::abs(worst))
                worst = value - start;
        }
    };
    // Qt's painting helpers come and go with painting; everything else
    // must be as it was.
    miss(f.Last.Descriptors - f.Last.PaintHelpers, s0.Descriptors - s0.PaintHelpers, f.DescriptorMisses,
         f.WorstDescriptors);
    miss(f.Last.ThreadCount - f.Last.PaintHelpers, s0.ThreadCount - s0.PaintHelpers, f.ThreadMisses, f.WorstThreads);
    f.MostPaintHelpers = std::max(f.MostPaintHelpers, f.Last.PaintHelpers);
    // Resident memory moves by a megabyte from one sign-off to the next as
    // the allocator keeps or returns what a burst took: growth is read from
    // the medians of the cycles just after warm-up and of the last ones.
    if (cycle >= warmup_ && cycle < 2 * warmup_)
        f.EarlyResident.push_back(f.Last.Resident);
    if (cycle >= plan_.Cycles - warmup_)
        f.LateResident.push_back(f.Last.Resident);
    // The log's document makes its root frame with its first entry, once:
    // objects are counted from the first sign-off on.
    if (!f.FirstSignOff)
        f.FirstSignOff = f.Last;
    miss(f.Last.WindowObjects + f.Last.SocketObjects, f.FirstSignOff->WindowObjects + f.FirstSignOff->SocketObjects,
         f.ObjectMisses, f.WorstObjects);
    // Warm is set only at the end of this call, so the warm-up sign-off is not compared with
    // itself, while every later sign-off is.
    if (f.Warm) {
        const long long d = f.Last.Heap - f.Warm->Heap;
        f.HeapLow = std::min(f.HeapLow, d);
        f.HeapHigh = std::max(f.HeapHigh, d);
        f.MostBuffersAtSignOff = std::max(f.MostBuffersAtSignOff, f.Last.Buffers);
    }
    // warmup_ - 1 is the last warm-up cycle; with warmup_ at 100 it is cycle 99.
    if (cycle == warmup_ - 1)
        f.Warm = f.Last;
}

} // namespace soak
