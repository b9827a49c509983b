#pragma once
// A database connection whose provider is chosen by name. Settings may be changed while it is
// closed; Connect opens a session through the named provider.
#include <memory>
#include <string>

#include "dac/UDacProvider.h"

namespace verrandel {

class TUniConnection {
public:
    TUniConnection() = default;
    ~TUniConnection();
    TUniConnection(const TUniConnection&) = delete;
    TUniConnection& operator=(const TUniConnection&) = delete;

    std::string ProviderName;  // "MySQL", "Oracle"
    std::string Server;
    int Port = 0;
    std::string Username;
    std::string Password;
    std::string Database;
    bool LoginPrompt = false;  // kept for the settings' sake; no prompt is ever shown
    TSpecificOptions SpecificOptions;

    // Opens a session through the provider named by ProviderName. Throws EDatabaseError with the
    // provider's message; the connection stays closed then.
    void Connect();
    void Disconnect();
    bool Connected() const { return FSession != nullptr; }
    // A round trip to the server; false when the session is closed or the server is gone.
    bool Ping();
    std::string ServerVersion();

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Runs SQL text unprepared; returns affected rows.
    int64_t ExecSQL(const std::string& sql);

    // The open session; throws EDatabaseError "Connection is not open" when closed.
    IDacSession& Session();
    // Grows by one with every successful Connect, so statements made on an earlier session can
    // tell that they must be made again.
    uint64_t SessionSerial() const { return FSessionSerial; }

private:
    std::unique_ptr<IDacSession> FSession;
    uint64_t FSessionSerial = 0;
};

// The name a connection is shown by: user@server:port:database, with absent parts left out.
std::string ConnectionDisplayName(const TUniConnection& connection);

}  // namespace verrandel
