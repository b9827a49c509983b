#include "connect/UDBObjectFactory.h"

#include "connect/UDBLogon.h"
#include "connect/UDBLogonOption.h"
#include "connect/USqlExecutor.h"
#include "dac/UUniConnection.h"
#include "metadata/UDBDictionary.h"
#include "metadata/UDBHelper.h"

namespace verrandel {

TDBObjectFactory::TDBObjectFactory(const std::string& dbType) : FDBType(dbType) {
    FLogon = CreateDBLogon(dbType);
    FDictionary = CreateDictionary(FLogon->GetConnection());
    FSqlExecutor = CreateSqlExecutor(FLogon->GetConnection());
}

TDBObjectFactory::~TDBObjectFactory() {
    FSqlExecutor.reset();
    FDictionary.reset();
    FLogon.reset();
}

TUniConnection* TDBObjectFactory::GetConnection() const {
    return FLogon->GetConnection();
}

std::unique_ptr<TUniConnection> TDBObjectFactory::CreateConnection(const std::string& dbType) {
    auto connection = std::make_unique<TUniConnection>();
    connection->LoginPrompt = false;
    connection->ProviderName = DBTypeToProviderName(NormalizeDBType(dbType));
    return connection;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const std::string& dbType) {
    return CreateByDBType<TDBHelper>(dbType, "DBHelper", "TDBHelper");
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateDBLogonOption(const std::string& dbType) {
    return CreateByDBType<TDBLogonOption>(dbType, "DBLogonOption", "TDBLogonOption");
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateDBLogon(const std::string& dbType) {
    return std::make_unique<TDBLogon>(dbType);
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDictionary(TUniConnection* connection) {
    auto dictionary =
        CreateByDBType<TDBDictionary>(connection->ProviderName, "DBDictionary", "TDBDictionary");
    dictionary->SetConnection(connection);
    return dictionary;
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TUniConnection* connection) {
    return std::make_unique<TUniSqlExecutor>(connection);
}

}  // namespace verrandel
