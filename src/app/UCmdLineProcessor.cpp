/*
 * Wraps a command-line run. ParseParams normalises the arguments and attaches a standard-error
 * appender and a log-file appender to the shared "cmdline" logger; Execute then calls Process and
 * logs whatever escapes it. Every log call goes through Log, which turns an appender failure into
 * one standard-error note, and any error marks the run failed.
 */
#include "app/UCmdLineProcessor.h"

#include <cstdio>

#include "app/UFileLogAppender.h"
#include "app/ULog.h"

namespace verrandel {

TCmdLineProcessor::TCmdLineProcessor(std::vector<std::string> arguments) : FArguments(std::move(arguments)) {}

TCmdLineProcessor::~TCmdLineProcessor() {
    // The logger is not owned here, so both appenders are detached before the unique_ptr members
    // destroy them.
    DetachAppenders();
}

void TCmdLineProcessor::DetachAppenders() {
    if (FLogger == nullptr) {
        return;
    }
    if (FErrorAppender) {
        FLogger->RemoveAppender(FErrorAppender.get());
    }
    if (FLogAppender) {
        FLogger->RemoveAppender(FLogAppender.get());
    }
}

bool TCmdLineProcessor::Execute() {
    if (!CanExecute() || !ParseParams()) {
        return false;
    }
    try {
        return Process();
    } catch (const std::exception& e) {
        LogError(e.what());
    } catch (...) {
        LogError("unknown exception");
    }
    return false;
}

bool TCmdLineProcessor::ParseParams() {
    if (FArguments.empty()) {
        return false;
    }
    FParams = NormalizeCmdLineParams(FArguments);
    FLogFile = ParamValue("logfile");
    // Detaching first keeps a repeated ParseParams from leaving the replaced appenders attached
    // after they are freed.
    DetachAppenders();
    FLogAppender = std::make_unique<TFileLogAppender>(FLogFile, llInfo);
    FErrorAppender = std::make_unique<TStdErrLogAppender>(llError);
    FLogger = &TLog::GetLogger("cmdline");
    // Standard error first: a log file that cannot be written does not hold back the line.
    FLogger->AddAppender(FErrorAppender.get());
    FLogger->AddAppender(FLogAppender.get());
    return true;
}

void TCmdLineProcessor::LogDebug(const std::string& text) {
    Log(llDebug, text);
}

void TCmdLineProcessor::LogInfo(const std::string& text) {
    Log(llInfo, text);
}

void TCmdLineProcessor::LogError(const std::string& text) {
    FFailed = true;
    // Before ParseParams there is no logger, so the line goes straight to standard error;
    // afterwards the standard-error appender prints it.
    if (FLogger == nullptr) {
        std::fprintf(stderr, "%s\n", StdErrText(text).c_str());
    }
    Log(llError, text);
}

void TCmdLineProcessor::Log(TLogLevel level, const std::string& text) {
    if (FLogger == nullptr) {
        return;
    }
    try {
        FLogger->Log(level, text);
    } catch (const std::exception& e) {
        // The run goes on without its log file; say so once.
        FFailed = true;
        if (!FLogFileBroken) {
            FLogFileBroken = true;
            std::fprintf(stderr, "can not write log file %s: %s\n", FLogFile.c_str(), e.what());
        }
    }
}

}  // namespace verrandel
