/*
 * Runs the TOC2 test server inside a Qt event loop, driven by newline-ended commands read from a
 * control descriptor. A QSocketNotifier calls OnControl, which gathers bytes into whole lines,
 * runs each through Execute and writes back a one-line answer. The "login" command arms the
 * LineHook so that the next toc2_login fails. The other sending commands build frames with
 * NextSequence, which numbers them on from the server's own lines. When the control descriptor
 * reaches its end, the event loop quits.
 */
#include "SoakServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "SoakTraffic.h"
#include "TocTestServer.h"

namespace {

using testing_support::TocTestServer;

// pending_ carries a partial command between reads, login_ says how the next toc2_login is
// treated, and rawConnection_ and rawSequence_ number the frames this class sends itself.
class SoakServer {
public:
    explicit SoakServer(int fd) : fd_(fd), notifier_(fd, QSocketNotifier::Read)
    {
        // The one account there is to sign on with; its config lines hold a Buddies group with
        // testbob and TestCarol.
        server_.AddAccount({"Test Alice", "password", {"g:Buddies\nb:testbob\nb:TestCarol\n", "done:\n"}});
        server_.LineHook = [this](int connection, const std::string& line) { return OnLine(connection, line); };
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { OnControl(); });
    }

    bool Listen() { return server_.Listen(); }

private:
    enum class Login { Normal, Close, Half };

    bool OnLine(int connection, const std::string& line)
    {
        // Only a login line is taken over, and only while "login close" or "login half" is
        // pending; every other line returns false.
        if (!line.starts_with("toc2_login") || login_ == Login::Normal)
            return false;
        // A server that goes away in the middle of the sign-on, with no
        // ERROR first: at once, or inside the frame of its answer.
        if (login_ == Login::Half)
            server_.SendRaw(std::string("*\x02\x00", 3), connection);
        // The failure happens once: login_ goes back to Normal, so the sign-on after it succeeds.
        login_ = Login::Normal;
        server_.CloseConnection(connection);
        return true;
    }

    void OnControl()
    {
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // End of file or a read error means the driver has gone. The notifier is turned off so it
        // does not fire again, and the loop quits, which ends RunSoakServer.
        if (n <= 0) {
            notifier_.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        // A command split across reads runs only once its newline has arrived; several commands in
        // one read are answered in order.
        pending_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            const std::string command = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            const std::string answer = Execute(command) + "\n";
            // write may take only part of the answer, so it is repeated until all is out. A failed
            // write returns at once and leaves any further commands in pending_.
            for (std::size_t done = 0; done < answer.size();) {
                const ssize_t w = ::write(fd_, answer.data() + done, answer.size() - done);
                if (w <= 0)
                    return;
                done += static_cast<std::size_t>(w);
            }
        }
    }

    // The sequence number of the next frame sent outside the server's own
    // lines; they follow its greeting frame and its lines on the connection.
    std::uint16_t NextSequence()
    {
        // On a new latest connection the count restarts one past the lines the server has sent on
        // it: with 3 lines sent, raw frames get 4, 5, 6. After that the count only goes up,
        // wrapping from 65535 to 0 in the uint16.
        const int latest = server_.ConnectionCount() - 1;
        if (latest != rawConnection_) {
            rawConnection_ = latest;
            rawSequence_ = static_cast<std::uint16_t>(1 + server_.SentLines(latest).size());
        }
        return rawSequence_++;
    }

    std::string Execute(const std::string& command)
    {
        std::istringstream in(command);
        std::string word;
        in >> word;
        if (word == "port")
            return std::to_string(server_.Port());
        if (word == "login") {
            std::string how;
            in >> how;
            // Any other word, or none, selects Normal.
            login_ = how == "close" ? Login::Close : how == "half" ? Login::Half : Login::Normal;
            return "ok";
        }
        if (word == "events") {
            // Missing numbers leave both at 0, and then nothing is sent; "events 10 13" sends
            // events 10, 11 and 12 in one SendRaw.
            std::uint64_t from = 0;
            std::uint64_t to = 0;
            in >> from >> to;
            std::string bytes;
            for (std::uint64_t k = from; k < to; ++k)
                bytes += soak::Frame(2, NextSequence(), soak::MakeEvent(k).Line);
            server_.SendRaw(bytes);
            return "ok";
        }
        if (word == "closing") {
            server_.SendRaw(soak::Frame(2, NextSequence(), soak::ClosingIm().Line));
            return "ok";
        }
        if (word == "keepalive") {
            long count = 0;
            in >> count;
            std::string bytes;
            // A count of zero or less sends an empty string.
            for (long i = 0; i < count; ++i)
                bytes += soak::Frame(5, NextSequence(), {});
            server_.SendRaw(bytes);
            return "ok";
        }
        if (word == "close") {
            server_.CloseConnection();
            return "ok";
        }
        if (word == "close-mid-frame") {
            const std::string frame = soak::Frame(2, NextSequence(), soak::ClosingIm().Line);
            // Only the first half of the frame's bytes goes out before the close, so the client
            // sees the connection end inside a frame.
            server_.SendRaw(frame.substr(0, frame.size() / 2));
            server_.CloseConnection();
            return "ok";
        }
        if (word == "reset") {
            server_.ResetConnection();
            return "ok";
        }
        if (word == "conninfo")
            return ConnectionInfo();
        // Unknown words still get one line, since Ask reads until a newline.
        return "unknown command";
    }

    std::string ConnectionInfo() const
    {
        const int latest = server_.ConnectionCount() - 1;
        const std::vector<TocTestServer::Frame> frames = server_.Received(latest);
        long breaks = 0;
        long wraps = 0;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            // Sequences are compared modulo 65536, so 65535 followed by 0 is no break but one
            // wrap; 7, 8, 10 is one break.
            if (frames[i].Sequence != ((frames[i - 1].Sequence + 1) & 0xFFFF))
                ++breaks;
            if (frames[i - 1].Sequence == 0xFFFF && frames[i].Sequence == 0)
                ++wraps;
        }
        long aways = 0;
        for (const std::string& line : server_.ReceivedLines(latest))
            aways += line.starts_with("toc_set_away") ? 1 : 0;
        std::ostringstream out;
        // The field order must match the reads in ServerProcess::Info.
        out << latest << ' ' << (server_.IsOpen(latest) ? 1 : 0) << ' ' << (server_.SignedOn(latest) ? 1 : 0) << ' '
            << frames.size() << ' ' << (frames.empty() ? -1 : static_cast<long>(frames[0].Sequence)) << ' ' << breaks
            << ' ' << wraps << ' ' << aways;
        return out.str();
    }

    int fd_;
    QSocketNotifier notifier_;
    TocTestServer server_;
    std::string pending_;
    Login login_ = Login::Normal;
    int rawConnection_ = -1;
    std::uint16_t rawSequence_ = 0;
};

} // namespace

int RunSoakServer(int controlFd, int argc, char** argv)
{
    // The application must exist before SoakServer's QSocketNotifier; exec returns when OnControl
    // quits.
    QCoreApplication app(argc, argv);
    SoakServer server(controlFd);
    if (!server.Listen()) {
        std::fprintf(stderr, "soak server: cannot listen on loopback\n");
        return 1;
    }
    return app.exec();
}
