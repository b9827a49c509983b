/*
 * Extends TConvertApp with one database factory and one convert factory per side, and with a
 * command-line run delegated to a runner registered from outside. CreateGlobalObjects builds the
 * factories from the configured type names and publishes them through the global pointers. The
 * info texts read server versions only from connected sides. When SourceIsDest is true the dest
 * getter returns the source factory, so one object serves both sides but is owned and freed once.
 */
#include "app/UDBConvertApp.h"

#include <cstdio>
#include <mutex>

#include "app/UAppSettings.h"
#include "connect/UCmdLineParams.h"
#include "connect/UDBLogon.h"
#include "connect/UDBLogonOption.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UClassRegistry.h"
#include "dac/UUniConnection.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "reading/UDBConvertObjectFactory.h"

namespace verrandel {
namespace {

// Function-local so that a runner registered during static initialisation finds it constructed.
struct TRunnerStore {
    std::mutex Mutex;
    TDBConvertApp::TCommandLineRunner Runner;
};

TRunnerStore& RunnerStore() {
    static TRunnerStore store;
    return store;
}

// No factory for an empty type name.
TOwned<TDBObjectFactory> MakeFactory(const std::string& dbType) {
    return dbType.empty() ? TOwned<TDBObjectFactory>() : MakeOwned<TDBObjectFactory>(dbType);
}

// The readers, writers and date parsers of one side, bound to that side's connection; none
// without a database factory.
TOwned<TDBConvertObjectFactory> MakeConvertFactory(const TDBObjectFactory* factory) {
    if (factory == nullptr) {
        return {};
    }
    TOwned<TDBConvertObjectFactory> convertFactory = MakeOwned<TDBConvertObjectFactory>();
    convertFactory->SetConnection(factory->GetConnection());
    return convertFactory;
}

}  // namespace

TDBConvertApp::~TDBConvertApp() {
    TearDown();
}

TDBConvertApp* TDBConvertApp::App() {
    auto* app = dynamic_cast<TDBConvertApp*>(GApplication);
    if (app == nullptr) {
        throw EVerrandelError("TDBConvertApp not create.");
    }
    return app;
}

void TDBConvertApp::SetCommandLineRunner(TCommandLineRunner runner) {
    std::lock_guard lock(RunnerStore().Mutex);
    RunnerStore().Runner = std::move(runner);
}

bool TDBConvertApp::ArgumentsNameJob(const std::vector<std::string>& arguments) {
    const TCmdLineParams params = NormalizeCmdLineParams(arguments);
    // Order does not matter, since any named job returns true. Example: SESSION="a.uld" counts;
    // session= with only blanks does not.
    for (const char* job : {"session", "workspace", "source_sql", "dest_sql", "sql"}) {
        if (!CmdParamValue(params, job).empty()) {
            return true;
        }
    }
    return false;
}

int TDBConvertApp::RunCommandLine() {
    TCommandLineRunner runner;
    {
        std::lock_guard lock(RunnerStore().Mutex);
        // The runner is copied under the lock and called outside it, so a runner that registers
        // another runner does not deadlock on the non-recursive mutex.
        runner = RunnerStore().Runner;
    }
    if (!runner) {
        std::fputs("command-line runs are not available in this build\n", stderr);
        return 1;
    }
    return runner(*this);
}

void TDBConvertApp::GetSystemInfo(std::string& text) const {
    TConvertApp::GetSystemInfo(text);
    // With SourceIsDest, both lines come from the one shared factory and show the same server.
    if (const TDBObjectFactory* source = SourceDBObjectFactory();
        source != nullptr && source->GetConnection()->Connected()) {
        text += "\r\nSource DB Version: " + source->GetConnection()->ServerVersion();
    }
    if (const TDBObjectFactory* dest = DestDBObjectFactory();
        dest != nullptr && dest->GetConnection()->Connected()) {
        text += "\r\nDest DB Version: " + dest->GetConnection()->ServerVersion();
    }
}

std::string DBInfo(const TDBObjectFactory* factory) {
    // Example: a connected factory of type Mysql gives "DB Type: Mysql", CR LF, then "Version: "
    // plus its server version. An unconnected or missing side gives "".
    if (factory == nullptr || !factory->GetConnection()->Connected()) {
        return {};
    }
    return "DB Type: " + factory->GetDBType() + "\r\n" +
           "Version: " + factory->GetConnection()->ServerVersion();
}

void TDBConvertApp::GetSourceDBInfo(std::string& text) const {
    text = DBInfo(SourceDBObjectFactory());
}

void TDBConvertApp::GetDestDBInfo(std::string& text) const {
    text = DBInfo(DestDBObjectFactory());
}

TLogonOption* TDBConvertApp::GetSourceLogonOption() const {
    const TDBObjectFactory* factory = SourceDBObjectFactory();
    // Null when that side has no factory, which happens when its type name maps to an empty one.
    return factory == nullptr ? nullptr : factory->GetLogon()->GetLogonOption();
}

TLogonOption* TDBConvertApp::GetDestLogonOption() const {
    const TDBObjectFactory* factory = DestDBObjectFactory();
    return factory == nullptr ? nullptr : factory->GetLogon()->GetLogonOption();
}

void TDBConvertApp::InitSourceDBType() {
    // Virtual, so a derived application can fix a side's type instead of taking config.ini's.
    FSourceDBType = ShortCodeToDBType(TConfigSettings::Current().SourceDBType);
}

void TDBConvertApp::InitDestDBType() {
    FDestDBType = ShortCodeToDBType(TConfigSettings::Current().DestDBType);
}

// Order matters: types come before factories, factories before the convert factories bound to
// their connections, and the globals last, so they point at objects that already exist.
void TDBConvertApp::CreateGlobalObjects() {
    InitSourceDBType();
    InitDestDBType();
    FSourceDBObjectFactory = MakeFactory(FSourceDBType);
    // Under SourceIsDest no second factory is made. DestDBObjectFactory then returns the source
    // one, so both convert factories bind the same connection.
    if (!SourceIsDest()) {
        FDestDBObjectFactory = MakeFactory(FDestDBType);
    }
    FSourceConvertObjectFactory = MakeConvertFactory(SourceDBObjectFactory());
    FDestConvertObjectFactory = MakeConvertFactory(DestDBObjectFactory());
    GSourceDBObjectFactory = SourceDBObjectFactory();
    GDestDBObjectFactory = DestDBObjectFactory();
    GSourceConvertObjectFactory = SourceConvertObjectFactory();
    GDestConvertObjectFactory = DestConvertObjectFactory();
}

void TDBConvertApp::FreeGlobalObjects() {
    // Globals are cleared before the objects are released, so no global points at freed memory.
    GSourceDBObjectFactory = nullptr;
    GDestDBObjectFactory = nullptr;
    GSourceConvertObjectFactory = nullptr;
    GDestConvertObjectFactory = nullptr;
    FSourceDBObjectFactory.reset();
    FDestDBObjectFactory.reset();  // empty when SourceIsDest: the shared factory is released once
    FSourceConvertObjectFactory.reset();
    FDestConvertObjectFactory.reset();
}

}  // namespace verrandel
