#pragma once
// The frame of a command-line run: takes the arguments, attaches a file appender for the
// "logfile" argument to the "cmdline" logger, runs Process and turns an escaping exception into
// a log line. Every error line of the "cmdline" logger also goes to standard error, so a run
// without "logfile" still leaves a trace; LogError marks the run failed (ExitStatus 1).
#include <memory>
#include <string>
#include <vector>

#include "app/ULogAppender.h"
#include "connect/UCmdLineParams.h"

namespace verrandel {

class TLogger;
class TFileLogAppender;
class TStdErrLogAppender;
class TSessionObjectFactory;

class TCmdLineProcessor {
public:
    // arguments: the command-line arguments without the executable.
    explicit TCmdLineProcessor(std::vector<std::string> arguments);
    virtual ~TCmdLineProcessor();
    TCmdLineProcessor(const TCmdLineProcessor&) = delete;
    TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;

    void SetSessionObjectFactory(TSessionObjectFactory* factory) { FSessionObjectFactory = factory; }

    // ParseParams, then Process; returns Process's result (false when there are no arguments).
    bool Execute();
    // Copies the arguments into Params (double quotes removed wherever they stand, as the
    // command-line splitting rule of batch files does), takes "logfile" and attaches its
    // appender (threshold info) and a standard-error appender (threshold error) to the "cmdline"
    // logger. False when there are no arguments.
    bool ParseParams();
    virtual bool Process() { return false; }

    const TCmdLineParams& Params() const { return FParams; }
    const std::string& LogFile() const { return FLogFile; }
    // 0 when everything asked for succeeded, 1 when anything failed.
    int ExitStatus() const { return FFailed ? 1 : 0; }

protected:
    virtual bool CanExecute() { return true; }
    // The trimmed value of the first argument with this name.
    std::string ParamValue(const std::string& name) const { return CmdParamValue(FParams, name); }
    // Debug lines reach the log file only when its threshold is lowered to debug.
    void LogDebug(const std::string& text);
    void LogInfo(const std::string& text);
    void LogError(const std::string& text);
    void MarkFailed() { FFailed = true; }

    TSessionObjectFactory* FSessionObjectFactory = nullptr;  // not owned

private:
    void Log(TLogLevel level, const std::string& text);
    void DetachAppenders();

    std::vector<std::string> FArguments;
    TCmdLineParams FParams;
    std::string FLogFile;
    TLogger* FLogger = nullptr;
    std::unique_ptr<TFileLogAppender> FLogAppender;
    std::unique_ptr<TStdErrLogAppender> FErrorAppender;
    bool FFailed = false;
    bool FLogFileBroken = false;
};

}  // namespace verrandel
