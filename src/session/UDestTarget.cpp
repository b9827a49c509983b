#include "session/UDestTarget.h"

#include "app/UGlobals.h"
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
    if (GDestDBObjectFactory == nullptr || GDestDBObjectFactory->GetDictionary() == nullptr)
        return false;
    const TUniConnection* connection = GDestDBObjectFactory->GetConnection();
    return connection != nullptr && connection->Connected();
}

std::string ConnectedTargetDefaultSchema() {
    return TargetConnected() ? GDestDBObjectFactory->GetDictionary()->GetDefaultSchema() : std::string();
}

std::string TargetDisplayName() {
    if (GDestDBObjectFactory == nullptr || GDestDBObjectFactory->GetConnection() == nullptr)
        return {};
    return ConnectionDisplayName(*GDestDBObjectFactory->GetConnection());
}

}  // namespace verrandel
