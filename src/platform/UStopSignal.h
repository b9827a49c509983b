#pragma once
// Stop requests from the terminal or a service manager (SIGINT, SIGTERM) for headless runs. No
// signal handler runs program code: both signals are blocked in every thread and taken by one
// watcher thread with sigwait. The first one sets the stop request, which the run polls between
// records and items; a second one ends the process at once (the signal's default action).
#include <cstdint>
#include <functional>

namespace verrandel {

// Blocks SIGINT and SIGTERM in the calling thread (and so in every thread it starts later) and
// starts the watcher. Call once, early, from the main thread before other threads exist; later
// calls do nothing. Throws EVerrandelError with the system's text when the watcher cannot start.
void InstallStopSignalWatcher();
// True once SIGINT or SIGTERM arrived after InstallStopSignalWatcher (never without it).
bool StopSignalReceived();

// Work that the watcher runs on its own thread when the first stop signal arrives, for as long
// as the object lives: asking a database server to end a call that blocks the run (the one
// operation a session takes from another thread). The hook must return quickly and not throw;
// the destructor waits while the hook runs. Without the watcher no hook ever runs.
class TStopSignalHook {
public:
    explicit TStopSignalHook(std::function<void()> hook);
    ~TStopSignalHook();
    TStopSignalHook(const TStopSignalHook&) = delete;
    TStopSignalHook& operator=(const TStopSignalHook&) = delete;

private:
    uint64_t FId;
};

}  // namespace verrandel
