#pragma once

#include <sys/types.h>

#include <string>

// The soak's side of its server process (SoakServer.h): starts it, asks it
// one command at a time and waits for its end.
namespace soak {

class ServerProcess {
public:
    // Forks the server process, with a control descriptor to each side;
    // false when it cannot be started.
    bool Start(int argc, char** argv);

    // Sends one command and returns the server's one-line answer, empty when
    // the control descriptor fails.
    std::string Ask(const std::string& command);

    // Of the latest connection, the client's frames as the server received
    // them.
    struct ConnectionInfo {
        long Index = -1;
        bool Open = false;
        bool SignedOn = false;
        long Frames = 0;
        long First = -1;
        long Breaks = 0;
        long Wraps = 0;
        long Aways = 0;
    };
    ConnectionInfo Info();

    // Closes the control descriptor, which ends the server, and returns its
    // wait status.
    int Stop();

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

} // namespace soak
