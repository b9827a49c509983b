#include "dac/UUniConnection.h"

namespace verrandel {

TUniConnection::~TUniConnection() {
    try {
        Disconnect();
    } catch (...) {
        // A session that fails to close cleanly is gone anyway.
    }
}

void TUniConnection::Connect() {
    if (FSession)
        return;
    TDacConnectParams params;
    params.Server = Server;
    params.Port = Port;
    params.Username = Username;
    params.Password = Password;
    params.Database = Database;
    params.Options = SpecificOptions;
    std::unique_ptr<IDacProvider> provider = CreateDacProvider(ProviderName);
    FSession = provider->Connect(params);
    ++FSessionSerial;
}

void TUniConnection::Disconnect() {
    if (!FSession)
        return;
    std::unique_ptr<IDacSession> session = std::move(FSession);
    session->Close();
}

bool TUniConnection::Ping() {
    if (!FSession)
        return false;
    try {
        return FSession->Ping();
    } catch (const EDatabaseError&) {
        return false;
    }
}

std::string TUniConnection::ServerVersion() {
    return Session().ServerVersion();
}

void TUniConnection::StartTransaction() {
    Session().StartTransaction();
}

void TUniConnection::Commit() {
    Session().Commit();
}

void TUniConnection::Rollback() {
    Session().Rollback();
}

bool TUniConnection::InTransaction() const {
    return FSession && FSession->InTransaction();
}

int64_t TUniConnection::ExecSQL(const std::string& sql) {
    return Session().ExecuteDirect(sql);
}

IDacSession& TUniConnection::Session() {
    if (!FSession)
        throw EDatabaseError("Connection is not open");
    return *FSession;
}

std::string ConnectionDisplayName(const TUniConnection& connection) {
    std::string name;
    if (!connection.Username.empty()) {
        name += connection.Username + "@";
    }
    if (!connection.Server.empty()) {
        name += connection.Server + ":";
    }
    if (connection.Port > 0) {
        name += std::to_string(connection.Port) + ":";
    }
    name += connection.Database;
    if (!name.empty() && name.back() == ':') {
        name.pop_back();
    }
    return name;
}

}  // namespace verrandel
