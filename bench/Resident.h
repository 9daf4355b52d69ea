#pragma once

#include <unistd.h>

#include <fstream>

namespace bench {

// Resident memory of this process, in bytes.
inline long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace bench
