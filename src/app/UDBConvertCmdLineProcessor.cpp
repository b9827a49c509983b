/*
 * Runs a command-line job against the application's database factories. A registration at static
 * initialisation hands RunDBConvertCommandLine to TDBConvertApp, which builds a processor from the
 * arguments, passes it the app's factories and runs Execute. Process first logs on only the sides
 * the job needs, then runs exactly one job, taken in the order workspace, session, source_sql,
 * dest_sql, sql. Session runs use the first runner found among the processor's own, the registered
 * default and a handler over the session object factory. Failures are logged or marked and surface
 * through ExitStatus.
 */
#include "app/UDBConvertCmdLineProcessor.h"

#include <filesystem>
#include <mutex>

#include "app/UConvertSessionCmdHandler.h"
#include "app/UDBConvertApp.h"
#include "app/UMyIniFile.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "connect/USqlExecutor.h"
#include "platform/UStopSignal.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"

namespace verrandel {
namespace {

struct TDefaultSessionRunner {
    std::mutex Mutex;
    TDBConvertCmdLineProcessor::TSessionRunner Runner;
};

TDefaultSessionRunner& DefaultSessionRunner() {
    static TDefaultSessionRunner runner;
    return runner;
}

// A file, not a folder.
bool FileExists(const std::string& fileName) {
    std::error_code error;
    // The error_code overload turns an unreadable path into false instead of an exception.
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
}

// Registers during static initialisation, before main, so RunCommandLine finds the runner already
// set.
[[maybe_unused]] const bool kRunnerRegistered =
    (TDBConvertApp::SetCommandLineRunner(RunDBConvertCommandLine), true);

}  // namespace

void TDBConvertCmdLineProcessor::SetDefaultSessionRunner(TSessionRunner runner) {
    std::lock_guard lock(DefaultSessionRunner().Mutex);
    DefaultSessionRunner().Runner = std::move(runner);
}

bool TDBConvertCmdLineProcessor::IsSessionFile(const std::string& fileName) {
    const std::string extension = std::filesystem::path(fileName).extension().string();
    // The comparison is case-sensitive: "a.uld" passes, while "a.ULD" and "a.txt" do not.
    return extension == ".uld" || extension == ".ulq" || extension == ".uls" || extension == ".ula";
}

bool TDBConvertCmdLineProcessor::Process() {
    FSessionFile = ParamValue("session");
    FWorkspaceFile = ParamValue("workspace");
    // A failed logon stops before any job and makes Execute return false, which gives exit status
    // 1.
    if (!LogonDatabases()) {
        return false;
    }
    if (!FWorkspaceFile.empty()) {
        RunWorkspace();
    } else if (!FSessionFile.empty()) {
        RunSession();
    } else if (const std::string source = ParamValue("source_sql"); !source.empty()) {
        FSqlFile = source;
        FSqlTarget = "source";
        RunSqlFile();
    } else if (const std::string dest = ParamValue("dest_sql"); !dest.empty()) {
        FSqlFile = dest;
        FSqlTarget = "dest";
        RunSqlFile();
    } else if (const std::string sql = ParamValue("sql"); !sql.empty()) {
        FSqlFile = sql;
        FSqlTarget = "check";
        RunSqlFile();
    }
    // Returns true even when the job logged errors or no job was named; failures reach the caller
    // through ExitStatus.
    return true;
}

bool TDBConvertCmdLineProcessor::HasLogonParams() const {
    for (const std::string& argument : Params()) {
        const std::string name = LowerCase(CmdParamName(argument));
        // This is a substring match on the lower-cased name: "SourceServer" or "dest_database"
        // sends every side to LogonByParams.
        if (name.find("database") != std::string::npos || name.find("server") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool TDBConvertCmdLineProcessor::SessionHasSection(const std::string& name) const {
    // With no session argument or no such file there is no ini logon. A workspace run without a
    // session argument must therefore log on by parameters.
    if (!FileExists(FSessionFile)) {
        return false;
    }
    for (const std::string& section : TMyIniFile(FSessionFile).ReadSections()) {
        if (SameText(section, name)) {
            return true;
        }
    }
    return false;
}

void TDBConvertCmdLineProcessor::SidesInUse(TDBObjectFactory*& source, TDBObjectFactory*& dest) const {
    source = FSourceDBObjectFactory;
    dest = FDestDBObjectFactory;
    // Session and workspace runs need both sides, and a shared factory needs only one logon
    // anyway.
    if (source == dest || !FWorkspaceFile.empty() || !FSessionFile.empty()) {
        return;
    }
    // A script runs against one side only (the dispatch order of Process): the other side is not
    // logged on, so its settings need not exist.
    if (!ParamValue("source_sql").empty()) {
        dest = nullptr;
    } else if (!ParamValue("dest_sql").empty()) {
        source = nullptr;
    } else if (!ParamValue("sql").empty()) {
        (source != nullptr ? dest : source) = nullptr;
    }
}

bool TDBConvertCmdLineProcessor::LogonDatabases() {
    TDBObjectFactory* sourceFactory = nullptr;
    TDBObjectFactory* destFactory = nullptr;
    SidesInUse(sourceFactory, destFactory);
    // Nothing to log on to, such as a script for a side without a factory, counts as success here.
    if (sourceFactory == nullptr && destFactory == nullptr) {
        return true;
    }
    try {
        const bool byParams = HasLogonParams();
        // When the factory is shared, one logon serves both sides, so the source may also use the
        // [TargetDB] section and the dest branch is skipped.
        const bool shared = FSourceDBObjectFactory == FDestDBObjectFactory;
        bool result = true;
        if (sourceFactory != nullptr) {
            TDBLogon& logon = *sourceFactory->GetLogon();
            if (byParams) {
                result = logon.LogonByParams(Params());
            } else if (SessionHasSection("SourceDB")) {
                result = logon.LogonByIniFile(FSessionFile, "SourceDB");
            } else if (shared && SessionHasSection("TargetDB")) {
                result = logon.LogonByIniFile(FSessionFile, "TargetDB");
            } else {
                LogError("Can not logon Source DB, no cmd params, no ini values.");
                result = false;
            }
            // Returns before the dest logon, so a failed source leaves dest untouched.
            if (!result) {
                MarkFailed();
                return false;
            }
        }
        if (shared) {
            return result;
        }
        if (destFactory != nullptr) {
            TDBLogon& logon = *destFactory->GetLogon();
            if (byParams) {
                result = logon.LogonByParams(Params());
            } else if (SessionHasSection("TargetDB")) {
                result = logon.LogonByIniFile(FSessionFile, "TargetDB");
            } else {
                LogError("Can not logon Target DB, no cmd params, no ini values.");
                result = false;
            }
        }
        if (!result) {
            MarkFailed();
        }
        return result;
    } catch (const std::exception& e) {
        // LogError marks the run failed, so no MarkFailed is needed here.
        LogError(e.what());
        return false;
    }
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
    if (!FileExists(FWorkspaceFile)) {
        LogError("workspace file: " + FWorkspaceFile + " not exists.");
        return;
    }
    LogInfo(FWorkspaceFile);
    for (const std::string& line : ReadTextFileLines(FWorkspaceFile)) {
        // Blank lines and "#" comments separate and explain the list; they name no session.
        const std::string_view text = TrimView(line);
        // Example: "  # nightly" is skipped, while "a.uld" runs.
        if (text.empty() || text.front() == '#') {
            continue;
        }
        // Checked between sessions; the message names the first session that did not start.
        if (StopSignalReceived()) {
            LogError("Stopped: the sessions from " + line + " on did not run.");
            return;
        }
        // Overwrites FSessionFile, so after the loop it holds the last session line.
        FSessionFile = line;
        RunSession();
    }
}

void TDBConvertCmdLineProcessor::RunSession() {
    if (!FileExists(FSessionFile)) {
        LogError("session file: " + FSessionFile + " not exists.");
        return;
    }
    LogInfo(FSessionFile);
    if (!IsSessionFile(FSessionFile)) {
        LogError("invalid session file: " + FSessionFile);
        return;
    }
    // Lookup order: this processor's runner, then the registered default, then a handler over the
    // session object factory.
    TSessionRunner runner = FSessionRunner;
    if (!runner) {
        std::lock_guard lock(DefaultSessionRunner().Mutex);
        runner = DefaultSessionRunner().Runner;
    }
    if (!runner && FSessionObjectFactory != nullptr) {
        runner = [factory = FSessionObjectFactory](const std::string& sessionFile, const std::string& logFile) {
            return TConvertSessionCmdHandler(factory).Execute(sessionFile, logFile);
        };
    }
    if (!runner) {
        LogError("session runs are not available in this build: " + FSessionFile);
        return;
    }
    // A false result marks the run failed without a log line here.
    if (!runner(FSessionFile, LogFile())) {
        MarkFailed();
    }
}

void TDBConvertCmdLineProcessor::RunSqlFile() {
    TDBObjectFactory* factory = nullptr;
    if (FSqlTarget == "source") {
        factory = FSourceDBObjectFactory;
    } else if (FSqlTarget == "dest") {
        factory = FDestDBObjectFactory;
    } else {
        // The check target prefers the source side and uses dest only when source is absent.
        factory = FSourceDBObjectFactory != nullptr ? FSourceDBObjectFactory : FDestDBObjectFactory;
    }
    if (factory == nullptr) {
        LogError("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
        return;
    }
    LogInfo("start execute sql.");
    try {
        TUniSqlExecutor executor(factory->GetConnection());
        const std::string script = ReadTextFile(FSqlFile);
        // A script may hold passwords (CREATE USER ...): its text is a debug line only.
        LogDebug(script);
        executor.ExecuteScript(script);
    } catch (const std::exception& e) {
        // A failing script is logged and marks the run failed; the end line is still written.
        LogError(std::string("exception: ") + e.what());
    }
    LogInfo("end execute sql.");
}

int RunDBConvertCommandLine(TDBConvertApp& app) {
    // A first Ctrl-C or SIGTERM stops the run at the next record with its summary and exit
    // status 1; a second one ends the process at once.
    InstallStopSignalWatcher();
    const std::vector<std::string>& all = app.Arguments();
    TDBConvertCmdLineProcessor processor(
        std::vector<std::string>(all.begin() + (all.empty() ? 0 : 1), all.end()));
    processor.SetSourceDBObjectFactory(app.SourceDBObjectFactory());
    processor.SetDestDBObjectFactory(app.DestDBObjectFactory());
    processor.SetSourceConvertObjectFactory(app.SourceConvertObjectFactory());
    processor.SetDestConvertObjectFactory(app.DestConvertObjectFactory());
    processor.SetSessionObjectFactory(app.SessionObjectFactory());
    const bool processed = processor.Execute();
    // Example: if every job succeeds but a stop signal arrived, the result is 1. No arguments or a
    // failed logon makes Execute false and also gives 1.
    return processed && !StopSignalReceived() ? processor.ExitStatus() : 1;
}

}  // namespace verrandel
