// autoreply-bot: a console auto-responder built on the installed ZemTOCSock
// library and its POSIX socket, with no Qt and one thread. It signs on to a
// TOC2 server and answers every instant message with one text, at most once
// every ten seconds; automatic replies are not answered.
//
//   autoreply-bot [OPTIONS] SERVER PORT SCREENNAME PASSWORD [REPLY]
//
// When the server refuses the sign-on (a wrong password, too many sign-ons
// from this address, a blocked account) it says why and exits with status 1.
// A sign-on that gets no answer within 30 seconds is given up, and a lost
// connection is signed on again, after waits that grow from 5 seconds to 5
// minutes. The options change these times, in seconds (fractions allowed):
//   --answer-wait=30  --retry=5  --retry-max=300  --quiet=10
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <zemtocsock/PollLoop.h>
#include <zemtocsock/PosixTcpSocket.h>
#include <zemtocsock/ZemTOCSock.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Settings {
    std::string Server;
    std::int32_t Port = 0;
    std::string ScreenName;
    std::string Password;
    std::string Reply = "I am away right now; this is an automatic answer.";
    // How long a sign-on may go without the server's answer.
    milliseconds AnswerWait{30'000};
    // The first wait before signing on again, and the longest.
    milliseconds Retry{5'000};
    milliseconds RetryMax{300'000};
    // After a reply, no other reply for this long.
    milliseconds Quiet{10'000};
};

std::string InSeconds(milliseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(time.count()) / 1000.0);
    return text;
}

class Bot final : public toc::ZemTOCSockEvents {
public:
    Bot(platform::PollLoop& loop, Settings settings)
        : loop_(loop), settings_(std::move(settings)), nextWait_(settings_.Retry),
          sock_(std::make_unique<platform::PosixTcpSocket>(loop))
    {
        sock_.SetEvents(this);
    }

    void SignOn()
    {
        std::printf("signing on to %s:%d as %s\n", settings_.Server.c_str(), settings_.Port,
                    settings_.ScreenName.c_str());
        try {
            sock_.Login(settings_.ScreenName, settings_.Password, settings_.Server, settings_.Port);
        } catch (const toc::CommandTooLong& tooLong) {
            Exit("the screen name and password are " + std::to_string(tooLong.Excess()) +
                 " bytes too long for the server");
            return;
        }
        // A server that takes the connection and never answers (a stalled
        // one, another service on the port) would keep the bot waiting for
        // ever: the sign-on is given up and tried again later.
        answerTimer_ = loop_.StartTimer(settings_.AnswerWait, [this] {
            answerTimer_ = 0;
            std::printf("no answer from the server within %s: sign-on given up\n",
                        InSeconds(settings_.AnswerWait).c_str());
            sock_.LogOff();
            SignOnLater();
        });
    }

    void LoggedIn(std::string_view strUserName, toc::StringList&, toc::StringList&, toc::StringList&, toc::StringList&,
                  std::string_view, std::int16_t) override
    {
        loop_.StopTimer(answerTimer_);
        signedOnAt_ = Clock::now();
        std::printf("signed on as %.*s\n", static_cast<int>(strUserName.size()), strUserName.data());
    }

    void InstantMessage(std::string& strUserName, std::string& strMessage, bool& blnAutoResponse, std::string&) override
    {
        std::printf("%s: %s\n", strUserName.c_str(), sock_.RemoveHtml(strMessage).c_str());
        // Two bots answering each other's automatic replies would never stop.
        if (blnAutoResponse)
            return;
        const auto now = Clock::now();
        if (lastReply_ && now - *lastReply_ < settings_.Quiet)
            return;
        try {
            sock_.SendIM(strUserName, settings_.Reply, true);
            lastReply_ = now;
            std::printf("answered %s\n", strUserName.c_str());
        } catch (const toc::CommandTooLong& tooLong) {
            std::printf("reply to %s not sent: %zu bytes too long for the server\n", strUserName.c_str(),
                        tooLong.Excess());
        }
    }

    void Error(std::int16_t& intErrorCode, std::string& strError) override
    {
        // Before sign-on the server speaks only to refuse it, and then hangs
        // up: trying again would not help, or would make it worse.
        const bool refusal = intErrorCode == 980 || intErrorCode == 983 || intErrorCode == 989 ||
                             strError.starts_with("Unknown error code 989");
        if (!signedOnAt_ && refusal) {
            Exit("the server refused the sign-on: " + strError + " (error " + std::to_string(intErrorCode) + ")");
            return;
        }
        std::fprintf(stderr, "server error %d: %s\n", intErrorCode, strError.c_str());
    }

    void WinsockError(std::string& strError) override
    {
        loop_.StopTimer(answerTimer_);
        if (signedOnAt_) {
            std::printf("connection lost: %s\n", strError.c_str());
            // A connection that lasted starts the waits afresh; one lost soon
            // after its sign-on keeps them growing, so that a server that
            // keeps dropping the bot is not asked too often.
            if (Clock::now() - *signedOnAt_ >= settings_.RetryMax)
                nextWait_ = settings_.Retry;
            signedOnAt_.reset();
        } else {
            std::printf("cannot sign on: %s\n", strError.c_str());
        }
        SignOnLater();
    }

private:
    // Signs on again after the current wait, and doubles the next one up to
    // the longest. With 5 s to 5 min the bot signs on at most seven times in
    // its first ten minutes, and then once in five: within the servers'
    // allowance of about ten sign-ons in a burst and one a minute after that.
    void SignOnLater()
    {
        std::printf("signing on again in %s\n", InSeconds(nextWait_).c_str());
        loop_.StartTimer(nextWait_, [this] { SignOn(); });
        nextWait_ = std::min(nextWait_ * 2, settings_.RetryMax);
    }

    void Exit(const std::string& why)
    {
        std::fprintf(stderr, "autoreply-bot: %s\n", why.c_str());
        loop_.StopTimer(answerTimer_);
        loop_.Quit(1);
    }

    platform::PollLoop& loop_;
    Settings settings_;
    milliseconds nextWait_;
    platform::PollLoop::TimerId answerTimer_ = 0;
    // When the current connection signed on; empty while not signed on.
    std::optional<Clock::time_point> signedOnAt_;
    std::optional<Clock::time_point> lastReply_;
    toc::ZemTOCSock sock_;
};

// Reads "--name=seconds" into time; false when arg is not that option.
bool ReadSeconds(std::string_view arg, std::string_view name, milliseconds& time)
{
    if (!arg.starts_with(name) || arg.size() <= name.size() || arg[name.size()] != '=')
        return false;
    const std::string value(arg.substr(name.size() + 1));
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !(seconds >= 0) || seconds > 1e6)
        return false;
    time = milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
    return true;
}

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--answer-wait=S] [--retry=S] [--retry-max=S] [--quiet=S]\n"
                 "       SERVER PORT SCREENNAME PASSWORD [REPLY]\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // One line at a time, also into a pipe or a log file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Settings settings;
    int at = 1;
    for (; at < argc && std::string_view(argv[at]).starts_with("--"); ++at) {
        const std::string_view arg = argv[at];
        if (!ReadSeconds(arg, "--answer-wait", settings.AnswerWait) && !ReadSeconds(arg, "--retry", settings.Retry) &&
            !ReadSeconds(arg, "--retry-max", settings.RetryMax) && !ReadSeconds(arg, "--quiet", settings.Quiet))
            return Usage(argv[0]);
    }
    if (argc - at < 4 || argc - at > 5)
        return Usage(argv[0]);
    char* end = nullptr;
    const long port = std::strtol(argv[at + 1], &end, 10);
    if (*end != '\0' || port < 1 || port > 65535)
        return Usage(argv[0]);
    settings.Server = argv[at];
    settings.Port = static_cast<std::int32_t>(port);
    settings.ScreenName = argv[at + 2];
    settings.Password = argv[at + 3];
    if (argc - at == 5)
        settings.Reply = argv[at + 4];
    settings.RetryMax = std::max(settings.RetryMax, settings.Retry);

    platform::PollLoop loop;
    Bot bot(loop, std::move(settings));
    bot.SignOn();
    return loop.Run();
}
