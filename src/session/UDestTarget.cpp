/*
 * Guards access to the global target factories. The Require functions throw EVerrandelError
 * prefixed with the operation name. TargetConnected, ConnectedTargetDefaultSchema and
 * TargetDisplayName return false or empty instead of throwing.
 */
#include "session/UDestTarget.h"

#include "app/UGlobals.h"
#include "app/ULog.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "reading/UDBConvertObjectFactory.h"

namespace verrandel {

TDBObjectFactory& RequireTargetDB(const std::string& operation) {
    if (GDestDBObjectFactory == nullptr || GDestDBObjectFactory->GetDictionary() == nullptr)
        throw EVerrandelError(operation + ": no target database");
    return *GDestDBObjectFactory;
}

TDBConvertObjectFactory& RequireTargetWriters(const std::string& operation) {
    if (GDestConvertObjectFactory == nullptr || GDestConvertObjectFactory->Connection() == nullptr)
        throw EVerrandelError(operation + ": no target database writers");
    return *GDestConvertObjectFactory;
}

bool TargetConnected() {
    // A factory without a dictionary counts as not connected, matching the check in
    // RequireTargetDB.
    if (GDestDBObjectFactory == nullptr || GDestDBObjectFactory->GetDictionary() == nullptr)
        return false;
    const TUniConnection* connection = GDestDBObjectFactory->GetConnection();
    return connection != nullptr && connection->Connected();
}

std::string ConnectedTargetDefaultSchema() {
    if (!TargetConnected())
        return {};
    // Only EVerrandelError is caught and logged as information; other exceptions propagate.
    try {
        return GDestDBObjectFactory->GetDictionary()->GetDefaultSchema();
    } catch (const EVerrandelError& e) {
        TLog::Global().Info(std::string("The target's default schema is unknown: ") + e.what());
        return {};
    }
}

std::string TargetDisplayName() {
    // Checks only that a connection exists, not whether it is open or has a dictionary.
    if (GDestDBObjectFactory == nullptr || GDestDBObjectFactory->GetConnection() == nullptr)
        return {};
    return ConnectionDisplayName(*GDestDBObjectFactory->GetConnection());
}

}  // namespace verrandel
