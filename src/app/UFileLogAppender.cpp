/*
 * Sends log messages either to a file, through AppendLogLine, or to standard error with the level
 * tag dropped and long text shortened.
 */
#include "app/UFileLogAppender.h"

#include <cstdio>

#include "app/ULog.h"

namespace verrandel {

void TFileLogAppender::Append(const std::string& text) {
    AppendLogLine(FFileName, text);
}

std::string StdErrText(std::string_view message) {
    if (message.size() <= kStdErrTextLimit) {
        return std::string(message);
    }
    size_t end = kStdErrTextLimit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a lead byte; e.g. a
    // two-byte character at bytes 999 and 1000 is cut at 999.
    while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) {
        --end;  // not inside a UTF-8 sequence
    }
    return std::string(message.substr(0, end)) + " ... (" + std::to_string(message.size()) +
           " characters, whole in the log)";
}

void TStdErrLogAppender::Append(const std::string& text) {
    // The message is the text after the first tab; a text without a tab is shown whole.
    const size_t tagEnd = text.find('\t');
    const std::string message =
        StdErrText(tagEnd == std::string::npos ? std::string_view(text) : std::string_view(text).substr(tagEnd + 1));
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace verrandel
