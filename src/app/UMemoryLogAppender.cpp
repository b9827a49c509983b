#include "app/UMemoryLogAppender.h"

#include "app/ULog.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

int TMemoryLogAppender::AppendCount() const {
    std::lock_guard lock(FMutex);
    return FAppendCount;
}

std::vector<std::string> TMemoryLogAppender::Lines() const {
    std::lock_guard lock(FMutex);
    return FLines;
}

void TMemoryLogAppender::Append(const std::string& text) {
    std::string line = LogStamp() + "\t" + text;
    std::lock_guard lock(FMutex);
    FLines.push_back(std::move(line));
    if (FCapacity <= 0) {
        return;
    }
    if (FAppendCount < kChecksEvery) {
        ++FAppendCount;
        return;
    }
    FAppendCount = 0;
    const std::string joined = Join(FLines);
    const auto capacity = static_cast<size_t>(FCapacity);
    if (joined.size() <= capacity) {
        return;
    }
    const size_t keep = capacity > 6 ? capacity - 6 : 0;
    size_t from = joined.size() - keep;
    while (from < joined.size() && (static_cast<unsigned char>(joined[from]) & 0xC0) == 0x80) {
        ++from;
    }
    FLines = SplitLines("......" + joined.substr(from));
}

std::string TMemoryLogAppender::GetText() const {
    std::lock_guard lock(FMutex);
    return Join(FLines);
}

void TMemoryLogAppender::Clear() {
    std::lock_guard lock(FMutex);
    FLines.clear();
}

}  // namespace verrandel
