#include "app/UApp.h"

#include <cstdio>
#include <exception>

#include "app/UFileLogAppender.h"
#include "app/ULog.h"
#include "platform/UErrors.h"
#include "platform/ULocale.h"
#include "platform/USystemInfo.h"

namespace verrandel {

TApp* GApplication = nullptr;
TSessionObjectFactory* GSessionObjectFactory = nullptr;
TDBObjectFactory* GSourceDBObjectFactory = nullptr;
TDBObjectFactory* GDestDBObjectFactory = nullptr;
TDBConvertObjectFactory* GSourceConvertObjectFactory = nullptr;
TDBConvertObjectFactory* GDestConvertObjectFactory = nullptr;
bool GUseStandardDateTimeText = false;

namespace {

std::vector<std::string> GProcessArguments;
std::unique_ptr<TApp> GOwnedInstance;

}  // namespace

bool AppIsGUIMode() {
    return TApp::IsGUIMode();
}

TApp::TApp(std::vector<std::string> arguments) : FArguments(std::move(arguments)) {
    if (GApplication != nullptr) {
        throw EAbort();
    }
    FAppName = AppNameFromPath(FArguments.empty() ? std::string() : FArguments.front());
    GApplication = this;
}

TApp::~TApp() {
    StopInteractiveLogging();
    if (GApplication == this) {
        GApplication = nullptr;
    }
}

TApp* TApp::Instance() {
    if (GApplication == nullptr) {
        throw EVerrandelError("TApp not create.");
    }
    return GApplication;
}

bool TApp::IsGUIMode() {
    return GApplication != nullptr && GApplication->FIsGUI;
}

void TApp::SetProcessArguments(int argc, const char* const* argv) {
    GProcessArguments.assign(argv, argv + argc);
}

const std::vector<std::string>& TApp::ProcessArguments() {
    return GProcessArguments;
}

void TApp::AdoptInstance(std::unique_ptr<TApp> app) {
    GOwnedInstance = std::move(app);
}

void TApp::FreeInstance() {
    GOwnedInstance.reset();
}

std::string TApp::AppNameFromPath(const std::string& executablePath) {
    const size_t slash = executablePath.find_last_of('/');
    std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    if (const size_t ext = name.find(".exe"); ext != std::string::npos) {
        name.erase(ext, 4);
    }
    return name;
}

int TApp::Run() {
    TLog::Global().Debug("Start " + FAppName);
    if (IsCommandLineMode()) {
        try {
            return RunCommandLine();
        } catch (const std::exception& e) {
            TLog::Global().Debug(e.what());
            std::fprintf(stderr, "%s\n", e.what());
        } catch (...) {
            TLog::Global().Debug("unknown exception");
            std::fprintf(stderr, "unknown exception\n");
        }
        return 1;
    }
    FIsGUI = true;
    StartInteractiveLogging();
    int status = 1;
    try {
        status = RunGUI();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        HandleException(e.what());
    }
    StopInteractiveLogging();
    return status;
}

void TApp::StartInteractiveLogging() {
    const std::string folder = GetAppDataFolder(FAppName);
    FExceptionLogAppender = std::make_unique<TFileLogAppender>(folder + "exception.log", llError);
    TLog::Global().AddAppender(FExceptionLogAppender.get());
    TExceptionStat::Start();
}

void TApp::StopInteractiveLogging() {
    if (FExceptionLogAppender) {
        TLog::Global().RemoveAppender(FExceptionLogAppender.get());
        FExceptionLogAppender.reset();
        TExceptionStat::Stop();
    }
}

void TApp::GetSystemInfo(std::string& text) const {
    text = OperatingSystemText() + "\r\n" + "System Language: " + Locale().LanguageName() + "\r\n" +
           "System Decimal Separator: " + Locale().DecimalSeparator();
}

void TApp::HandleException(const std::string& message) {
    try {
        TLog::Global().Error(message);
    } catch (const std::exception& e) {
        // The error log itself failed; the message still reaches the user below.
        std::fprintf(stderr, "%s\n", e.what());
    }
    if (FIsGUI) {
        ShowErrorReport(message);
    }
    TExceptionStat::ClearPendingErrors();
}

}  // namespace verrandel
