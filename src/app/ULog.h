#pragma once
// Named loggers and the process-wide logs.
//
// Nearly all code logs on TLog::Global(); command-line runs also use "cmdline". The registry
// and the debug memory log exist from process start to process end. Any layer may include
// this header (it depends on platform/ only).
#include <functional>
#include <string>

#include "app/ULogAppender.h"
#include "app/ULogger.h"
#include "platform/UClock.h"

namespace verrandel {

class TMemoryLogAppender;

class TLog {
public:
    // The logger registered under name (matched without regard to case), created on first
    // request. Loggers live until process end; the reference stays valid.
    static TLogger& GetLogger(const std::string& name);
    static TLogger& Global() { return GetLogger("Global"); }
};

// "yyyy-mm-dd hh:mm:ss:zzz", zero-padded; each colon is timeSeparator.
std::string FormatLogStamp(const TDateTimeParts& time, const std::string& timeSeparator);
// The stamp of the clock's current local time with the locale's time separator.
std::string LogStamp();

// Appends "[" + stamp + "] " + text + CR LF to fileName, creating the file when missing. Lines
// are written under one process-wide lock and are on disk when this returns. Nothing happens
// when fileName is empty. A file this creates is owner-only (0600). Throws EFileError
// "Cannot create file \"<file>\". <system text>" when the file cannot be opened and
// "Unable to write to <file>. <system text>" when it cannot be written.
void AppendLogLine(const std::string& fileName, const std::string& text);

// The application-data folder of name: the user's configuration folder + "/" + name + "/".
// The folder is created (mode 0700) when missing, the configuration folder too. Throws
// EFileError "Cannot create \"<folder>\"" when it neither exists nor can be created.
std::string GetAppDataFolder(const std::string& name);

// The error-report dialog: shows a message to the user. The desktop interface installs its
// dialog; without one, the message goes to standard error.
using TErrorReportHandler = std::function<void(const std::string& message)>;
void SetErrorReportHandler(TErrorReportHandler handler);
void ShowErrorReport(const std::string& message);

// The debug memory log: threshold llDebug, capacity 524,288, attached to "Global".
class TDebugHelper {
public:
    static constexpr int kCapacity = 524288;
    static TMemoryLogAppender& DebugLog();
    static std::string GetLogText();
    static void ClearLog();
};

// The pending-error memory log of interactive runs: threshold llError, capacity 1,024,
// attached to "Global" between Start and Stop.
class TExceptionStat {
public:
    static constexpr int kCapacity = 1024;
    static void Start();
    static void Stop();
    static bool HasPendingErrors();
    static void ClearPendingErrors();
    // When errors are pending: shows text in the error-report dialog, then clears them.
    static void ReportPendingErrors(const std::string& text);
};

}  // namespace verrandel
