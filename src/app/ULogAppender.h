#pragma once
// Log levels and the appender interface that loggers hand their formatted messages to.
#include <cstdint>
#include <string>
#include <string_view>

namespace verrandel {

// Ordered levels stored in one byte. Values outside 1..4 are tagged as debug.
enum TLogLevel : std::uint8_t { llDebug = 0, llInfo = 1, llWarn = 2, llError = 3, llFatal = 4 };

// "[debug]\t", "[info]\t", "[warn]\t", "[error]\t", "[fatal]\t".
std::string_view LogLevelTag(TLogLevel level);

// Receives messages whose level reaches its threshold. Appenders are owned by whoever created
// them, never by the loggers they are added to; remove an appender from every logger before
// releasing it.
class TLogAppender {
public:
    explicit TLogAppender(TLogLevel level = llDebug) : FLevel(level) {}
    virtual ~TLogAppender() = default;
    TLogAppender(const TLogAppender&) = delete;
    TLogAppender& operator=(const TLogAppender&) = delete;

    TLogLevel Level() const { return FLevel; }
    void SetLevel(TLogLevel level) { FLevel = level; }

    // Takes one message (level tag + text). May throw; the error reaches the code that logged.
    virtual void Append(const std::string& text) = 0;

private:
    TLogLevel FLevel;
};

}  // namespace verrandel
