#pragma once
// Outputers turn the record loop's status and the executor's lines into what the user sees.
// Command-line runs use the log outputer: plain stamped lines in the run's log file.
#include <cstdint>
#include <string>

#include "engine/UProgressMonitor.h"

namespace verrandel {

class IConvertStatusReadout;
class TConvertStatus;

class TOutputer {
public:
    virtual ~TOutputer() = default;
    virtual void Clear() {}
    // Appends "[stamp] " + text + CR LF to the log file when one is set.
    virtual void Output(const std::string& text);
    void SetLogFile(const std::string& name) { FLogFile = name; }
    const std::string& LogFile() const { return FLogFile; }

private:
    std::string FLogFile;
};

// An outputer of one record loop's status (not owned). The status calls the handlers.
class TConvertOutputer : public TOutputer {
public:
    void SetStatus(const IConvertStatusReadout* status) { FStatus = status; }
    const IConvertStatusReadout* Status() const { return FStatus; }
    // Reads status and binds its events to the handlers (error, message, start, finish,
    // progress). The events stay bound to this outputer until bound elsewhere.
    void Bind(TConvertStatus& status);

    virtual void DoError() = 0;
    virtual void DoMessage() = 0;
    virtual void DoStart() = 0;
    virtual void DoFinish() = 0;
    virtual void DoProgress() = 0;

protected:
    const IConvertStatusReadout* FStatus = nullptr;
};

// The summary line of a finished item in the log: "<n> records    Elapsed: hh:mm:ss", followed
// by ".  <e> rows can not convert." when errorRecords > 0.
std::string LogSummaryLine(int64_t convertedRecords, int64_t elapsedMs, int64_t errorRecords);

// Command-line runs: errors and notices as they come, the summary at the end; nothing per record.
class TLogConvertOutputer : public TConvertOutputer {
public:
    void DoError() override;
    void DoMessage() override;
    void DoStart() override {}
    // Source and destination texts (when both are set), then the summary line.
    void DoFinish() override;
    void DoProgress() override {}
};

// The output text view of the run window (a multi-line text box); implemented by the desktop
// interface.
class IOutputView {
public:
    virtual ~IOutputView() = default;
    virtual void AddLine(const std::string& text) = 0;
    virtual void Clear() = 0;
};

// The progress line of a finished item: "<n> records,    Elapsed: hh:mm:ss", then
// ".    <source>,    <dest>" when both texts are set, then ".    ", then
// "<e> rows can not convert." when errorRecords > 0.
std::string ProgressSummaryLine(int64_t convertedRecords, int64_t elapsedMs, const std::string& sourceText,
                                const std::string& destText, int64_t errorRecords);

// Interactive runs: a progress bar with percent, counts and times, the output text view and the
// notice line. Output lines also go to the log file when one is set.
class TProgressConvertOutputer : public TConvertOutputer {
public:
    // The run window's bar and labels, and its output view (either may be nil; not owned).
    void Setup(IProgressView* progressView, IOutputView* outputView);
    TGUIProgressMonitor& Monitor() { return FMonitor; }

    // A new line of the output view, then the log file.
    void Output(const std::string& text) override;
    // Empties the output view and resets the monitor.
    void Clear() override;

    void DoError() override;
    void DoMessage() override {}
    // Monitor: start time, total, update step from the total, position 0.
    void DoStart() override;
    // Final bar position, the progress summary in the status label and the output, and the
    // notice "Error, please see log.    " (when an error was reported) + the status's message.
    void DoFinish() override;
    void DoProgress() override;

private:
    TGUIProgressMonitor FMonitor;
    IOutputView* FOutputView = nullptr;
};

}  // namespace verrandel
