#pragma once
// Appends each message as one stamped line to a text file (see AppendLogLine).
#include <string>

#include "app/ULogAppender.h"

namespace verrandel {

class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(std::string fileName = {}, TLogLevel level = llDebug)
        : TLogAppender(level), FFileName(std::move(fileName)) {}

    const std::string& FileName() const { return FFileName; }
    void SetFileName(std::string fileName) { FFileName = std::move(fileName); }

    // Nothing happens when FileName is empty; throws EFileError "I/O error <code>" otherwise.
    void Append(const std::string& text) override;

private:
    std::string FFileName;
};

}  // namespace verrandel
