#pragma once
// Runs a whole session and reports through an outputer.
#include <functional>

namespace verrandel {

class TOutputer;
class TTaskSession;

class TSessionExecutor {
public:
    virtual ~TSessionExecutor() = default;
    // The session to run (not owned).
    virtual void SetSession(TTaskSession* session) { FSession = session; }
    // The outputer every line goes to (not owned).
    void SetOutputer(TOutputer* outputer) { FOutputer = outputer; }
    // True when the run ended normally (items may still have failed); false when it broke off.
    virtual bool Execute() = 0;
    virtual void Stop() = 0;
    // A stop request from outside the run (a signal): polled between records and before each
    // item; once it answers true the run stops as Stop does. Nothing here.
    virtual void SetStopSignal(std::function<bool()> /*requested*/) {}
    // After Execute: every item of the run ended "Success" (the command line exits 0 only then).
    virtual bool AllItemsSucceeded() const = 0;

protected:
    TTaskSession* FSession = nullptr;
    TOutputer* FOutputer = nullptr;
};

}  // namespace verrandel
