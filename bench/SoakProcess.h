#pragma once

#include "Resident.h"

// Readings of this process from the kernel: its memory, its open
// descriptors and its threads.
namespace soak {

// Resident memory of this process, in bytes.
using bench::ResidentBytes;

// The heap the allocator has handed out and not taken back, in bytes.
long long HeapInUse();

// The descriptors this process holds open; -1 when they cannot be listed.
int OpenDescriptors();

struct ThreadCount {
    int All = 0;
    // Qt's raster painting helpers: a pool the paint engine starts for large
    // fills, at most one per core, which retires its idle threads and starts
    // them again when needed. Each has one descriptor of its own, the
    // wake-up descriptor of its event dispatcher.
    int PaintHelpers = 0;
};

// The threads of this process, the painting helpers among them by name.
ThreadCount Threads();

} // namespace soak
