/*
 * The logger keeps its appender list under a mutex, and Log works on a copy of that list, so
 * appenders run without the lock held.
 */
#include "app/ULogger.h"

#include <algorithm>

namespace verrandel {

std::string_view LogLevelTag(TLogLevel level) {
    switch (level) {
        case llInfo:
            return "[info]\t";
        case llWarn:
            return "[warn]\t";
        case llError:
            return "[error]\t";
        case llFatal:
            return "[fatal]\t";
        // Any value outside the four named levels, llDebug included, gets the debug tag.
        default:
            return "[debug]\t";
    }
}

void TLogger::AddAppender(TLogAppender* appender) {
    std::lock_guard lock(FMutex);
    FAppenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
    std::lock_guard lock(FMutex);
    std::erase(FAppenders, appender);
}

std::vector<TLogAppender*> TLogger::Appenders() const {
    std::lock_guard lock(FMutex);
    return FAppenders;
}

void TLogger::Log(TLogLevel level, const std::string& text) {
    // The copy lets an appender add or remove appenders, or log again, without deadlocking on
    // FMutex; such a change applies from the next message.
    const std::vector<TLogAppender*> appenders = Appenders();
    if (appenders.empty()) {
        return;
    }
    // The tag is prepended once, and the same string goes to every appender.
    const std::string message = std::string(LogLevelTag(level)) + text;
    for (TLogAppender* appender : appenders) {
        // E.g. an llError message (3) reaches an llInfo appender (1), but an llDebug message (0)
        // does not reach an llError appender (3).
        if (static_cast<std::uint8_t>(level) >= static_cast<std::uint8_t>(appender->Level())) {
            appender->Append(message);
        }
    }
}

}  // namespace verrandel
