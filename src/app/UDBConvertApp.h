#pragma once
// Adds the database types of the two sides (config.ini [Databases] SourceDBType / DestDBType,
// "Oracle" and "Mysql" by default), one database object factory and one convert object factory
// per side, and the command-line run.
//
// The command-line run is a seam: the command-line processor (UDBConvertCmdLineProcessor)
// registers its runner at start-up; the runner returns the exit status (0 all succeeded, 1
// anything failed). Without one, a command-line run writes "command-line runs are not available
// in this build" to standard error and fails (1).
#include <functional>
#include <string>
#include <vector>

#include "app/UConvertApp.h"

namespace verrandel {

class TDBObjectFactory;
class TDBConvertObjectFactory;

// "DB Type: <type>" CR LF "Version: <server version>" for a connected side, else "".
std::string DBInfo(const TDBObjectFactory* factory);

class TDBConvertApp : public TConvertApp {
public:
    using TCommandLineRunner = std::function<int(TDBConvertApp& app)>;

    using TConvertApp::TConvertApp;
    ~TDBConvertApp() override;

    // The application object as TDBConvertApp; throws "TDBConvertApp not create." when none exists.
    static TDBConvertApp* App();

    static void SetCommandLineRunner(TCommandLineRunner runner);
    // True when the arguments (without the executable) name a job: the first "session",
    // "workspace", "source_sql", "dest_sql" or "sql" argument (name before the first "=",
    // without regard to case, double quotes dropped) has a value that is not blank.
    static bool ArgumentsNameJob(const std::vector<std::string>& arguments);

    int RunCommandLine() override;
    void GetSystemInfo(std::string& text) const override;
    // "DB Type: <type>" CR LF "Version: <server version>" when that side is connected, else "".
    void GetSourceDBInfo(std::string& text) const;
    void GetDestDBInfo(std::string& text) const;

    TLogonOption* GetSourceLogonOption() const override;
    TLogonOption* GetDestLogonOption() const override;

    const std::string& SourceDBType() const { return FSourceDBType; }
    const std::string& DestDBType() const { return FDestDBType; }
    TDBObjectFactory* SourceDBObjectFactory() const { return FSourceDBObjectFactory.get(); }
    TDBObjectFactory* DestDBObjectFactory() const {
        return SourceIsDest() ? FSourceDBObjectFactory.get() : FDestDBObjectFactory.get();
    }
    TDBConvertObjectFactory* SourceConvertObjectFactory() const { return FSourceConvertObjectFactory.get(); }
    TDBConvertObjectFactory* DestConvertObjectFactory() const { return FDestConvertObjectFactory.get(); }

protected:
    void CreateGlobalObjects() override;
    void FreeGlobalObjects() override;
    virtual void InitSourceDBType();
    virtual void InitDestDBType();
    // True when both sides share one database object factory (released once).
    virtual bool SourceIsDest() const { return false; }

    std::string FSourceDBType;
    std::string FDestDBType;
    TOwned<TDBObjectFactory> FSourceDBObjectFactory;
    TOwned<TDBObjectFactory> FDestDBObjectFactory;  // empty when SourceIsDest
    TOwned<TDBConvertObjectFactory> FSourceConvertObjectFactory;
    TOwned<TDBConvertObjectFactory> FDestConvertObjectFactory;
};

}  // namespace verrandel
