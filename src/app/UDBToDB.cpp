#include "app/UDBToDB.h"

#include <cstdio>
#include <mutex>

#include "session/USessionObjectFactory.h"

namespace verrandel {
namespace {

std::mutex GRunnerMutex;
TDBToDB::TGUIRunner GGUIRunner;
TDBToDB::TGUIAvailability GGUIAvailability;
constexpr const char* kNoDesktopInterface =
    "the desktop interface is not part of this build; run with arguments for a command-line run.";

}  // namespace

void TDBToDB::SetGUIRunner(TGUIRunner runner, TGUIAvailability availability) {
    std::lock_guard lock(GRunnerMutex);
    GGUIRunner = std::move(runner);
    GGUIAvailability = std::move(availability);
}

std::string TDBToDB::GUIUnavailableReason() {
    TGUIAvailability availability;
    {
        std::lock_guard lock(GRunnerMutex);
        if (!GGUIRunner) {
            return kNoDesktopInterface;
        }
        availability = GGUIAvailability;
    }
    return availability ? availability() : std::string();
}

int TDBToDB::RunGUI() {
    TGUIRunner runner;
    {
        std::lock_guard lock(GRunnerMutex);
        runner = GGUIRunner;
    }
    if (!runner) {
        std::fprintf(stderr, "verrandel: %s\n", kNoDesktopInterface);
        return 2;
    }
    return runner(*this);
}

void TDBToDB::CreateSessionObjectFactory() {
    FSessionObjectFactory = MakeOwned<TSessionObjectFactory, TDBToDBSessionObjectFactory>();
}

}  // namespace verrandel
