// autoreply-bot: a console auto-responder built on the installed ZemTOCSock
// library. It signs on to a TOC2 server and answers every incoming instant
// message with one text, at most once every ten seconds.
//
//   autoreply-bot SERVER PORT SCREENNAME PASSWORD [REPLY]
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <zemtocsock/QtTcpSocket.h>
#include <zemtocsock/ZemTOCSock.h>

namespace {

class Bot final : public toc::ZemTOCSockEvents {
public:
    explicit Bot(std::string reply) : reply_(std::move(reply)) { sock_.SetEvents(this); }

    void SignOn(const std::string& server, int port, const std::string& name, const std::string& password)
    {
        std::printf("signing on to %s:%d as %s\n", server.c_str(), port, name.c_str());
        sock_.Login(name, password, server, port);
    }

    void LoggedIn(std::string_view name, toc::StringList&, toc::StringList&, toc::StringList&, toc::StringList&,
                  std::string_view, std::int16_t) override
    {
        std::printf("signed on as %.*s\n", static_cast<int>(name.size()), name.data());
        std::fflush(stdout);
    }

    void InstantMessage(std::string& from, std::string& message, bool&, std::string&) override
    {
        std::printf("%s: %s\n", from.c_str(), sock_.RemoveHtml(message).c_str());
        const auto now = std::chrono::steady_clock::now();
        if (lastReply_ && now - *lastReply_ < std::chrono::seconds(10)) {
            std::fflush(stdout);
            return;
        }
        try {
            sock_.SendIM(from, reply_, true);
            lastReply_ = now;
            std::printf("answered %s\n", from.c_str());
        } catch (const toc::CommandTooLong& tooLong) {
            std::printf("reply to %s not sent: %zu bytes too long for the server\n", from.c_str(), tooLong.Excess());
        }
        std::fflush(stdout);
    }

    void Error(std::int16_t& code, std::string& text) override
    {
        std::fprintf(stderr, "server error %d: %s\n", code, text.c_str());
    }

    void WinsockError(std::string& text) override { Stop("connection: " + text); }
    void LoggedOut(std::string_view) override { Stop("signed off"); }

private:
    void Stop(const std::string& why)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        QCoreApplication::exit(1);
    }

    std::string reply_;
    std::optional<std::chrono::steady_clock::time_point> lastReply_;
    toc::ZemTOCSock sock_{std::make_unique<platform::QtTcpSocket>()};
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr, "usage: %s SERVER PORT SCREENNAME PASSWORD [REPLY]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[2]);
    Bot bot(argc == 6 ? argv[5] : "I am away right now; this is an automatic answer.");
    bot.SignOn(argv[1], port, argv[3], argv[4]);
    return QCoreApplication::exec();
}
