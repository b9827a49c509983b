#pragma once
// Stop requests from the terminal or a service manager (SIGINT, SIGTERM) for headless runs. No
// signal handler runs program code: both signals are blocked in every thread and taken by one
// watcher thread with sigwait. The first one sets the stop request, which the run polls between
// records and items; a second one ends the process at once (the signal's default action).
namespace verrandel {

// Blocks SIGINT and SIGTERM in the calling thread (and so in every thread it starts later) and
// starts the watcher. Call once, early, from the main thread before other threads exist; later
// calls do nothing. Throws EVerrandelError with the system's text when the watcher cannot start.
void InstallStopSignalWatcher();
// True once SIGINT or SIGTERM arrived after InstallStopSignalWatcher (never without it).
bool StopSignalReceived();

}  // namespace verrandel
