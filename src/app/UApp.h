#pragma once
// The root of the application chain: run-mode decision (any command-line argument selects a
// command-line run, none the interactive run), interactive error logging, the application-wide
// exception handler and the system information text. Exactly one application object exists;
// its constructor registers it in GApplication and its destructor clears it.
#include <memory>
#include <string>
#include <vector>

#include "app/UGlobals.h"

namespace verrandel {

class TFileLogAppender;

class TApp {
public:
    // arguments[0] is the executable's path, the rest the command-line arguments. Throws EAbort
    // when an application object already exists.
    explicit TApp(std::vector<std::string> arguments);
    virtual ~TApp();
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    // The application object; throws EVerrandelError "TApp not create." when none exists.
    static TApp* Instance();
    static bool IsGUIMode();

    // The process's arguments as main received them, kept for the instance made on demand.
    static void SetProcessArguments(int argc, const char* const* argv);
    static const std::vector<std::string>& ProcessArguments();
    // Releases the application object made on demand (see AdoptInstance), if any.
    static void FreeInstance();

    // The executable's file name without folder, its first ".exe" (case-sensitive) removed.
    static std::string AppNameFromPath(const std::string& executablePath);

    virtual bool IsCommandLineMode() const { return FArguments.size() > 1; }
    // Runs the chosen mode and returns the process exit status.
    virtual int Run();
    // The command-line run's exit status; this level has no command-line run and fails (1).
    virtual int RunCommandLine() { return 1; }
    // The interactive run's exit status.
    virtual int RunGUI() = 0;
    // Operating system, "System Language: ...", "System Decimal Separator: ..." (CR LF between).
    virtual void GetSystemInfo(std::string& text) const;

    // The application-wide handler for an exception no other code handled: logs the message at
    // error level on "Global", shows it when interactive, clears the pending-error log.
    void HandleException(const std::string& message);

    const std::string& AppName() const { return FAppName; }
    bool IsGUI() const { return FIsGUI; }
    const std::vector<std::string>& Arguments() const { return FArguments; }
    // The interactive run's error log appender; null outside an interactive run.
    TFileLogAppender* ExceptionLogAppender() const { return FExceptionLogAppender.get(); }

protected:
    // Makes app the instance that FreeInstance releases.
    static void AdoptInstance(std::unique_ptr<TApp> app);

private:
    void StartInteractiveLogging();
    void StopInteractiveLogging();

    bool FIsGUI = false;
    std::unique_ptr<TFileLogAppender> FExceptionLogAppender;
    std::string FAppName;
    std::vector<std::string> FArguments;
};

}  // namespace verrandel
