#include "engine/UOutputer.h"

#include "app/ULog.h"
#include "engine/UConvertStatusReadout.h"
#include "metadata/UDBHelper.h"
#include "platform/UClock.h"

namespace verrandel {

void TOutputer::Output(const std::string& text) {
    if (!FLogFile.empty()) {
        AppendLogLine(FLogFile, text);
    }
}

std::string LogSummaryLine(int64_t convertedRecords, int64_t elapsedMs, int64_t errorRecords) {
    std::string line =
        std::to_string(convertedRecords) + " records" + "    Elapsed: " + FormatElapsed(elapsedMs);
    if (errorRecords > 0) {
        line += ".  " + std::to_string(errorRecords) + " rows can not convert.";
    }
    return line;
}

void TLogConvertOutputer::DoError() {
    Output(FStatus->ErrorText());
}

void TLogConvertOutputer::DoMessage() {
    Output(FStatus->Message());
}

void TLogConvertOutputer::DoFinish() {
    const auto elapsed =
        static_cast<int64_t>(static_cast<double>(Clock().TickCount()) - FStatus->StartTick());
    const std::string line = LogSummaryLine(FStatus->ConvertedRecords(), elapsed, FStatus->ErrorRecords());
    if (!FStatus->SourceText().empty() && !FStatus->DestText().empty()) {
        Output(FStatus->SourceText());
        Output(FStatus->DestText());
    }
    Output(line);
}

}  // namespace verrandel
