/*
 * Holds the process-wide logging state (the logger registry, the debug memory log, the
 * pending-error log, the log-file lock and the error-report handler) in one function-local static,
 * built on first use and forced at static initialisation. Loggers are found or created under the
 * registry lock. AppendLogLine writes every file line under one shared lock. The pending-error log
 * is attached to "Global" only between TExceptionStat::Start and Stop. ShowErrorReport calls
 * whatever handler is installed and falls back to standard error.
 */
#include "app/ULog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "app/UMemoryLogAppender.h"
#include "platform/UErrors.h"
#include "platform/UFolders.h"
#include "platform/ULocale.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"

namespace verrandel {
namespace {

// Everything the logging facility keeps for the process. Destroyed at process end: the memory
// logs are detached first, then the loggers go.
struct TLogState {
    std::mutex RegistryMutex;
    std::vector<std::unique_ptr<TLogger>> Loggers;
    std::unique_ptr<TMemoryLogAppender> DebugLog;
    std::unique_ptr<TMemoryLogAppender> PendingErrors;
    std::mutex FileMutex;  // the one log-file lock
    std::mutex ReportMutex;
    TErrorReportHandler ReportHandler;

    // Find can run in the constructor because the mutex and the list are declared first, so they
    // are built before the body runs.
    TLogState() {
        DebugLog = std::make_unique<TMemoryLogAppender>(llDebug, TDebugHelper::kCapacity);
        Find("Global").AddAppender(DebugLog.get());
    }

    // Members are destroyed in reverse order, so the memory logs go before Loggers; detaching them
    // first keeps loggers from holding dangling pointers. A null PendingErrors removes nothing.
    ~TLogState() {
        for (auto& logger : Loggers) {
            logger->RemoveAppender(DebugLog.get());
            logger->RemoveAppender(PendingErrors.get());
        }
    }

    TLogger& Find(const std::string& name) {
        std::lock_guard lock(RegistryMutex);
        for (auto& logger : Loggers) {
            // Names match without regard to case, so "cmdline" and "CmdLine" share one logger.
            // Each logger is held by unique_ptr, so returned references stay valid when the vector
            // grows.
            if (SameText(logger->Name(), name)) {
                return *logger;
            }
        }
        Loggers.push_back(std::make_unique<TLogger>(name));
        return *Loggers.back();
    }
};

TLogState& State() {
    // A function-local static is built on first call, whatever the order of static initialisation
    // across files.
    static TLogState state;
    return state;
}

// The registry and the debug memory log exist before application code runs.
[[maybe_unused]] const bool kLogStateReady = (State(), true);

}  // namespace

TLogger& TLog::GetLogger(const std::string& name) {
    return State().Find(name);
}

std::string FormatLogStamp(const TDateTimeParts& t, const std::string& sep) {
    // sep is passed three times, between hour, minute, second and millisecond; the date part
    // always uses hyphens.
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}{}{:02d}{}{:02d}{}{:03d}", t.Year, t.Month, t.Day, t.Hour,
                       sep, t.Minute, sep, t.Second, sep, t.Millisecond);
}

std::string LogStamp() {
    return FormatLogStamp(Clock().LocalNow(), Locale().TimeSeparator());
}

void AppendLogLine(const std::string& fileName, const std::string& text) {
    if (fileName.empty()) {
        return;
    }
    // The whole line is built before taking the lock, so the lock covers only open, write and
    // close, and lines from different threads never interleave.
    const std::string line = "[" + LogStamp() + "] " + text + "\r\n";
    auto ioError = [&](int err) {
        return EFileError("Unable to write to " + fileName + ". " + SystemErrorText(err));
    };
    std::lock_guard lock(State().FileMutex);
    // A run log holds statements and row values: owner-only when this creates it.
    const int fd = OpenOwnerOnlyFile(fileName, O_APPEND);
    // A short write is continued from where it stopped and a write interrupted by a signal (EINTR)
    // is retried, so the line is written whole.
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // errno is saved before close, which may overwrite it.
            const int err = errno;
            ::close(fd);
            throw ioError(err);
        }
        written += static_cast<size_t>(n);
    }
    // A failing close is reported with the same message as a failed write.
    if (::close(fd) != 0) {
        throw ioError(errno);
    }
}

std::string GetAppDataFolder(const std::string& name) {
    const std::filesystem::path root = AppDataRootFolder();
    const std::filesystem::path folder = root / name;
    std::error_code ec;
    // The error_code overloads do not throw; any failure shows up as is_directory returning false.
    if (!std::filesystem::is_directory(folder, ec)) {
        // A fresh account may lack the configuration folder itself; create it as well.
        std::filesystem::create_directories(root, ec);
        // mkdir with 0700 gives the leaf folder owner-only mode. If mkdir fails because another
        // process has just created the folder, the second is_directory check accepts it.
        if (::mkdir(folder.c_str(), 0700) != 0 && !std::filesystem::is_directory(folder, ec)) {
            throw EFileError("Cannot create \"" + folder.string() + "\"");
        }
    }
    // The trailing slash lets callers append a file name directly.
    return folder.string() + "/";
}

void SetErrorReportHandler(TErrorReportHandler handler) {
    std::lock_guard lock(State().ReportMutex);
    State().ReportHandler = std::move(handler);
}

void ShowErrorReport(const std::string& message) {
    TErrorReportHandler handler;
    {
        std::lock_guard lock(State().ReportMutex);
        // The handler is copied under the lock and called outside it, so a slow dialog does not
        // block SetErrorReportHandler and a handler may replace itself.
        handler = State().ReportHandler;
    }
    if (handler) {
        handler(message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

TMemoryLogAppender& TDebugHelper::DebugLog() {
    return *State().DebugLog;
}

std::string TDebugHelper::GetLogText() {
    return DebugLog().GetText();
}

void TDebugHelper::ClearLog() {
    DebugLog().Clear();
}

void TExceptionStat::Start() {
    auto& state = State();
    // A second Start keeps the existing log and whatever it has collected.
    if (state.PendingErrors) {
        return;
    }
    state.PendingErrors = std::make_unique<TMemoryLogAppender>(llError, kCapacity);
    TLog::Global().AddAppender(state.PendingErrors.get());
}

void TExceptionStat::Stop() {
    auto& state = State();
    if (!state.PendingErrors) {
        return;
    }
    // Detached before reset, so "Global" never points at a destroyed appender.
    TLog::Global().RemoveAppender(state.PendingErrors.get());
    state.PendingErrors.reset();
}

bool TExceptionStat::HasPendingErrors() {
    const auto& pending = State().PendingErrors;
    // Before Start or after Stop nothing counts as pending.
    return pending && !pending->GetText().empty();
}

void TExceptionStat::ClearPendingErrors() {
    if (auto& pending = State().PendingErrors) {
        pending->Clear();
    }
}

void TExceptionStat::ReportPendingErrors(const std::string& text) {
    // Nothing is shown unless an llError or llFatal message reached the log since it was last
    // cleared.
    if (HasPendingErrors()) {
        ShowErrorReport(text);
        ClearPendingErrors();
    }
}

}  // namespace verrandel
