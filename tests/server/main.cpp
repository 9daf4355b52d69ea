// toc-test-server: the TOC2 test server on 127.0.0.1, with the accounts
// "Test Alice" and "Test Bob" (password "password"). It prints everything it
// receives and sends, greets each client that signs on with an instant
// message from Test Bob a moment later, followed by the lines given with
// --then-send, and stops by itself after the given number of seconds
// (default 600), or runs until it is stopped when that number is 0. Port 0
// picks a free port; the first line printed names it.
//
//   toc-test-server [--port N] [--im-after-ms N] [--seconds N] [--then-send LINE]...
#include <QCoreApplication>
#include <QTimer>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "TocTestServer.h"

namespace {

constexpr const char* kGreetingIm = "IM_IN_ENC2:Test Bob:F:F:T: U :F:L:en:<b>Hello</b> from the test server";

struct Options {
    long Port = 5190;
    long ImAfterMs = 1500;
    long Seconds = 600;
    // TOC2 lines sent after the greeting, such as "ERROR:903".
    std::vector<std::string> ThenSend;
};

bool ReadNumber(std::string_view text, long low, long high, long& value)
{
    long parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = false;
        if (name == "--port" && hasValue)
            ok = ReadNumber(argv[++i], 0, 65535, options.Port);
        else if (name == "--im-after-ms" && hasValue)
            ok = ReadNumber(argv[++i], 0, 24L * 3600 * 1000, options.ImAfterMs);
        else if (name == "--seconds" && hasValue)
            ok = ReadNumber(argv[++i], 0, 24L * 3600, options.Seconds);
        else if (name == "--then-send" && hasValue) {
            options.ThenSend.emplace_back(argv[++i]);
            ok = true;
        }
        if (!ok)
            return false;
    }
    return true;
}

void Print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--port N] [--im-after-ms N] [--seconds N] [--then-send LINE]...\n", argv[0]);
        return 2;
    }

    testing_support::TocTestServer server;
    server.AddAccount({"Test Alice", "password", {"g:Buddies\nb:testbob\n", "done:\n"}});
    server.AddAccount({"Test Bob", "password", {"g:Buddies\nb:testalice\ndone:\n"}});
    server.Trace = Print;
    server.SignedOnHook = [&](int connection) {
        QTimer::singleShot(static_cast<int>(options.ImAfterMs), &server, [&server, &options, connection] {
            server.SendLine(kGreetingIm, connection);
            for (const std::string& line : options.ThenSend)
                server.SendLine(line, connection);
        });
    };
    if (!server.Listen(static_cast<quint16>(options.Port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%ld\n", options.Port);
        return 1;
    }
    const std::string until = options.Seconds == 0 ? "until stopped" : "for " + std::to_string(options.Seconds) + " s";
    Print("listening on 127.0.0.1:" + std::to_string(server.Port()) + " " + until +
          "; accounts \"Test Alice\" and \"Test Bob\", password \"password\"");
    if (options.Seconds > 0) {
        QTimer::singleShot(static_cast<int>(options.Seconds * 1000), &app, [] {
            Print("time is up, stopping");
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
