#include "engine/UOutputer.h"

#include "app/ULog.h"
#include "engine/UConvertStatus.h"
#include "engine/UConvertStatusReadout.h"
#include "metadata/UDBHelper.h"
#include "platform/UClock.h"

namespace verrandel {

namespace {

int64_t ElapsedSince(double startTick) {
    return static_cast<int64_t>(static_cast<double>(Clock().TickCount()) - startTick);
}

}  // namespace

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

void TConvertOutputer::Bind(TConvertStatus& status) {
    FStatus = &status;
    status.OnError = [this](TConvertStatus&) { DoError(); };
    status.OnMessage = [this](TConvertStatus&) { DoMessage(); };
    status.OnStart = [this](TConvertStatus&) { DoStart(); };
    status.OnFinish = [this](TConvertStatus&) { DoFinish(); };
    status.OnProgress = [this](TConvertStatus&) { DoProgress(); };
}

void TLogConvertOutputer::DoError() {
    Output(FStatus->ErrorText());
}

void TLogConvertOutputer::DoMessage() {
    Output(FStatus->Message());
}

void TLogConvertOutputer::DoFinish() {
    const std::string line = LogSummaryLine(FStatus->ConvertedRecords(), ElapsedSince(FStatus->StartTick()),
                                            FStatus->ErrorRecords());
    if (!FStatus->SourceText().empty() && !FStatus->DestText().empty()) {
        Output(FStatus->SourceText());
        Output(FStatus->DestText());
    }
    Output(line);
}

std::string ProgressSummaryLine(int64_t convertedRecords, int64_t elapsedMs, const std::string& sourceText,
                                const std::string& destText, int64_t errorRecords) {
    std::string line =
        std::to_string(convertedRecords) + " records" + ",    Elapsed: " + FormatElapsed(elapsedMs);
    if (!sourceText.empty() && !destText.empty()) {
        line += ".    " + sourceText + ",    " + destText;
    }
    line += ".    ";
    if (errorRecords > 0) {
        line += std::to_string(errorRecords) + " rows can not convert.";
    }
    return line;
}

void TProgressConvertOutputer::Setup(IProgressView* progressView, IOutputView* outputView) {
    FMonitor.Setup(progressView);
    FOutputView = outputView;
}

void TProgressConvertOutputer::Output(const std::string& text) {
    if (FOutputView != nullptr) {
        FOutputView->AddLine(text);
    }
    TConvertOutputer::Output(text);
}

void TProgressConvertOutputer::Clear() {
    if (FOutputView != nullptr) {
        FOutputView->Clear();
    }
    FMonitor.Reset();
}

void TProgressConvertOutputer::DoError() {
    Output(FStatus->ErrorText());
}

void TProgressConvertOutputer::DoStart() {
    FMonitor.StartTick = static_cast<double>(Clock().TickCount());
    FMonitor.SetTotal(FStatus->TotalRecords());
    FMonitor.UpdateStep = ProgressUpdateStep(FStatus->TotalRecords());
    FMonitor.Update(0);
}

void TProgressConvertOutputer::DoProgress() {
    FMonitor.Update(FStatus->ConvertedRecords());
}

void TProgressConvertOutputer::DoFinish() {
    FMonitor.SetTotal(FStatus->TotalRecords());
    FMonitor.SetFinalPosition(FStatus->ConvertedRecords());
    const std::string line =
        ProgressSummaryLine(FStatus->ConvertedRecords(), ElapsedSince(FStatus->StartTick()),
                            FStatus->SourceText(), FStatus->DestText(), FStatus->ErrorRecords());
    FMonitor.SetStatusText(line);
    Output(line);
    std::string notice = FStatus->ErrorText().empty() ? std::string() : "Error, please see log.    ";
    notice += FStatus->Message();
    if (!notice.empty()) {
        FMonitor.SetErrorText(notice);
    }
}

}  // namespace verrandel
