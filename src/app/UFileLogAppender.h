#pragma once
// Appends each message as one stamped line to a text file (see AppendLogLine); or writes it to
// standard error.
#include <cstddef>
#include <string>
#include <string_view>

#include "app/ULogAppender.h"

namespace verrandel {

class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(std::string fileName = {}, TLogLevel level = llDebug)
        : TLogAppender(level), FFileName(std::move(fileName)) {}

    const std::string& FileName() const { return FFileName; }
    void SetFileName(std::string fileName) { FFileName = std::move(fileName); }

    // Nothing happens when FileName is empty; throws EFileError (see AppendLogLine) otherwise.
    void Append(const std::string& text) override;

private:
    std::string FFileName;
};

// What standard error shows of a message: statements can be long, so a message over
// kStdErrTextLimit bytes is cut there (at a character boundary) and says so; the log keeps it
// whole.
inline constexpr size_t kStdErrTextLimit = 1000;
std::string StdErrText(std::string_view message);

// Writes each message to standard error as one line, without its level tag, cut by StdErrText.
class TStdErrLogAppender : public TLogAppender {
public:
    explicit TStdErrLogAppender(TLogLevel level = llError) : TLogAppender(level) {}
    void Append(const std::string& text) override;
};

}  // namespace verrandel
