/*
 * Starts the soak server in a forked child, joined to this process by a Unix socket pair, and then
 * speaks its line protocol. Each command goes out with a newline, and its answer is read up to the
 * next newline. Stop closes this end, which ends the child's loop, and then reaps the child.
 */
#include "SoakServerProcess.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "SoakServer.h"

namespace soak {

bool ServerProcess::Start(int argc, char** argv)
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        close(fds[0]);
        // std::_Exit leaves the child without running the parent's atexit handlers or static
        // destructors.
        std::_Exit(RunSoakServer(fds[1], argc, argv));
    }
    close(fds[1]);
    fd_ = fds[0];
    return true;
}

std::string ServerProcess::Ask(const std::string& command)
{
    const std::string line = command + "\n";
    if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return {};
    std::string answer;
    char c = 0;
    // Reading one byte at a time takes nothing past the answer's newline.
    while (read(fd_, &c, 1) == 1 && c != '\n')
        answer += c;
    return answer;
}

ServerProcess::ConnectionInfo ServerProcess::Info()
{
    ConnectionInfo i;
    std::istringstream in(Ask("conninfo"));
    int open = 0;
    int signedOn = 0;
    in >> i.Index >> open >> signedOn >> i.Frames >> i.First >> i.Breaks >> i.Wraps >> i.Aways;
    i.Open = open != 0;
    i.SignedOn = signedOn != 0;
    return i;
}

int ServerProcess::Stop()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    int status = 0;
    if (pid_ > 0)
        waitpid(pid_, &status, 0);
    return status;
}

} // namespace soak
