// The window on its Qt socket against the TOC2 test server on loopback, in
// one Qt event loop: bursts of instant messages, and the time from one
// message to its reply beside a ping-pong of two plain sockets.
//
// Usage: app_bench --out FILE [--quick]. Writes the figures as JSON entries
// named figure_end_to_end... and figure_latency... for bench/report.py, and
// a summary of each measurement to stderr.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "FakeNotifyArea.h"
#include "LoopbackSignOn.h"
#include "Resident.h"
#include "StreamData.h"
#include "TocTestServer.h"
#include "app/frmEchowell.h"
#include <zemtocsock/QtTcpSocket.h>

using testing_support::TocTestServer;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLogLimit = 65535;
constexpr int kTenths = 10;
constexpr int kFillBuckets = 4;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

using bench::ResidentBytes;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long CountLines(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
}

// Lets the event loop run with nothing to wait for.
void Settle(int ms)
{
    TocTestServer::WaitFor([] { return false; }, ms);
}

QJsonObject Figure(const QString& name, const QString& label, double value, const QString& unit,
                   const QString& limitLabel, const QJsonValue& limit, const QJsonValue& ratio, const QString& goal,
                   const QJsonValue& ok)
{
    return QJsonObject{{"name", name},   {"run_type", "iteration"},
                       {"label", label}, {"value", value},
                       {"unit", unit},   {"limit_label", limitLabel},
                       {"limit", limit}, {"ratio", ratio},
                       {"goal", goal},   {"ok", ok}};
}

std::string ImLine(std::mt19937& random)
{
    static const char* const kSenders[] = {"Test Bob", "Some Body", "chatterbox99", "TestCarol"};
    return "IM_IN_ENC2:" + std::string(kSenders[random() % 4]) + ":F:F:T: O :F:L:en:" + bench::HtmlMessage(random);
}

// The window on its Qt socket, signed on to its own test server as Test
// Alice, and shown, as on a desktop.
struct Session {
    TocTestServer Server;
    testing_support::FakeNotifyArea Shell;
    testing_support::FakeDialogs Dialogs;
    std::unique_ptr<echowell::frmEchowell> Window;

    bool SignOn()
    {
        if (!Server.Listen())
            return false;
        Server.AddAccount({"Test Alice", "password", {}});
        Window = std::make_unique<echowell::frmEchowell>(std::make_unique<platform::QtTcpSocket>(), Shell, Dialogs);
        Window->show();
        testing_support::SignOnToLoopback(*Window, Server.Port());
        return TocTestServer::WaitFor([&] { return Window->lblErrors->text() == QStringLiteral("Online."); }) &&
               !Server.WaitForLine("toc_init_done").empty();
    }

    long Replies() const { return CountLines(Server.ReceivedLines(0), "toc_send_im "); }
};

// Passes the control's events on to the window. It notes the time at every
// tenth of a burst, and how long the window took over each message by how
// full its log was, and ends the burst's loop after its last message.
class BurstRelay final : public toc::ZemTOCSockEvents {
public:
    BurstRelay(echowell::frmEchowell& window, long total) : window_(window), total_(total) {}

    std::vector<Clock::time_point> Marks;
    std::array<double, kFillBuckets> FillTime{};
    std::array<long, kFillBuckets> FillCount{};
    long Messages = 0;
    QEventLoop* Done = nullptr;

    void Start()
    {
        Marks.clear();
        Messages = 0;
    }

    void InstantMessage(std::string& user, std::string& message, bool& automatic, std::string& userClass) override
    {
        const int fill = window_.txtIncomingIMs->document()->characterCount() - 1;
        const int bucket = std::min(kFillBuckets - 1, fill * kFillBuckets / kLogLimit);
        const Clock::time_point before = Clock::now();
        window_.InstantMessage(user, message, automatic, userClass);
        const Clock::time_point after = Clock::now();
        FillTime[static_cast<std::size_t>(bucket)] += Seconds(after - before);
        ++FillCount[static_cast<std::size_t>(bucket)];
        ++Messages;
        if (Messages % (total_ / kTenths) == 0)
            Marks.push_back(after);
        if (Messages == total_ && Done)
            Done->quit();
    }
    void LoggedOut(std::string_view user) override { window_.LoggedOut(user); }
    void Error(std::int16_t& code, std::string& text) override { window_.Error(code, text); }
    void TypingStatus(std::string& user, std::int16_t& status) override { window_.TypingStatus(user, status); }
    void WinsockError(std::string& text) override
    {
        window_.WinsockError(text);
        if (Done)
            Done->quit();
    }

private:
    echowell::frmEchowell& window_;
    long total_;
};

// Bursts of `total` instant messages from the server, built into one buffer
// and handed to its socket at once; the socket writes them in chunks as fast
// as loopback takes them. Each burst starts outside the quiet period.
void Bursts(Session& s, long total, int repeats, QJsonArray& out)
{
    std::mt19937 random(20261213);
    std::string burst;
    burst.reserve(static_cast<std::size_t>(total) * 170);
    std::uint16_t sequence = 0;
    for (long i = 0; i < total; ++i)
        burst += bench::FlapFrame(sequence++, ImLine(random));

    BurstRelay relay(*s.Window, total);
    QEventLoop done;
    relay.Done = &done;
    s.Window->ZemTOCSock->SetEvents(&relay);
    Settle(200);
    const long long before = ResidentBytes();
    const struct mallinfo2 heapBefore = mallinfo2();

    std::vector<double> rates;
    std::vector<std::vector<double>> tenths(kTenths);
    std::vector<long> replies;
    std::vector<long long> resident;
    bool complete = true;
    for (int r = 0; r < repeats; ++r) {
        s.Window->tmrRate_Timer();
        const long repliesBefore = s.Replies();
        relay.Start();
        s.Server.SendRaw(burst, 0);
        // The socket writes from the event loop: nothing has left yet.
        const Clock::time_point start = Clock::now();
        QTimer::singleShot(120000, &done, &QEventLoop::quit);
        done.exec();
        const Clock::time_point end = Clock::now();
        if (relay.Messages != total) {
            complete = false;
            break;
        }
        rates.push_back(static_cast<double>(total) / Seconds(end - start));
        Clock::time_point from = start;
        for (std::size_t t = 0; t < relay.Marks.size(); ++t) {
            tenths[t].push_back(Seconds(relay.Marks[t] - from) / static_cast<double>(total / kTenths));
            from = relay.Marks[t];
        }
        // The reply went out with the first message; it has long arrived.
        TocTestServer::WaitFor([&] { return s.Replies() > repliesBefore; }, 2000);
        replies.push_back(s.Replies() - repliesBefore);
        resident.push_back(ResidentBytes());
    }
    Settle(200);
    const long long after = ResidentBytes();
    const struct mallinfo2 heapAfter = mallinfo2();
    s.Window->ZemTOCSock->SetEvents(s.Window.get());

    std::vector<double> tenth;
    for (const auto& t : tenths)
        tenth.push_back(Median(t));
    const double slowest = *std::max_element(tenth.begin(), tenth.end());
    const double fastest = *std::min_element(tenth.begin(), tenth.end());
    const double emptiest = relay.FillTime[0] / static_cast<double>(std::max(1L, relay.FillCount[0]));
    const double fullest =
        relay.FillTime[kFillBuckets - 1] / static_cast<double>(std::max(1L, relay.FillCount[kFillBuckets - 1]));
    const double rate = Median(rates);
    const double growth = static_cast<double>(after - before);
    long totalReplies = 0;
    bool onePerBurst = complete;
    for (const long n : replies) {
        totalReplies += n;
        onePerBurst = onePerBurst && n == 1;
    }

    std::fprintf(stderr, "end to end: %d bursts of %ld messages, %.0f msg/s (median); tenths (us/message):", repeats,
                 total, rate);
    for (const double t : tenth)
        std::fprintf(stderr, " %.2f", t * 1e6);
    std::fprintf(stderr, "\n  window's cost by log fill (us/message):");
    for (int b = 0; b < kFillBuckets; ++b)
        std::fprintf(stderr, " %.2f",
                     relay.FillTime[static_cast<std::size_t>(b)] /
                         static_cast<double>(std::max(1L, relay.FillCount[static_cast<std::size_t>(b)])) * 1e6);
    std::fprintf(
        stderr, "\n  resident %lld -> %lld bytes; heap in use %zu -> %zu, large blocks %zu -> %zu bytes (%zu -> %zu)\n",
        before, after, heapBefore.uordblks, heapAfter.uordblks, heapBefore.hblkhd, heapAfter.hblkhd, heapBefore.hblks,
        heapAfter.hblks);
    std::fprintf(stderr, "  resident after each burst:");
    for (const long long r : resident)
        std::fprintf(stderr, " %+.2f MB", static_cast<double>(r - before) / (1024 * 1024));
    std::fprintf(stderr, "\n");
    if (!complete)
        std::fprintf(stderr, "  a burst did not arrive whole\n");

    const QString bursts = QString::number(repeats) + " bursts of " + QString::number(total) + " IMs";
    out.append(Figure("figure_end_to_end_1_rate", "end to end, " + bursts + ", median", rate, "msg/s", "", {}, {},
                      ">= 50,000 msg/s", complete && rate >= 50000));
    out.append(Figure("figure_end_to_end_2_tenths", "end to end, cost per message, slowest tenth", slowest, "s",
                      "fastest tenth", fastest, slowest / fastest, "<= 1.5 x fastest", slowest / fastest <= 1.5));
    out.append(Figure("figure_end_to_end_3_fill", "window's cost per message, log 3/4 to full", fullest, "s",
                      "log under 1/4 full", emptiest, fullest / emptiest, "<= 1.5 x", fullest / emptiest <= 1.5));
    out.append(Figure("figure_end_to_end_4_memory", "end to end, resident memory growth", growth, "bytes", "", {}, {},
                      "< 2 MB", growth < 2.0 * 1024 * 1024));
    out.append(Figure("figure_end_to_end_4_memory_large", "  of which in blocks of 128 KiB or more",
                      static_cast<double>(heapAfter.hblkhd) - static_cast<double>(heapBefore.hblkhd), "bytes", "", {},
                      {}, "", {}));
    out.append(Figure("figure_end_to_end_5_replies",
                      "end to end, replies sent in " + QString::number(repeats) + " bursts",
                      static_cast<double>(totalReplies), "", "", {}, {}, "exactly 1 per burst", onePerBurst));
}

// Two plain sockets on loopback in the same event loop: the accepted one
// writes a message, the connecting one (without delay, as the window's) answers.
class PingPong {
public:
    PingPong(std::string ping, std::string pong) : ping_(std::move(ping)), pong_(std::move(pong))
    {
        listener_.listen(QHostAddress::LocalHost, 0);
        client_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        client_.connectToHost(QHostAddress::LocalHost, listener_.serverPort());
        TocTestServer::WaitFor(
            [&] { return client_.state() == QAbstractSocket::ConnectedState && listener_.hasPendingConnections(); });
        server_.reset(listener_.nextPendingConnection());
        QObject::connect(&client_, &QTcpSocket::readyRead, &client_, [this] {
            clientHas_ += client_.readAll().size();
            if (clientHas_ >= static_cast<qint64>(ping_.size())) {
                clientHas_ -= static_cast<qint64>(ping_.size());
                client_.write(pong_.data(), static_cast<qint64>(pong_.size()));
            }
        });
        QObject::connect(server_.get(), &QTcpSocket::readyRead, server_.get(), [this] {
            serverHas_ += server_->readAll().size();
            if (serverHas_ >= static_cast<qint64>(pong_.size())) {
                serverHas_ -= static_cast<qint64>(pong_.size());
                answered_ = Clock::now();
                loop_.quit();
            }
        });
    }

    bool Connected() const { return server_ != nullptr; }

    double RoundTrip()
    {
        server_->write(ping_.data(), static_cast<qint64>(ping_.size()));
        const Clock::time_point sent = Clock::now();
        QTimer::singleShot(5000, &loop_, &QEventLoop::quit);
        loop_.exec();
        return Seconds(answered_ - sent);
    }

private:
    std::string ping_;
    std::string pong_;
    QTcpServer listener_;
    QTcpSocket client_;
    std::unique_ptr<QTcpSocket> server_;
    QEventLoop loop_;
    qint64 clientHas_ = 0;
    qint64 serverHas_ = 0;
    Clock::time_point answered_;
};

// From the server handing one instant message to its socket to it reading the
// reply, the quiet period ended before each; in rounds that alternate with
// the ping-pong, so both see the same load on the machine.
void Latency(Session& s, int samples, QJsonArray& out)
{
    std::mt19937 random(20261214);
    const std::string line = ImLine(random);
    const std::string reply = "toc_send_im \"testbob\" \"" + s.Window->txtAuto->toPlainText().toStdString() + "\"";
    PingPong pingPong(bench::FlapFrame(0, line), bench::FlapFrame(0, reply + '\0'));
    if (!pingPong.Connected())
        return;

    QEventLoop loop;
    Clock::time_point replied;
    s.Server.LineHook = [&](int, const std::string& l) {
        if (!l.starts_with("toc_send_im "))
            return false;
        replied = Clock::now();
        loop.quit();
        return true;
    };
    std::vector<double> replies;
    std::vector<double> pings;
    constexpr int kRound = 50;
    while (static_cast<int>(replies.size()) < samples) {
        for (int i = 0; i < kRound; ++i) {
            s.Window->tmrRate_Timer();
            s.Server.SendLine(line, 0);
            const Clock::time_point sent = Clock::now();
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            replies.push_back(Seconds(replied - sent));
        }
        for (int i = 0; i < kRound; ++i)
            pings.push_back(pingPong.RoundTrip());
    }
    s.Server.LineHook = nullptr;

    const double median = Median(replies);
    const double limit = Median(pings);
    std::fprintf(stderr, "latency: reply %.1f us, ping-pong %.1f us (medians of %zu)\n", median * 1e6, limit * 1e6,
                 replies.size());
    out.append(Figure("figure_latency_reply", "reply latency, median of " + QString::number(replies.size()), median,
                      "s", "socket ping-pong", limit, median / limit, "<= 2 x ping-pong", median / limit <= 2));
}

} // namespace

int main(int argc, char** argv)
{
    // The test server shares this process: its copies of a whole burst must
    // go back to the system once freed, or they would count as the window's
    // growth. A fixed threshold keeps blocks this large out of the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    bool quick = false;
    QString outPath;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--quick"))
            quick = true;
        else if (args[i] == QStringLiteral("--out") && i + 1 < args.size())
            outPath = args[++i];
    }
    if (outPath.isEmpty()) {
        std::fprintf(stderr, "usage: app_bench --out FILE [--quick]\n");
        return 2;
    }

    QJsonArray figures;
    {
        Session burst;
        if (!burst.SignOn()) {
            std::fprintf(stderr, "the window did not sign on to the test server\n");
            return 1;
        }
        Bursts(burst, quick ? 10000 : 100000, quick ? 2 : 5, figures);
    }
    {
        Session latency;
        if (!latency.SignOn()) {
            std::fprintf(stderr, "the window did not sign on to the test server\n");
            return 1;
        }
        Latency(latency, quick ? 100 : 1000, figures);
    }

    QFile file(outPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(QJsonDocument(QJsonObject{{"benchmarks", figures}}).toJson());
    return 0;
}
