#pragma once
// Runs one session file from the command line: the session object factory opens the session and
// makes the log outputer and the executor; the executor converts every item, writing its lines
// to the log file.
#include <string>

namespace verrandel {

class TSessionObjectFactory;

class TConvertSessionCmdHandler {
public:
    // The factory is not owned.
    explicit TConvertSessionCmdHandler(TSessionObjectFactory* factory) : FFactory(factory) {}

    // Returns true only when the run finished and every item ended "Success". Executor,
    // outputer and session are released in this order, also when a step throws; the exception
    // then reaches the caller.
    bool Execute(const std::string& sessionFile, const std::string& logFile);

private:
    TSessionObjectFactory* FFactory;
};

}  // namespace verrandel
