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
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <dirent.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Flap.h"
#include "LoopbackSignOn.h"
#include "Resident.h"
#include "SoakServer.h"
#include "SoakTraffic.h"
#include "ZemTOCSockTestPeer.h"
#include "app/frmEchowell.h"
#include <zemtocsock/QtTcpSocket.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLogLimit = 65535;
constexpr double kQuietPeriodSeconds = 10.0;
constexpr long long kHeapBand = 64 * 1024;
constexpr long long kResidentGrowthGoal = 1024 * 1024;
constexpr const char* kLost = "Connection has been lost.";
constexpr int kWaitMs = 60000;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

long long Median(std::vector<long long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---------------------------------------------------------------- the process

using bench::ResidentBytes;

long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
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
    return count - 1;  // the directory's own
}

struct ThreadCount {
    int All = 0;
    // Qt's raster painting helpers: a pool the paint engine starts for large
    // fills, at most one per core, which retires its idle threads and starts
    // them again when needed. Each has one descriptor of its own, the
    // wake-up descriptor of its event dispatcher.
    int PaintHelpers = 0;
};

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
        count.PaintHelpers += name == "Thread (pooled)" ? 1 : 0;
    }
    closedir(dir);
    return count;
}

// ------------------------------------------------------ what the window meets

// Message boxes answer at once; the away message is always the same.
class SoakDialogs final : public platform::Dialogs {
public:
    long LostBoxes = 0;
    long OtherBoxes = 0;

    platform::MessageAnswer MessageBox(const std::string& text, platform::MessageIcon, platform::MessageButtons,
                                       const std::string&) override
    {
        (text == kLost ? LostBoxes : OtherBoxes) += 1;
        return platform::MessageAnswer::Ok;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override
    {
        return "Out for a walk &amp; back soon";
    }
};

// A notification area that shows one icon and remembers nothing else.
class SoakNotifyArea final : public platform::NotifyArea {
public:
    std::optional<platform::NotifyIcon> Shown;

    bool Add(const platform::NotifyIcon& icon) override
    {
        if (Shown)
            return false;
        Shown = icon;
        return true;
    }
    bool Delete(std::uint32_t id) override
    {
        if (!Shown || Shown->Id != id)
            return false;
        Shown.reset();
        return true;
    }
    void DoubleClick()
    {
        if (Shown && Shown->Listener)
            Shown->Listener->NotifyArea_Callback(Shown->CallbackMessage, platform::kLeftButtonDoubleClick);
    }
};

// The window's Qt socket, watched on its way out: the sequence numbers of
// the control's frames, and when each reply leaves.
class WatchedSocket final : public platform::TcpSocket {
public:
    explicit WatchedSocket(std::unique_ptr<platform::QtTcpSocket> socket) : socket_(std::move(socket)) {}

    platform::QtTcpSocket& Inner() { return *socket_; }

    long Frames = 0;
    long SequenceBreaks = 0;
    long Wraps = 0;
    long Replies = 0;
    double ShortestReplyGap = 1e9;

    void SetListener(platform::SocketListener* listener) override { socket_->SetListener(listener); }
    void Close() override { socket_->Close(); }
    void Connect(const std::string& host, std::int32_t port) override { socket_->Connect(host, port); }
    void GetData(std::string& data) override { socket_->GetData(data); }
    void AppendData(std::string& data) override { socket_->AppendData(data); }
    int State() const override { return socket_->State(); }
    void SendData(const std::string& data) override
    {
        testing_support::ParsedFrame frame;
        std::size_t size = 0;
        if (testing_support::ReadFrame(data, frame, size) == testing_support::FrameRead::Complete) {
            const int sequence = static_cast<int>(frame.Sequence);
            if (last_ >= 0 && sequence != ((last_ + 1) & 0xFFFF))
                ++SequenceBreaks;
            if (last_ == 0xFFFF && sequence == 0)
                ++Wraps;
            last_ = sequence;
            ++Frames;
            if (frame.Channel == 2 && frame.Payload.starts_with("toc_send_im ")) {
                const Clock::time_point now = Clock::now();
                if (Replies > 0)
                    ShortestReplyGap = std::min(ShortestReplyGap, Seconds(now - lastReply_));
                lastReply_ = now;
                ++Replies;
            }
        }
        socket_->SendData(data);
    }

private:
    std::unique_ptr<platform::QtTcpSocket> socket_;
    int last_ = -1;
    Clock::time_point lastReply_;
};

// ------------------------------------------------------------------- the log

// FNV-1a over UTF-16 code units.
struct Hash {
    std::uint64_t Value = 0xCBF29CE484222325ull;
    void Add(char16_t unit)
    {
        Value ^= unit;
        Value *= 0x100000001B3ull;
    }
    void Add(const QString& text)
    {
        for (const QChar c : text)
            Add(c.unicode());
    }
};

// A clear of the log enters the hash as this code unit, which no text holds.
constexpr char16_t kClearMark = 0xFFFF;

// What the log shows, as it changes: every text added and every clear, in
// order, folded into a count and a hash.
class LogWatch {
public:
    explicit LogWatch(QPlainTextEdit* log) : document_(log->document())
    {
        QObject::connect(document_, &QTextDocument::contentsChange, log, [this](int, int, int) { Changed(); });
    }

    long long Characters = 0;
    long Inserts = 0;
    long Clears = 0;
    Hash Seen;

private:
    void Changed()
    {
        const int now = document_->characterCount() - 1;
        if (now < known_) {
            ++Clears;
            Seen.Add(kClearMark);
            known_ = 0;
        }
        if (now > known_) {
            QTextCursor cursor(document_);
            cursor.setPosition(known_);
            cursor.setPosition(now, QTextCursor::KeepAnchor);
            const QString added = cursor.selectedText();
            Seen.Add(added);
            Characters += added.size();
            ++Inserts;
            known_ = now;
        }
    }

    QTextDocument* document_;
    int known_ = 0;
};

// The log's rule, followed independently: each message adds "sender: text"
// and a line break, counted as the log's entries hold them; a log that has
// reached its limit is emptied before the next entry; each line break shows
// as one new line (a paragraph separator in the document's text).
class LogRule {
public:
    long long Characters = 0;
    long Entries = 0;
    long Clears = 0;
    qsizetype Count = 0;  // the log's own count since its last clear
    Hash Expected;

    void Add(const soak::Event& im)
    {
        const QString entry = QString::fromUtf8(im.Sender + ": " + im.Logged + "\r\n");
        if (Count >= kLogLimit) {
            Expected.Add(kClearMark);
            ++Clears;
            Count = 0;
        }
        Count += entry.size();
        QString shown = entry;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        shown.replace(u'\r', u'\n');
        shown.replace(u'\n', QChar::ParagraphSeparator);
        Expected.Add(shown);
        Characters += shown.size();
        ++Entries;
    }
};

// -------------------------------------------------------------- the server

class ServerProcess {
public:
    bool Start(int argc, char** argv)
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return false;
        pid_ = fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            close(fds[0]);
            std::_Exit(RunSoakServer(fds[1], argc, argv));
        }
        close(fds[1]);
        fd_ = fds[0];
        return true;
    }

    std::string Ask(const std::string& command)
    {
        const std::string line = command + "\n";
        if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return {};
        std::string answer;
        char c = 0;
        while (read(fd_, &c, 1) == 1 && c != '\n')
            answer += c;
        return answer;
    }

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
    ConnectionInfo Info()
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

    int Stop()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        int status = 0;
        if (pid_ > 0)
            waitpid(pid_, &status, 0);
        return status;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

// ---------------------------------------------------------------- the plan

struct Plan {
    int Cycles;
    long Messages;
    int TrayTrips;
    int AwayToggles;
    long Keepalives;
    long SampleEvery;
};

// How a sign-on cycle ends.
enum class Ending {
    SignOff,          // the user presses Sign off
    ServerClose,      // the server closes after sign-on
    CloseInFrame,     // ... in the middle of a frame
    Reset,            // ... with a reset
    CloseAtLogin,     // the server closes during sign-on, without ERROR
    HalfFrameAtLogin, // ... inside a frame
    WrongPassword,    // ERROR, the server closes, the user presses Sign off
};

Ending EndingOf(int cycle)
{
    static constexpr Ending kRotation[] = {Ending::SignOff,      Ending::ServerClose,      Ending::SignOff,
                                           Ending::CloseInFrame, Ending::CloseAtLogin,     Ending::Reset,
                                           Ending::SignOff,      Ending::HalfFrameAtLogin, Ending::WrongPassword,
                                           Ending::ServerClose};
    return kRotation[cycle % std::size(kRotation)];
}

bool SignsOn(Ending e)
{
    return e == Ending::SignOff || e == Ending::ServerClose || e == Ending::CloseInFrame || e == Ending::Reset;
}

// ---------------------------------------------------------------- the soak

struct Sample {
    double Time = 0;
    long long Resident = 0;
    long long Heap = 0;
    int Descriptors = 0;
    int ThreadCount = 0;
    int PaintHelpers = 0;
    int WindowObjects = 0;
    int SocketObjects = 0;
    std::size_t Buffers = 0;
};

class Soak {
public:
    Soak(const Plan& plan, ServerProcess& server, FILE* csv)
        : plan_(plan), server_(server), csv_(csv), start_(Clock::now())
    {
        auto qt = std::make_unique<platform::QtTcpSocket>();
        auto watched = std::make_unique<WatchedSocket>(std::move(qt));
        socket_ = watched.get();
        window_ = std::make_unique<echowell::frmEchowell>(std::move(watched), shell_, dialogs_);
        window_->show();
        log_ = std::make_unique<LogWatch>(window_->txtIncomingIMs);
        waker_.setInterval(20);
        waker_.start();
        std::fprintf(csv_, "seconds,cycle,messages,kind,resident_kb,heap_kb,descriptors,threads,window_qobjects,"
                           "socket_qobjects,control_buffers_bytes,paint_helper_threads\n");
    }

    bool Run();
    void PrintTable(double seconds) const;
    bool HardChecksPassed() const { return completed_ && descriptorMisses_ == 0 && threadMisses_ == 0; }

private:
    // Runs the event loop until the condition holds; false when time is up.
    bool Pump(const std::function<bool()>& done, int timeoutMs = kWaitMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            MaybeSample();
        }
        return true;
    }
    // Lets the event loop take what is already there.
    void Turn()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Sample Take() const
    {
        Sample s;
        s.Time = Seconds(Clock::now() - start_);
        s.Resident = ResidentBytes();
        s.Heap = HeapInUse();
        s.Descriptors = OpenDescriptors();
        const ThreadCount threads = Threads();
        s.ThreadCount = threads.All;
        s.PaintHelpers = threads.PaintHelpers;
        s.WindowObjects = static_cast<int>(window_->findChildren<QObject*>().size());
        s.SocketObjects = static_cast<int>(socket_->Inner().findChildren<QObject*>().size());
        const toc::ZemTOCSock& c = *window_->ZemTOCSock;
        s.Buffers = toc::ZemTOCSockTestPeer::ReceiveBuffer(c).capacity() +
                    toc::ZemTOCSockTestPeer::PendingConfig(c).capacity() +
                    toc::ZemTOCSockTestPeer::Incoming(c).capacity() + toc::ZemTOCSockTestPeer::Arrival(c).capacity();
        return s;
    }
    void Write(const Sample& s, const char* kind) const
    {
        std::fprintf(csv_, "%.3f,%d,%ld,%s,%lld,%lld,%d,%d,%d,%d,%zu,%d\n", s.Time, cycle_, log_->Inserts, kind,
                     s.Resident / 1024, s.Heap / 1024, s.Descriptors, s.ThreadCount, s.WindowObjects,
                     s.SocketObjects, s.Buffers, s.PaintHelpers);
    }
    void MaybeSample()
    {
        if (log_->Inserts < nextSample_)
            return;
        nextSample_ = log_->Inserts + plan_.SampleEvery;
        const Sample s = Take();
        peakResident_ = std::max(peakResident_, s.Resident);
        Write(s, "running");
    }

    void SignOffSample();
    bool SignOn(Ending ending);
    bool Traffic(int signedCycle);
    bool SendEvents(long ims, bool toWrap);
    bool End(Ending ending);
    bool CheckConnection(long expectedFirst);

    const Plan plan_;
    ServerProcess& server_;
    FILE* csv_;
    Clock::time_point start_;
    SoakDialogs dialogs_;
    SoakNotifyArea shell_;
    WatchedSocket* socket_ = nullptr;
    std::unique_ptr<echowell::frmEchowell> window_;
    std::unique_ptr<LogWatch> log_;
    QTimer waker_;
    LogRule rule_;
    QString port_;

    int cycle_ = 0;
    std::uint64_t nextEvent_ = 0;
    long nextSample_ = 0;
    bool completed_ = false;
    std::string failure_;

    // What the run did.
    int plannedSignedCycles_ = 0;
    int signedOnCycles_ = 0;
    int failedSignOns_ = 0;
    long expectedLostBoxes_ = 0;
    int trayTrips_ = 0;
    int trayMisses_ = 0;
    int awayToggles_ = 0;
    int awayMisses_ = 0;
    long awayLines_ = 0;
    long otherEvents_ = 0;
    long keepalivesAnswered_ = 0;
    long wireFrames_ = 0;
    long wireBreaks_ = 0;
    long wireWraps_ = 0;
    long mostWrapsOnOneConnection_ = 0;
    long firstSequenceMisses_ = 0;
    long framesAtSignOn_ = 0;
    long lostFrames_ = 0;
    long logMismatches_ = 0;

    // What the samples showed.
    std::optional<Sample> start0_;
    std::optional<Sample> firstSignOff_;
    std::optional<Sample> warm_;
    Sample last_;
    long long peakResident_ = 0;
    long long heapLow_ = 0;
    long long heapHigh_ = 0;
    int warmup_ = 1;
    std::vector<long long> earlyResident_;
    std::vector<long long> lateResident_;
    int mostPaintHelpers_ = 0;
    int descriptorMisses_ = 0;
    int threadMisses_ = 0;
    int objectMisses_ = 0;
    int worstDescriptors_ = 0;
    int worstThreads_ = 0;
    int worstObjects_ = 0;
    std::size_t mostBuffersAtSignOff_ = 0;
};

bool Soak::Run()
{
    port_ = QString::fromStdString(server_.Ask("port"));
    Pump([] { return false; }, 200);
    start0_ = Take();
    Write(*start0_, "start");
    const int warmup = std::max(1, plan_.Cycles / 20);
    warmup_ = warmup;
    earlyResident_.reserve(static_cast<std::size_t>(warmup));
    lateResident_.reserve(static_cast<std::size_t>(warmup));
    for (int c = 0; c < plan_.Cycles; ++c)
        plannedSignedCycles_ += SignsOn(EndingOf(c)) ? 1 : 0;

    for (cycle_ = 0; cycle_ < plan_.Cycles; ++cycle_) {
        const Ending ending = EndingOf(cycle_);
        long expectedFirst = toc::ZemTOCSockTestPeer::Sequence(*window_->ZemTOCSock);
        if (expectedFirst > 0xFFFF)
            expectedFirst = 0;
        framesAtSignOn_ = socket_->Frames;
        if (!SignOn(ending))
            return false;
        if (SignsOn(ending)) {
            if (!Traffic(signedOnCycles_))
                return false;
            ++signedOnCycles_;
        } else {
            ++failedSignOns_;
        }
        if (!End(ending) || !CheckConnection(expectedFirst))
            return false;
        if (rule_.Characters != log_->Characters || rule_.Expected.Value != log_->Seen.Value ||
            rule_.Clears != log_->Clears)
            ++logMismatches_;
        SignOffSample();
        if (cycle_ == warmup - 1)
            warm_ = last_;
    }
    completed_ = true;
    return true;
}

bool Soak::SignOn(Ending ending)
{
    server_.Ask(ending == Ending::CloseAtLogin       ? "login close"
                : ending == Ending::HalfFrameAtLogin ? "login half"
                                                     : "login normal");
    testing_support::SignOnToLoopback(*window_, port_.toUShort(),
                                      ending == Ending::WrongPassword ? "not the password" : "password");
    if (SignsOn(ending)) {
        if (!Pump([&] { return window_->blnSignedOn && window_->lblErrors->text() == QStringLiteral("Online."); })) {
            failure_ = "the window did not sign on";
            return false;
        }
    }
    return true;
}

// Sends server events up to the given number of instant messages; with
// toWrap, goes on until the log is full enough that the next message empties it.
bool Soak::SendEvents(long ims, bool toWrap)
{
    const std::uint64_t from = nextEvent_;
    long sent = 0;
    while (toWrap ? rule_.Count < kLogLimit : sent < ims) {
        const soak::Event e = soak::MakeEvent(nextEvent_++);
        if (e.Im) {
            rule_.Add(e);
            ++sent;
        } else {
            ++otherEvents_;
        }
    }
    if (nextEvent_ > from)
        return server_.Ask("events " + std::to_string(from) + " " + std::to_string(nextEvent_)) == "ok";
    return true;
}

bool Soak::Traffic(int signedCycle)
{
    const int signedLeft = std::max(1, plannedSignedCycles_ - signedCycle);
    const long imsLeft = std::max(0L, plan_.Messages - rule_.Entries);
    const long ims = imsLeft / signedLeft;
    const auto due = [&](int total) {
        return static_cast<long>(signedCycle + 1) * total / plannedSignedCycles_ >
               static_cast<long>(signedCycle) * total / plannedSignedCycles_;
    };
    const bool tray = due(plan_.TrayTrips);
    const bool away = due(plan_.AwayToggles);

    // Messages in four parts, the tray and away actions between them while
    // the messages are still arriving.
    constexpr int kParts = 4;
    for (int part = 0; part < kParts; ++part) {
        if (!SendEvents(ims / kParts + (part < ims % kParts ? 1 : 0), false))
            return false;
        Turn();
        if (tray && part == 0) {
            window_->setWindowState(Qt::WindowMinimized);
            if (window_->isVisible() || !shell_.Shown)
                ++trayMisses_;
        }
        if (tray && part == 2) {
            shell_.DoubleClick();
            if (!window_->isVisible() || shell_.Shown)
                ++trayMisses_;
            ++trayTrips_;
        }
        if (away && (part == 1 || part == 3)) {
            const QString before = window_->cmdAway->text();
            window_->cmdAway->click();
            if (window_->cmdAway->text() == before)
                ++awayMisses_;
            if (part == 3)
                ++awayToggles_;
        }
    }
    // The log fills up, the closing message empties it and stays alone in it.
    if (!SendEvents(0, true) || server_.Ask("closing") != "ok")
        return false;
    rule_.Add(soak::ClosingIm());
    if (!Pump([&] { return log_->Characters >= rule_.Characters && log_->Clears >= rule_.Clears; })) {
        failure_ = "the log did not receive every message";
        return false;
    }

    // One connection carries enough frames for the sequence numbers to wrap.
    if (signedCycle == plannedSignedCycles_ / 2 && plan_.Keepalives > 0) {
        const long before = socket_->Frames;
        if (server_.Ask("keepalive " + std::to_string(plan_.Keepalives)) != "ok")
            return false;
        const long atServer = server_.Info().Frames;
        if (!Pump([&] { return socket_->Frames - before >= plan_.Keepalives; }) ||
            !Pump([&] { return server_.Info().Frames - atServer >= plan_.Keepalives; })) {
            failure_ = "the keepalives were not answered";
            return false;
        }
        keepalivesAnswered_ += socket_->Frames - before;
    }
    return true;
}

bool Soak::End(Ending ending)
{
    // Whatever the window sent reaches the server before the cycle ends, as
    // it would on any connection that lives a little longer.
    if (SignsOn(ending) && !Pump([&] { return server_.Info().Frames >= socket_->Frames - framesAtSignOn_; })) {
        failure_ = "the server did not receive every frame";
        return false;
    }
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
    case Ending::CloseAtLogin:
    case Ending::HalfFrameAtLogin:
        break;
    case Ending::WrongPassword:
        if (!Pump([&] {
                return window_->lblErrors->text().endsWith(QStringLiteral("Error Code: 980")) &&
                       socket_->State() != platform::TcpSocket::StateConnected;
            })) {
            failure_ = "the wrong password was not refused";
            return false;
        }
        window_->cmdSignOff->click();
        break;
    }
    const bool lost = ending != Ending::SignOff && ending != Ending::WrongPassword;
    if (lost)
        ++expectedLostBoxes_;
    if (!Pump([&] {
            return (!lost || dialogs_.LostBoxes > boxes) && !window_->blnSignedOn &&
                   window_->cmdSignOn->isEnabled() && window_->lblErrors->text() == QStringLiteral("Offline.") &&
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
    if (!Pump([&] {
            info = server_.Info();
            return !info.Open;
        })) {
        failure_ = "the server did not see the connection end";
        return false;
    }
    if (info.Frames > 0 && info.First != expectedFirst)
        ++firstSequenceMisses_;
    lostFrames_ += std::abs(socket_->Frames - framesAtSignOn_ - info.Frames);
    wireFrames_ += info.Frames;
    wireBreaks_ += info.Breaks;
    wireWraps_ += info.Wraps;
    mostWrapsOnOneConnection_ = std::max(mostWrapsOnOneConnection_, info.Wraps);
    awayLines_ += info.Aways;
    return true;
}

void Soak::SignOffSample()
{
    Turn();
    last_ = Take();
    Write(last_, "signoff");
    peakResident_ = std::max(peakResident_, last_.Resident);
    const Sample& s0 = *start0_;
    const auto miss = [](int value, int start, int& misses, int& worst) {
        if (value != start) {
            ++misses;
            if (std::abs(value - start) > std::abs(worst))
                worst = value - start;
        }
    };
    // Qt's painting helpers come and go with painting; everything else
    // must be as it was.
    miss(last_.Descriptors - last_.PaintHelpers, s0.Descriptors - s0.PaintHelpers, descriptorMisses_,
         worstDescriptors_);
    miss(last_.ThreadCount - last_.PaintHelpers, s0.ThreadCount - s0.PaintHelpers, threadMisses_, worstThreads_);
    mostPaintHelpers_ = std::max(mostPaintHelpers_, last_.PaintHelpers);
    // Resident memory moves by a megabyte from one sign-off to the next as
    // the allocator keeps or returns what a burst took: growth is read from
    // the medians of the cycles just after warm-up and of the last ones.
    if (cycle_ >= warmup_ && cycle_ < 2 * warmup_)
        earlyResident_.push_back(last_.Resident);
    if (cycle_ >= plan_.Cycles - warmup_)
        lateResident_.push_back(last_.Resident);
    // The log's document makes its root frame with its first entry, once:
    // objects are counted from the first sign-off on.
    if (!firstSignOff_)
        firstSignOff_ = last_;
    miss(last_.WindowObjects + last_.SocketObjects, firstSignOff_->WindowObjects + firstSignOff_->SocketObjects,
         objectMisses_, worstObjects_);
    if (warm_) {
        const long long d = last_.Heap - warm_->Heap;
        heapLow_ = std::min(heapLow_, d);
        heapHigh_ = std::max(heapHigh_, d);
        mostBuffersAtSignOff_ = std::max(mostBuffersAtSignOff_, last_.Buffers);
    }
}

std::string Bytes(long long b, bool signedValue = true)
{
    char text[64];
    const double a = static_cast<double>(b < 0 ? -b : b);
    const char* sign = b < 0 ? "-" : b > 0 && signedValue ? "+" : "";
    if (a >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%s%.2f MB", sign, a / (1024 * 1024));
    else
        std::snprintf(text, sizeof text, "%s%.1f KB", sign, a / 1024);
    return text;
}

std::string Count(long long n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (n < 0 ? "-" : "") + digits;
}

void Soak::PrintTable(double seconds) const
{
    struct Row {
        std::string Figure;
        std::string Value;
        std::string Goal;
        std::string Met;
    };
    std::vector<Row> rows;
    const auto met = [](bool ok) { return std::string(ok ? "met" : "NOT MET"); };
    const Sample& s0 = *start0_;

    rows.push_back({"sign-on cycles (signed on / refused or lost)",
                    Count(cycle_) + " (" + Count(signedOnCycles_) + " / " + Count(failedSignOns_) + ")",
                    Count(plan_.Cycles), met(completed_ && cycle_ == plan_.Cycles)});
    rows.push_back({"instant messages logged (other server events)",
                    Count(log_->Inserts) + " (" + Count(otherEvents_) + ")", ">= " + Count(plan_.Messages),
                    met(log_->Inserts >= plan_.Messages)});
    rows.push_back({"tray round trips (misses)", Count(trayTrips_) + " (" + Count(trayMisses_) + ")",
                    Count(plan_.TrayTrips) + ", no miss", met(trayTrips_ == plan_.TrayTrips && trayMisses_ == 0)});
    rows.push_back({"away on/off toggles (lines at the server)",
                    Count(awayToggles_) + " (" + Count(awayLines_) + ")", Count(plan_.AwayToggles) + " (" +
                    Count(2L * plan_.AwayToggles) + ")",
                    met(awayToggles_ == plan_.AwayToggles && awayMisses_ == 0 && awayLines_ == 2L * awayToggles_)});
    rows.push_back({"lost-connection boxes", Count(dialogs_.LostBoxes) + " of " + Count(expectedLostBoxes_),
                    "one per loss, no other box",
                    met(dialogs_.LostBoxes == expectedLostBoxes_ && dialogs_.OtherBoxes == 0)});
    const bool warmed = warm_.has_value() && !earlyResident_.empty() && !lateResident_.empty();
    const long long early = warmed ? Median(earlyResident_) : 0;
    const long long growth = warmed ? Median(lateResident_) - early : 0;
    rows.push_back({"resident memory at sign-off, last 5 % of cycles vs the 5 % after warm-up (" +
                        Bytes(early, false) + ")",
                    Bytes(growth), "< +1 MB", met(warmed && growth < kResidentGrowthGoal)});
    rows.push_back({"  largest resident memory over the run", Bytes(peakResident_, false), "", ""});
    rows.push_back({"heap in use at each sign-off after warm-up, vs warm-up",
                    Bytes(heapLow_) + " .. " + Bytes(heapHigh_), "within 64 KB",
                    met(warmed && -heapLow_ <= kHeapBand && heapHigh_ <= kHeapBand)});
    rows.push_back({"  control's receive buffers at sign-off, most after warm-up",
                    Bytes(static_cast<long long>(mostBuffersAtSignOff_), false), "", ""});
    rows.push_back({"open descriptors at every sign-off, besides the painting helpers' (start " +
                        std::to_string(s0.Descriptors - s0.PaintHelpers) + ")",
                    descriptorMisses_ ? Count(descriptorMisses_) + " off, worst " + std::to_string(worstDescriptors_)
                                      : "all equal",
                    "= start", met(descriptorMisses_ == 0)});
    rows.push_back({"threads at every sign-off, besides Qt's painting helpers (start " +
                        std::to_string(s0.ThreadCount - s0.PaintHelpers) + ")",
                    threadMisses_ ? Count(threadMisses_) + " off, worst " + std::to_string(worstThreads_)
                                  : "all equal",
                    "= start", met(threadMisses_ == 0)});
    const int cores = QThread::idealThreadCount();
    rows.push_back({"Qt's painting helper threads at sign-off, most", std::to_string(mostPaintHelpers_),
                    "<= " + std::to_string(cores) + " (one per core)", met(mostPaintHelpers_ <= cores)});
    rows.push_back({"window's QObjects at every sign-off (first " +
                        std::to_string(firstSignOff_ ? firstSignOff_->WindowObjects + firstSignOff_->SocketObjects
                                                     : 0) +
                        ", before it " + std::to_string(s0.WindowObjects + s0.SocketObjects) + ")",
                    objectMisses_ ? Count(objectMisses_) + " off, worst " + std::to_string(worstObjects_)
                                  : "all equal",
                    "= first", met(objectMisses_ == 0)});
    const bool logOk = logMismatches_ == 0 && log_->Inserts == rule_.Entries &&
                       log_->Seen.Value == rule_.Expected.Value && log_->Clears == rule_.Clears;
    char hashes[64];
    std::snprintf(hashes, sizeof hashes, "%016" PRIx64, log_->Seen.Value);
    rows.push_back({"log: entries, clears, hash as the rule says",
                    Count(log_->Inserts) + ", " + Count(log_->Clears) + ", " + hashes,
                    Count(rule_.Entries) + ", " + Count(rule_.Clears), met(logOk)});
    char gap[64];
    std::snprintf(gap, sizeof gap, "%.3f s", socket_->Replies > 1 ? socket_->ShortestReplyGap : 0.0);
    rows.push_back({"replies sent, shortest time between two", Count(socket_->Replies) + ", " + gap,
                    ">= 10.000 s", met(socket_->Replies > 1 && socket_->ShortestReplyGap >= kQuietPeriodSeconds)});
    rows.push_back({"control's frames: sequence breaks, wraps", Count(socket_->SequenceBreaks) + ", " +
                    Count(socket_->Wraps), "0, >= 3", met(socket_->SequenceBreaks == 0 && socket_->Wraps >= 3)});
    rows.push_back({"frames at the server: lost, breaks, first-number misses, most wraps on one connection",
                    Count(lostFrames_) + ", " + Count(wireBreaks_) + ", " + Count(firstSequenceMisses_) + ", " +
                        Count(mostWrapsOnOneConnection_),
                    "0, 0, 0, >= 3",
                    met(lostFrames_ == 0 && wireBreaks_ == 0 && firstSequenceMisses_ == 0 &&
                        mostWrapsOnOneConnection_ >= 3)});
    char run[64];
    std::snprintf(run, sizeof run, "%.0f s", seconds);
    rows.push_back({"run time", run, "< 600 s", met(seconds < 600)});

    std::size_t w[3] = {6, 5, 4};
    for (const Row& r : rows) {
        w[0] = std::max(w[0], r.Figure.size());
        w[1] = std::max(w[1], r.Value.size());
        w[2] = std::max(w[2], r.Goal.size());
    }
    const auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        std::printf("| %-*s | %-*s | %-*s | %-7s |\n", static_cast<int>(w[0]), a.c_str(), static_cast<int>(w[1]),
                    b.c_str(), static_cast<int>(w[2]), c.c_str(), d.c_str());
    };
    line("figure", "value", "goal", "met");
    std::printf("|%s|%s|%s|---------|\n", std::string(w[0] + 2, '-').c_str(), std::string(w[1] + 2, '-').c_str(),
                std::string(w[2] + 2, '-').c_str());
    for (const Row& r : rows)
        line(r.Figure, r.Value, r.Goal, r.Met);
    if (!failure_.empty())
        std::printf("\nstopped in cycle %d: %s\n", cycle_, failure_.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    std::string csvPath = "soak.csv";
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
    const Plan plan = quick ? Plan{800, 400000, 400, 400, 3 * 65536 + 1000, 1000}
                            : Plan{2000, 1000000, 1000, 1000, 3 * 65536 + 1000, 2000};

    // The server process starts before anything of Qt exists in this one.
    ServerProcess server;
    if (!server.Start(argc, argv)) {
        std::fprintf(stderr, "cannot start the server process\n");
        return 1;
    }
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
        soak.Run();
        std::fclose(csv);
        soak.PrintTable(Seconds(Clock::now() - start));
        passed = soak.HardChecksPassed();
    }
    const int status = server.Stop();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("the server process ended badly (status %d)\n", status);
        passed = false;
    }
    return passed ? 0 : 1;
}
