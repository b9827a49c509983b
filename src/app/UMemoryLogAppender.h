#pragma once
// Keeps stamped lines in memory, trimmed to a capacity now and then: every 1,001st append
// checks the joined text and, when it is longer than Capacity, keeps "......" followed by its
// last Capacity - 6 characters. Between checks the log can grow by up to 1,000 lines.
// Lengths count bytes of the UTF-8 text; a cut never splits a character.
#include <mutex>
#include <string>
#include <vector>

#include "app/ULogAppender.h"

namespace verrandel {

class TMemoryLogAppender : public TLogAppender {
public:
    static constexpr int kChecksEvery = 1000;  // appends between two capacity checks

    explicit TMemoryLogAppender(TLogLevel level = llDebug, int capacity = 0)
        : TLogAppender(level), FCapacity(capacity) {}

    int Capacity() const { return FCapacity; }
    void SetCapacity(int capacity) { FCapacity = capacity; }
    int AppendCount() const;
    std::vector<std::string> Lines() const;

    // Adds local time "yyyy-mm-dd hh:mm:ss:zzz" + TAB + text, then the capacity check. Never throws
    // except for lack of memory.
    void Append(const std::string& text) override;
    // All lines, each followed by CR LF.
    std::string GetText() const;
    void Clear();

private:
    mutable std::mutex FMutex;
    std::vector<std::string> FLines;
    int FCapacity;
    int FAppendCount = 0;
};

}  // namespace verrandel
