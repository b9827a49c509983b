#include "app/UDBToDB.h"

#include <cstdio>
#include <mutex>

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
    // The database-to-database session object factory is created here once it exists; until
    // then FSessionObjectFactory stays null.
}

}  // namespace verrandel
