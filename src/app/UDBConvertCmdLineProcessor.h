#pragma once
// The command-line run of this program: logs on the source and target databases (from logon
// arguments, or from the "SourceDB" / "TargetDB" sections of the "session" file), then runs a
// workspace (one session file per line), a session file, or a SQL script ("source_sql",
// "dest_sql", "sql"). Progress and errors go to the "logfile" through the "cmdline" logger.
#include <functional>
#include <string>
#include <vector>

#include "app/UCmdLineProcessor.h"

namespace verrandel {

class TDBObjectFactory;
class TDBConvertObjectFactory;
class TDBConvertApp;

class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
    // Runs one session file, its progress written to the log file (may be ""); returns true when
    // every item succeeded. An exception ends the whole run (later workspace lines do not run).
    using TSessionRunner = std::function<bool(const std::string& sessionFile, const std::string& logFile)>;

    using TCmdLineProcessor::TCmdLineProcessor;

    // The runner the session subsystem installs for every processor; until then session runs
    // fail with "session runs are not available in this build: " + file.
    static void SetDefaultSessionRunner(TSessionRunner runner);
    // Replaces the default runner for this processor.
    void SetSessionRunner(TSessionRunner runner) { FSessionRunner = std::move(runner); }

    // Not owned; the two database object factories may be one object.
    void SetSourceDBObjectFactory(TDBObjectFactory* factory) { FSourceDBObjectFactory = factory; }
    void SetDestDBObjectFactory(TDBObjectFactory* factory) { FDestDBObjectFactory = factory; }
    void SetSourceConvertObjectFactory(TDBConvertObjectFactory* factory) {
        FSourceConvertObjectFactory = factory;
    }
    void SetDestConvertObjectFactory(TDBConvertObjectFactory* factory) {
        FDestConvertObjectFactory = factory;
    }

    bool Process() override;
    // False (with an error line) when a side cannot log on. A session or workspace run logs on
    // both sides, a script run only the side its script runs against.
    bool LogonDatabases();
    // True when any argument's name, lower-cased, contains "database" or "server".
    bool HasLogonParams() const;
    // Whether the session file has the section (without regard to case); false without a file.
    bool SessionHasSection(const std::string& name) const;
    void RunWorkspace();
    void RunSession();
    void RunSqlFile();

    // The session file extensions ".uld", ".ulq", ".uls", ".ula", compared case-sensitively.
    static bool IsSessionFile(const std::string& fileName);

    const std::string& WorkspaceFile() const { return FWorkspaceFile; }
    const std::string& SessionFile() const { return FSessionFile; }
    const std::string& SqlFile() const { return FSqlFile; }
    const std::string& SqlTarget() const { return FSqlTarget; }

private:
    // The factories LogonDatabases logs on (nullptr for a side the run does not use).
    void SidesInUse(TDBObjectFactory*& source, TDBObjectFactory*& dest) const;

    std::string FWorkspaceFile;
    std::string FSessionFile;
    std::string FSqlFile;
    std::string FSqlTarget;  // "source", "dest", "check"
    TDBObjectFactory* FSourceDBObjectFactory = nullptr;
    TDBObjectFactory* FDestDBObjectFactory = nullptr;
    TDBConvertObjectFactory* FSourceConvertObjectFactory = nullptr;
    TDBConvertObjectFactory* FDestConvertObjectFactory = nullptr;
    TSessionRunner FSessionRunner;
};

// The command-line runner of the application (registered with TDBConvertApp at start-up): runs
// a TDBConvertCmdLineProcessor over the application's arguments and factories and returns its
// exit status.
int RunDBConvertCommandLine(TDBConvertApp& app);

}  // namespace verrandel
