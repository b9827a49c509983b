/*
 * Opens a session file through the factory and lets a new executor run it with a log outputer,
 * reporting overall success.
 */
#include "app/UConvertSessionCmdHandler.h"

#include <memory>

#include "engine/UOutputer.h"
#include "engine/USessionExecutor.h"
#include "engine/UConvertSession.h"
#include "platform/UErrors.h"
#include "platform/UStopSignal.h"
#include "session/USessionObjectFactory.h"

namespace verrandel {

bool TConvertSessionCmdHandler::Execute(const std::string& sessionFile, const std::string& logFile) {
    if (FFactory == nullptr) {
        throw EVerrandelError("No session object factory: " + sessionFile);
    }
    // Declared in reverse release order: the executor goes first, the session last.
    std::unique_ptr<TTaskSession> session = FFactory->OpenSession(sessionFile);
    std::unique_ptr<TOutputer> outputer = FFactory->NewOutputer(logFile);
    std::unique_ptr<TSessionExecutor> executor = FFactory->NewExecutor();
    // The executor gets raw pointers; the locals keep the session and outputer alive until the
    // executor is destroyed.
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    executor->SetStopSignal(StopSignalReceived);
    const bool finished = executor->Execute();
    // A run that did not finish counts as failed, even when every item it reached succeeded.
    return finished && executor->AllItemsSucceeded();
}

}  // namespace verrandel
