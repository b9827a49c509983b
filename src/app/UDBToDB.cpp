#include "app/UDBToDB.h"

#include <cstdio>
#include <mutex>

#include "session/USessionObjectFactory.h"

namespace verrandel {
namespace {

std::mutex GRunnerMutex;
TDBToDB::TGUIRunner GGUIRunner;

}  // namespace

void TDBToDB::SetGUIRunner(TGUIRunner runner) {
    std::lock_guard lock(GRunnerMutex);
    GGUIRunner = std::move(runner);
}

int TDBToDB::RunGUI() {
    TGUIRunner runner;
    {
        std::lock_guard lock(GRunnerMutex);
        runner = GGUIRunner;
    }
    if (!runner) {
        std::puts(
            "verrandel: the desktop interface is not part of this build; run with arguments "
            "for a command-line run (verrandel --help).");
        return 0;
    }
    return runner(*this);
}

void TDBToDB::CreateSessionObjectFactory() {
    FSessionObjectFactory = MakeOwned<TSessionObjectFactory, TDBToDBSessionObjectFactory>();
}

}  // namespace verrandel
