#pragma once
// Outputers turn the record loop's status and the executor's lines into what the user sees.
// Command-line runs use the log outputer: plain stamped lines in the run's log file.
#include <cstdint>
#include <string>

namespace verrandel {

class IConvertStatusReadout;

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

}  // namespace verrandel
