/*
 * Reads this process's heap from glibc's mallinfo2, and counts its descriptors and threads by
 * listing the entries under /proc/self.
 */
#include "SoakProcess.h"

#include <dirent.h>
#include <malloc.h>

#include <fstream>
#include <string>

namespace soak {

long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // uordblks is the heap in use by ordinary allocations and hblkhd the bytes in separately
    // mapped blocks, so the sum covers both kinds.
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

int OpenDescriptors()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(dir);
    return count - 1; // the directory's own
}

ThreadCount Threads()
{
    ThreadCount count;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return count;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        ++count.All;
        // A thread whose comm cannot be read leaves name empty, so it counts in All but not as a
        // helper.
        count.PaintHelpers += name == "Thread (pooled)" ? 1 : 0;
    }
    closedir(dir);
    return count;
}

} // namespace soak
