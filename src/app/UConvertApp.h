#pragma once
// Adds the single-instance rule and the conversion objects every run shares: the session
// object factory, the session manager and the logon batch-file creator, published through the
// global stores. Objects of later layers are forward-declared and owned through TOwned, so this
// level compiles before they exist; while a creator is absent the member stays null.
//
// Construction is two-phased: the constructor registers the object, Initialize() creates the
// shared objects through the virtual creators (C++ does not dispatch to derived classes while a
// base is being constructed). TearDown() releases them in the reverse order; the most derived
// level that overrides FreeGlobalObjects calls it from its destructor.
#include "app/UApp.h"
#include "platform/UOwned.h"

namespace verrandel {

class TSessionObjectFactory;
class TSessionManager;
class TLogonBatchFileCreator;
class TLogonOption;

class TConvertApp : public TApp {
public:
    using TApp::TApp;
    ~TConvertApp() override;

    // The application object as TConvertApp; throws "TConvertApp not create." when none exists.
    static TConvertApp* App();

    // Creates the shared objects and fills the global stores. A failure is shown in the
    // error-report dialog and start-up is abandoned with EAbort.
    void Initialize();
    // Runs, then releases the instance made on demand.
    int Run() override;

    virtual bool UseStandardDateTimeText() const { return false; }
    virtual TLogonOption* GetSourceLogonOption() const = 0;
    virtual TLogonOption* GetDestLogonOption() const = 0;

    TSessionObjectFactory* SessionObjectFactory() const { return FSessionObjectFactory.get(); }
    TSessionManager* SessionManager() const { return FSessionManager.get(); }
    TLogonBatchFileCreator* LogonBatchFileCreator() const { return FLogonBatchFileCreator.get(); }

protected:
    virtual void CreateSessionObjectFactory() = 0;
    virtual void CreateGlobalObjects() = 0;
    virtual void FreeGlobalObjects() {}
    // Releases the session object factory, the global objects, the session manager and the
    // batch-file creator, in this order, and clears the global stores. Runs once.
    void TearDown();

    TOwned<TSessionObjectFactory> FSessionObjectFactory;
    TOwned<TSessionManager> FSessionManager;
    TOwned<TLogonBatchFileCreator> FLogonBatchFileCreator;

private:
    bool FTornDown = false;
};

}  // namespace verrandel
