#include "app/UFileLogAppender.h"

#include "app/ULog.h"

namespace verrandel {

void TFileLogAppender::Append(const std::string& text) {
    AppendLogLine(FFileName, text);
}

}  // namespace verrandel
