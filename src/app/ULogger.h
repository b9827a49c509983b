#pragma once
// A named logger: formats each message with its level tag and passes it to every appender
// whose threshold the level reaches, in the order the appenders were added.
#include <mutex>
#include <string>
#include <vector>

#include "app/ULogAppender.h"

namespace verrandel {

class TLogger {
public:
    explicit TLogger(std::string name) : FName(std::move(name)) {}
    TLogger(const TLogger&) = delete;
    TLogger& operator=(const TLogger&) = delete;

    const std::string& Name() const { return FName; }

    // Not owned; the same appender may be added to several loggers.
    void AddAppender(TLogAppender* appender);
    // Takes every occurrence of the appender out of the list.
    void RemoveAppender(TLogAppender* appender);
    std::vector<TLogAppender*> Appenders() const;

    void Debug(const std::string& text) { Log(llDebug, text); }
    void Info(const std::string& text) { Log(llInfo, text); }
    void Error(const std::string& text) { Log(llError, text); }
    // An exception raised by an appender propagates; later appenders miss that message.
    void Log(TLogLevel level, const std::string& text);

private:
    std::string FName;
    mutable std::mutex FMutex;  // guards the list only, never held while appending
    std::vector<TLogAppender*> FAppenders;
};

}  // namespace verrandel
