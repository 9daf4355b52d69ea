#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <time.h>

#include <cstdio>
#include <fstream>
#include <string>

// For measuring start-up only, in the benchmark's own builds: a program
// that watches its window prints one line once the window has painted its
// first frame, and quits:
//   shown <CLOCK_MONOTONIC ns> <VmRSS kB> <Private_Dirty kB> <CPU time ns>
// bench/echowell_startup is the program with its window watched.
class StartupProbe final : public QObject {
public:
    static void Watch(QWidget& window) { window.installEventFilter(new StartupProbe(&window)); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !fired_) {
            fired_ = true;
            // Reported once the frame has gone to the screen, after the paint.
            QTimer::singleShot(0, this, &StartupProbe::Report);
        }
        return false;
    }

private:
    explicit StartupProbe(QObject* parent) : QObject(parent) {}

    static long long Nanoseconds(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    }

    // The value in kB of a "Name:   123 kB" line of a /proc file.
    static long long Kilobytes(const char* path, const std::string& name)
    {
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) {
            if (line.rfind(name + ':', 0) == 0)
                return std::stoll(line.substr(name.size() + 1));
        }
        return 0;
    }

    void Report()
    {
        const long long now = Nanoseconds(CLOCK_MONOTONIC);
        const long long cpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        std::printf("shown %lld %lld %lld %lld\n", now, Kilobytes("/proc/self/status", "VmRSS"),
                    Kilobytes("/proc/self/smaps_rollup", "Private_Dirty"), cpu);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool fired_ = false;
};
