#include "app/UDBConvertApp.h"

#include <cstdio>
#include <mutex>

#include "app/UAppSettings.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

std::mutex GRunnerMutex;
TDBConvertApp::TCommandLineRunner GCommandLineRunner;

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
    std::lock_guard lock(GRunnerMutex);
    GCommandLineRunner = std::move(runner);
}

bool TDBConvertApp::ArgumentsNameJob(const std::vector<std::string>& arguments) {
    for (const char* job : {"session", "workspace", "source_sql", "dest_sql", "sql"}) {
        for (const auto& argument : arguments) {
            const size_t eq = argument.find('=');
            if (eq != std::string::npos && SameText(argument.substr(0, eq), job)) {
                if (!Trim(argument.substr(eq + 1)).empty()) {
                    return true;
                }
                break;  // the first occurrence of a name counts
            }
        }
    }
    return false;
}

std::string TDBConvertApp::ShortCodeToDBType(const std::string& code) {
    struct TCode {
        const char* Code;
        const char* Type;
    };
    static constexpr TCode kCodes[] = {
        {"My", "Mysql"}, {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Sql", "MsSql"}, {"Mdb", "Access"}};
    for (const auto& entry : kCodes) {
        if (code == entry.Code) {
            return entry.Type;
        }
    }
    return code;
}

int TDBConvertApp::RunCommandLine() {
    TCommandLineRunner runner;
    {
        std::lock_guard lock(GRunnerMutex);
        runner = GCommandLineRunner;
    }
    if (!runner) {
        std::fputs("command-line runs are not available in this build\n", stderr);
        return 1;
    }
    return runner(*this);
}

void TDBConvertApp::GetSystemInfo(std::string& text) const {
    TConvertApp::GetSystemInfo(text);
    // "Source DB Version: " / "Dest DB Version: " lines join here for connected sides once the
    // database object factories exist; without them no side is connected.
}

void TDBConvertApp::GetSourceDBInfo(std::string& text) const {
    // Only a connected side has information; no side can be connected without its factory.
    text.clear();
}

void TDBConvertApp::GetDestDBInfo(std::string& text) const {
    text.clear();
}

TLogonOption* TDBConvertApp::GetSourceLogonOption() const {
    return nullptr;
}

TLogonOption* TDBConvertApp::GetDestLogonOption() const {
    return nullptr;
}

void TDBConvertApp::InitSourceDBType() {
    FSourceDBType = ShortCodeToDBType(TConfigSettings::Current().SourceDBType);
}

void TDBConvertApp::InitDestDBType() {
    FDestDBType = ShortCodeToDBType(TConfigSettings::Current().DestDBType);
}

void TDBConvertApp::CreateGlobalObjects() {
    InitSourceDBType();
    InitDestDBType();
    // The database object factories (from the two type names) and the convert object factories
    // bound to their connections are created here once those classes exist; until then every
    // store below stays null.
    GSourceDBObjectFactory = SourceDBObjectFactory();
    GDestDBObjectFactory = DestDBObjectFactory();
    GSourceConvertObjectFactory = SourceConvertObjectFactory();
    GDestConvertObjectFactory = DestConvertObjectFactory();
}

void TDBConvertApp::FreeGlobalObjects() {
    GSourceDBObjectFactory = nullptr;
    GDestDBObjectFactory = nullptr;
    GSourceConvertObjectFactory = nullptr;
    GDestConvertObjectFactory = nullptr;
    FSourceDBObjectFactory.reset();
    FDestDBObjectFactory.reset();
    FSourceConvertObjectFactory.reset();
    FDestConvertObjectFactory.reset();
}

}  // namespace verrandel
