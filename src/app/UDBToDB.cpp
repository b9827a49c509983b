/*
 * Keeps the desktop interface's window runner and its availability check in one lazily built,
 * mutex-guarded registration, through which the application starts an interactive run or learns
 * why it cannot. SetGUIRunner writes the pair; GUIUnavailableReason and RunGUI copy what they need
 * under the lock and call it only after releasing it, so a runner or check may itself re-register
 * without blocking on the mutex.
 */
#include "app/UDBToDB.h"

#include <cstdio>
#include <mutex>

#include "session/USessionObjectFactory.h"

namespace verrandel {
namespace {

// Reached through functions: the desktop interface registers from a static initialiser, which
// may run before this file's globals would be constructed.
struct TGUIRegistration {
    std::mutex Mutex;
    TDBToDB::TGUIRunner Runner;
    TDBToDB::TGUIAvailability Availability;
};

TGUIRegistration& Registration() {
    static TGUIRegistration registration;
    return registration;
}
constexpr const char* kNoDesktopInterface =
    "the desktop interface is not part of this build; run with arguments for a command-line run.";

}  // namespace

void TDBToDB::SetGUIRunner(TGUIRunner runner, TGUIAvailability availability) {
    auto& registration = Registration();
    std::lock_guard lock(registration.Mutex);
    registration.Runner = std::move(runner);
    registration.Availability = std::move(availability);
}

std::string TDBToDB::GUIUnavailableReason() {
    TGUIAvailability availability;
    {
        auto& registration = Registration();
        std::lock_guard lock(registration.Mutex);
        // The runner alone decides whether the desktop interface is present: a check registered
        // without a runner is ignored.
        if (!registration.Runner) {
            return kNoDesktopInterface;
        }
        availability = registration.Availability;
    }
    // A runner registered without a check means a window can always be opened, so the reason is
    // empty.
    return availability ? availability() : std::string();
}

int TDBToDB::RunGUI() {
    TGUIRunner runner;
    {
        auto& registration = Registration();
        std::lock_guard lock(registration.Mutex);
        runner = registration.Runner;
    }
    if (!runner) {
        std::fprintf(stderr, "verrandel: %s\n", kNoDesktopInterface);
        // Exit status 2 tells the caller an interactive start had no desktop interface to run.
        return 2;
    }
    return runner(*this);
}

void TDBToDB::CreateSessionObjectFactory() {
    FSessionObjectFactory = MakeOwned<TSessionObjectFactory, TDBToDBSessionObjectFactory>();
}

}  // namespace verrandel
