/*
 * Builds and releases the shared conversion objects around TApp's run. Initialize fills the
 * members and global pointers, Run frees the adopted instance on every exit, and TearDown undoes
 * Initialize once.
 */
#include "app/UConvertApp.h"

#include "app/ULog.h"
#include "app/ULogonBatchFileCreator.h"
#include "platform/UErrors.h"
#include "session/USessionManager.h"

namespace verrandel {

TConvertApp::~TConvertApp() {
    // When a derived destructor already ran TearDown, the guard makes this a no-op; run from here,
    // FreeGlobalObjects would reach only this level's empty version.
    TearDown();
}

TConvertApp* TConvertApp::App() {
    auto* app = dynamic_cast<TConvertApp*>(GApplication);
    if (app == nullptr) {
        throw EVerrandelError("TConvertApp not create.");
    }
    return app;
}

void TConvertApp::Initialize() {
    try {
        CreateSessionObjectFactory();
        CreateGlobalObjects();
        GSessionObjectFactory = FSessionObjectFactory.get();
        GUseStandardDateTimeText = UseStandardDateTimeText();
        FLogonBatchFileCreator =
            MakeOwned<TLogonBatchFileCreator>(GetSourceLogonOption(), GetDestLogonOption());
        FSessionManager = MakeOwned<TSessionManager>();
    } catch (const EAbort&) {
        // An EAbort passes unchanged, so it is not shown again in the error report.
        throw;
    } catch (const std::exception& e) {
        ShowErrorReport(e.what());
        throw EAbort();
    }
}

int TConvertApp::Run() {
    int status = 1;
    try {
        status = TApp::Run();
    } catch (...) {
        FreeInstance();
        throw;
    }
    // May destroy this object: nothing below touches it.
    FreeInstance();
    return status;
}

void TConvertApp::TearDown() {
    if (FTornDown) {
        return;
    }
    FTornDown = true;
    // The global is cleared before the factory is freed, so it never points at a freed object.
    GSessionObjectFactory = nullptr;
    FSessionObjectFactory.reset();
    FreeGlobalObjects();
    FSessionManager.reset();
    FLogonBatchFileCreator.reset();
}

}  // namespace verrandel
