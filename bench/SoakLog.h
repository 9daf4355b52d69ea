#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

#include "SoakTraffic.h"

class QPlainTextEdit;
class QTextDocument;

// The window's log in the soak: what it shows, as it changes, and what it
// must show by its rule, each folded into counts and a hash so that a run of
// a million messages keeps no copy of either.
namespace soak {

// The count of characters at which the log empties itself before its next
// entry.
inline constexpr qsizetype kLogLimit = 65535;

// FNV-1a over UTF-16 code units.
struct Hash {
    std::uint64_t Value = 0xCBF29CE484222325ull;
    void Add(char16_t unit)
    {
        Value ^= unit;
        Value *= 0x100000001B3ull;
    }
    void Add(const QString& text);
};

// A clear of the log enters the hash as this code unit, which no text holds.
inline constexpr char16_t kClearMark = 0xFFFF;

// What the log shows, as it changes: every text added and every clear, in
// order, folded into a count and a hash.
class LogWatch {
public:
    explicit LogWatch(QPlainTextEdit* log);

    long long Characters = 0;
    long Inserts = 0;
    long Clears = 0;
    Hash Seen;

private:
    void Changed();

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
    qsizetype Count = 0; // the log's own count since its last clear
    Hash Expected;

    // Follows the rule for one instant message.
    void Add(const Event& im);
};

} // namespace soak
