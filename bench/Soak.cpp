// The soak: the window on its Qt socket, off screen, against the TOC2 test
// server in a process of its own, through thousands of sign-on cycles with
// a million instant messages, connection losses, tray round trips, away
// toggles and sequence-number wraps. It samples the window's process as it
// goes, writes the samples as CSV and prints a table of figures against
// their goals.
//
// Usage: soak [--quick] [--csv FILE]
// Exits 0 when the run completed and descriptors and threads came back to
// their starting values after every sign-off; memory and the other figures
// are reported in the table, not in the exit status.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "LoopbackSignOn.h"
#include "SoakCycleTraffic.h"
#include "SoakLog.h"
#include "SoakLoop.h"
#include "SoakPlan.h"
#include "SoakReport.h"
#include "SoakSampling.h"
#include "SoakSeams.h"
#include "SoakServerProcess.h"
#include "SoakTime.h"
#include "ZemTOCSockTestPeer.h"
#include "app/frmEchowell.h"
#include <zemtocsock/QtTcpSocket.h>

namespace {

using namespace soak;

// Owns the window under test, its watched Qt socket, the log watch, the sampler and the traffic
// driver, all built once and reused across every cycle. Run drives the cycles, and each cycle goes
// through SignOn, traffic, End and CheckConnection in that order. The counts and figures they
// gather feed PrintTable and HardChecksPassed.
class Soak {
public:
    // Runs the loop's callback on every pump so the sampler records the cycle in progress while
    // the soak waits.
    Soak(const Plan& plan, ServerProcess& server, FILE* csv)
        : plan_(plan), server_(server), start_(Clock::now()), loop_([this] { sampler_->Running(cycle_); })
    {
        // The raw socket_ pointer is taken before ownership moves into the window, which keeps the
        // socket alive from then on. The sampler and traffic are emplaced last because they hold
        // references to the window, socket and log built just above.
        auto qt = std::make_unique<platform::QtTcpSocket>();
        auto watched = std::make_unique<WatchedSocket>(std::move(qt));
        socket_ = watched.get();
        window_ = std::make_unique<echowell::frmEchowell>(std::move(watched), shell_, dialogs_);
        window_->show();
        log_ = std::make_unique<LogWatch>(window_->txtIncomingIMs);
        sampler_.emplace(plan_, csv, start_, *window_, *socket_, *log_);
        traffic_.emplace(plan_, server_, loop_, *window_, shell_, *socket_, *log_, rule_);
    }

    bool Run();
    void PrintTable(double seconds) const
    {
        soak::PrintTable({plan_, cycle_, completed_, failure_, seconds, counts_, traffic_->Counts(),
                          sampler_->Figures(), *log_, rule_, *socket_, dialogs_});
    }
    // Gives the exit status: the run reached its end, and no sign-off found descriptors or threads
    // away from their starting values. Memory and the other figures do not count here.
    bool HardChecksPassed() const
    {
        return completed_ && sampler_->Figures().DescriptorMisses == 0 && sampler_->Figures().ThreadMisses == 0;
    }

private:
    bool SignOn(Ending ending);
    bool End(Ending ending);
    bool CheckConnection(long expectedFirst);

    const Plan plan_;
    ServerProcess& server_;
    Clock::time_point start_;
    SoakDialogs dialogs_;
    SoakNotifyArea shell_;
    WatchedSocket* socket_ = nullptr;
    std::unique_ptr<echowell::frmEchowell> window_;
    std::unique_ptr<LogWatch> log_;
    Loop loop_;
    LogRule rule_;
    std::optional<Sampler> sampler_;
    std::optional<CycleTraffic> traffic_;
    QString port_;

    int cycle_ = 0;
    bool completed_ = false;
    std::string failure_;
    CycleCounts counts_;
    // The socket's frame count when the current cycle began. Differences against it give the
    // frames sent on this connection alone.
    long framesAtSignOn_ = 0;
};

bool Soak::Run()
{
    port_ = QString::fromStdString(server_.Ask("port"));
    // The predicate never holds, so this pumps for the whole limit of 200 and lets the window
    // settle before the first sample.
    loop_.Pump([] { return false; }, 200);
    sampler_->Start(cycle_);

    for (cycle_ = 0; cycle_ < plan_.Cycles; ++cycle_) {
        const Ending ending = EndingOf(cycle_);
        // The first sequence number the server should see on the next connection. A counter past
        // 0xFFFF is expected to come back as 0; for example, 65536 gives 0.
        long expectedFirst = toc::ZemTOCSockTestPeer::Sequence(*window_->ZemTOCSock);
        if (expectedFirst > 0xFFFF)
            expectedFirst = 0;
        framesAtSignOn_ = socket_->Frames;
        if (!SignOn(ending))
            return false;
        // Only endings that sign on get traffic. The number of signed-on cycles so far is the
        // traffic's index for spreading messages over the plan.
        if (SignsOn(ending)) {
            if (!traffic_->Drive(counts_.SignedOn, failure_))
                return false;
            ++counts_.SignedOn;
        } else {
            ++counts_.Refused;
        }
        if (!End(ending) || !CheckConnection(expectedFirst))
            return false;
        // Compares what the rule expected the log to hold with what the log saw. A difference is
        // counted for the table but does not stop the run.
        if (rule_.Characters != log_->Characters || rule_.Expected.Value != log_->Seen.Value ||
            rule_.Clears != log_->Clears)
            ++counts_.LogMismatches;
        loop_.Turn();
        sampler_->SignOff(cycle_);
    }
    completed_ = true;
    return true;
}

bool Soak::SignOn(Ending ending)
{
    // Tells the server how to treat the coming login before the window connects.
    server_.Ask(ending == Ending::CloseAtLogin       ? "login close"
                : ending == Ending::HalfFrameAtLogin ? "login half"
                                                     : "login normal");
    testing_support::SignOnToLoopback(*window_, port_.toUShort(),
                                      ending == Ending::WrongPassword ? "not the password" : "password");
    // Refused endings are not waited on here; End waits for their outcome.
    if (SignsOn(ending)) {
        if (!loop_.Pump(
                [&] { return window_->blnSignedOn && window_->lblErrors->text() == QStringLiteral("Online."); })) {
            failure_ = "the window did not sign on";
            return false;
        }
    }
    return true;
}

bool Soak::End(Ending ending)
{
    // Whatever the window sent reaches the server before the cycle ends, as
    // it would on any connection that lives a little longer.
    if (SignsOn(ending) && !loop_.Pump([&] { return server_.Info().Frames >= socket_->Frames - framesAtSignOn_; })) {
        failure_ = "the server did not receive every frame";
        return false;
    }
    // Snapshot of the lost-connection dialog count, so the wait below can require a new one.
    const long boxes = dialogs_.LostBoxes;
    switch (ending) {
    case Ending::SignOff:
        window_->cmdSignOff->click();
        break;
    case Ending::ServerClose:
        server_.Ask("close");
        break;
    case Ending::CloseInFrame:
        server_.Ask("close-mid-frame");
        break;
    case Ending::Reset:
        server_.Ask("reset");
        break;
    // These endings were already set up by the login mode given to the server in SignOn.
    case Ending::CloseAtLogin:
    case Ending::HalfFrameAtLogin:
        break;
    // Waits for the refusal text and the dropped socket before signing off, so the window still
    // goes through its own sign-off path.
    case Ending::WrongPassword:
        if (!loop_.Pump([&] {
                return window_->lblErrors->text().endsWith(QStringLiteral("Error Code: 980")) &&
                       socket_->State() != platform::TcpSocket::StateConnected;
            })) {
            failure_ = "the wrong password was not refused";
            return false;
        }
        window_->cmdSignOff->click();
        break;
    }
    // Every ending except SignOff and WrongPassword loses the connection, and must raise one more
    // lost-connection dialog before the wait below can pass.
    const bool lost = ending != Ending::SignOff && ending != Ending::WrongPassword;
    if (lost)
        ++counts_.ExpectedLostBoxes;
    if (!loop_.Pump([&] {
            return (!lost || dialogs_.LostBoxes > boxes) && !window_->blnSignedOn && window_->cmdSignOn->isEnabled() &&
                   window_->lblErrors->text() == QStringLiteral("Offline.") &&
                   socket_->State() != platform::TcpSocket::StateConnected;
        })) {
        failure_ = "the window did not come back to Offline.";
        return false;
    }
    return true;
}

bool Soak::CheckConnection(long expectedFirst)
{
    ServerProcess::ConnectionInfo info;
    // Polls until the server reports the connection closed. Info keeps the last snapshot for the
    // counts below.
    if (!loop_.Pump([&] {
            info = server_.Info();
            return !info.Open;
        })) {
        failure_ = "the server did not see the connection end";
        return false;
    }
    // A connection with no frames has no first sequence number to check.
    if (info.Frames > 0 && info.First != expectedFirst)
        ++counts_.FirstSequenceMisses;
    // The difference counts in either direction, whether the window sent more frames than the
    // server got or fewer.
    counts_.LostFrames += std::abs(socket_->Frames - framesAtSignOn_ - info.Frames);
    counts_.WireFrames += info.Frames;
    counts_.WireBreaks += info.Breaks;
    counts_.WireWraps += info.Wraps;
    counts_.MostWrapsOnOneConnection = std::max(counts_.MostWrapsOnOneConnection, info.Wraps);
    counts_.AwayLines += info.Aways;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    std::string csvPath = "soak.csv";
    // Any unknown argument, or --csv without a file after it, prints the usage and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--quick")
            quick = true;
        else if (a == "--csv" && i + 1 < argc)
            csvPath = argv[++i];
        else {
            std::fprintf(stderr, "usage: soak [--quick] [--csv FILE]\n");
            return 2;
        }
    }
    const Plan plan = quick ? kQuickPlan : kFullPlan;

    // The server process starts before anything of Qt exists in this one.
    ServerProcess server;
    if (!server.Start(argc, argv)) {
        std::fprintf(stderr, "cannot start the server process\n");
        return 1;
    }
    // A platform chosen in the environment is kept; otherwise the window runs off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FILE* csv = std::fopen(csvPath.c_str(), "w");
    if (!csv) {
        std::fprintf(stderr, "cannot write %s\n", csvPath.c_str());
        return 1;
    }
    const Clock::time_point start = Clock::now();
    bool passed = false;
    {
        Soak soak(plan, server, csv);
        // Failure is recorded in the soak itself, so the table and the hard checks report it even
        // when Run stops early.
        soak.Run();
        std::fclose(csv);
        soak.PrintTable(Seconds(Clock::now() - start));
        passed = soak.HardChecksPassed();
    }
    // An abnormal or non-zero end of the server process fails the run even if the hard checks
    // passed.
    const int status = server.Stop();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("the server process ended badly (status %d)\n", status);
        passed = false;
    }
    return passed ? 0 : 1;
}
