// The real window on its Qt socket under a burst of instant messages from
// the TOC2 test server: every message logged in order by the log's rule,
// one reply for the whole burst, and no memory growing with the traffic.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "FakeNotifyArea.h"
#include "LoopbackSignOn.h"
#include "Flap.h"
#include "TocTestServer.h"
#include "app/frmEchowell.h"
#include <zemtocsock/QtTcpSocket.h>

using testing_support::ServerLine;
using testing_support::TocTestServer;

namespace {

constexpr int kMessages = 100000;
// The log is emptied before an entry once it holds this many characters.
constexpr qsizetype kLogLimit = 65535;

#if defined(__SANITIZE_ADDRESS__)
#define ECHOWELL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ECHOWELL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ECHOWELL_ADDRESS_SANITIZER)
extern "C" void __sanitizer_purge_allocator();
#endif

// The memory the process holds on to. Free memory that the allocator keeps
// for reuse (or, under AddressSanitizer, in quarantine) is handed back to
// the system first, so that only what is still in use is counted.
std::int64_t HeldResidentBytes()
{
#if defined(ECHOWELL_ADDRESS_SANITIZER)
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct Message {
    std::string Sender;
    std::string Text; // as sent, with tags
    QString Entry;    // as the log shows it
};

// Messages from three senders, each text with tags around a running number
// and of varying length, so that a lost, doubled or torn entry anywhere
// would move every later emptying of the log.
std::vector<Message> Burst()
{
    static const char* const kSenders[] = {"Test Bob", "Carol", "Dave Smith"};
    std::vector<Message> messages;
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        const std::string number = std::to_string(i);
        const std::string tail(static_cast<std::size_t>(i % 13), '.');
        Message m;
        m.Sender = kSenders[i % 3];
        m.Text = "<b>No.</b> <font color=red>" + number + "</font>" + tail;
        m.Entry = QString::fromStdString(m.Sender + ": No. " + number + tail + "\n");
        messages.push_back(std::move(m));
    }
    return messages;
}

TEST(BurstTest, AHundredThousandMessagesAreAllLoggedInOrderAnsweredOnceAndLeaveNoGrowth)
{
    testing_support::LoopbackWindow loopback;
    auto& window = loopback.Window;
    auto& server = loopback.Server;
    ASSERT_TRUE(loopback.SignOn());

    const std::vector<Message> messages = Burst();

    // Every entry the log receives, compared as it comes with the one due.
    std::size_t appended = 0;
    std::size_t wrong = 0;
    std::string firstWrong;
    QTextDocument* log = window.txtIncomingIMs->document();
    QObject::connect(log, &QTextDocument::contentsChange, &window, [&](int position, int, int added) {
        if (added <= 0 || log->isEmpty())
            return;
        QTextCursor cursor(log);
        cursor.setPosition(position);
        cursor.setPosition(std::min(position + added, log->characterCount() - 1), QTextCursor::KeepAnchor);
        QString text = cursor.selectedText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        if (appended >= messages.size() || text != messages[appended].Entry) {
            if (wrong++ == 0)
                firstWrong = "entry " + std::to_string(appended) + ": " + text.toStdString();
        }
        ++appended;
    });

    // What the log holds at the end: the entries since it was last emptied.
    // Its count of characters takes each line break as two (CR LF).
    QString expectedLog;
    qsizetype held = 0;
    for (const Message& m : messages) {
        if (held >= kLogLimit) {
            expectedLog.clear();
            held = 0;
        }
        expectedLog += m.Entry;
        held += m.Entry.size() + 1;
    }
    ASSERT_LT(expectedLog.size(), kLogLimit);
    ASSERT_FALSE(expectedLog.startsWith(messages.front().Entry)) << "the burst should fill the log many times";

    // The server sends as fast as it can: all frames built into one buffer
    // beforehand, written in large pieces.
    std::string bytes;
    for (int i = 0; i < kMessages; ++i) {
        const Message& m = messages[static_cast<std::size_t>(i)];
        bytes += ServerLine("IM_IN_ENC2:" + m.Sender + ":F:F:T: O :F:L:en:" + m.Text,
                            static_cast<unsigned>(i + 10) & 0xFFFF);
    }
    const auto burst = [&] {
        appended = 0;
        constexpr std::size_t kPiece = 1 << 20;
        for (std::size_t at = 0; at < bytes.size(); at += kPiece)
            server.SendRaw(bytes.substr(at, kPiece));
        const bool all = TocTestServer::WaitFor([&] { return appended >= messages.size(); }, 60000);
        // Anything that would still come (a second reply) comes now.
        TocTestServer::WaitFor([] { return false; }, 300);
        return all;
    };

    const std::int64_t residentBefore = HeldResidentBytes();
    ASSERT_TRUE(burst()) << appended << " of " << messages.size() << " logged";
    const std::int64_t residentAfterOne = HeldResidentBytes();

    EXPECT_EQ(appended, messages.size());
    EXPECT_EQ(wrong, 0u) << firstWrong;
    EXPECT_TRUE(window.txtIncomingIMs->toPlainText() == expectedLog)
        << "the log should hold the last " << expectedLog.count(u'\n') << " entries";

    const auto lines = server.ReceivedLines();
    const auto replies = std::count_if(lines.begin(), lines.end(),
                                       [](const std::string& line) { return line.starts_with("toc_send_im "); });
    EXPECT_EQ(replies, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "toc_send_im \"testbob\" \"Text to auto respond with.\" auto"),
              lines.end());

    // The first burst leaves memory that is kept for reuse: buffers as large
    // as the largest arrival, and under AddressSanitizer its own records. A
    // second one must find it all there and take no more.
    ASSERT_TRUE(burst()) << appended << " of " << messages.size() << " logged the second time";
    const std::int64_t residentAfterTwo = HeldResidentBytes();
    EXPECT_EQ(wrong, 0u) << firstWrong;

    RecordProperty("ResidentGrowthFirstBurstKiB", std::to_string((residentAfterOne - residentBefore) / 1024));
    RecordProperty("ResidentGrowthSecondBurstKiB", std::to_string((residentAfterTwo - residentAfterOne) / 1024));
    EXPECT_LT(residentAfterTwo - residentAfterOne, std::int64_t{64} << 20)
        << "resident memory grew by " << (residentAfterTwo - residentAfterOne) / 1024 << " KiB";
}

} // namespace
