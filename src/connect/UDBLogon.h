#pragma once
// Everything one database side needs to log on: the connection, the logon options of the
// side's database type and, when the build has an SSH client, the tunnel. Logs on from a session
// file section or from command-line parameters, and checks before a run that the connection
// still answers. One object per side, kept for the program's lifetime by the side's database
// object factory. The logon dialog of the desktop interface works on GetConnection(),
// GetTunnel() and GetLogonOption(); the core holds no dialog.
#include <functional>
#include <memory>
#include <string>

#include "connect/UCmdLineParams.h"

namespace verrandel {

class TUniConnection;
class TDBLogonOption;
class TSSHTunnel;

class TDBLogon {
public:
    // Throws "Can not find class type: " / "Cast Error: " texts when the type has no logon
    // option class. The connection's provider is looked up when it opens.
    explicit TDBLogon(const std::string& dbType);
    ~TDBLogon();
    TDBLogon(const TDBLogon&) = delete;
    TDBLogon& operator=(const TDBLogon&) = delete;

    const std::string& DBType() const { return FDBType; }
    TDBLogonOption* GetLogonOption() const { return FLogonOption.get(); }
    TUniConnection* GetConnection() const { return FConnection.get(); }
    // Null when the build has no SSH client.
    TSSHTunnel* GetTunnel() const { return FTunnel.get(); }

    // Logon from a section of a session file ("SourceDB", "TargetDB"), through the SSH tunnel
    // when the section asks for one. Throws EVerrandelError "Can not via ini login database " +
    // database + ". " + reason (". At SSH connect: " + reason for the tunnel). Returns whether
    // the connection is open.
    bool LogonByIniFile(const std::string& fileName, const std::string& section);
    // Logon from command-line parameters; never opens a tunnel. Throws EVerrandelError
    // "Can not via cmd login database " + database + ". " + reason.
    bool LogonByParams(const TCmdLineParams& params);
    // Probes the connection with the dialect's test statement and reopens it when the probe
    // fails; a failed reopen is shown through the message handler. Never throws.
    bool EnsureConnected();
    // Closes the connection, then the tunnel.
    void Disconnect();
    // The options' name for the connection (the recent-list entry name).
    std::string GetConnectionName() const;

    // Shows a message to the user (EnsureConnected); the error-report dialog by default.
    using TMessageHandler = std::function<void(const std::string& message)>;
    void SetMessageHandler(TMessageHandler handler) { FMessageHandler = std::move(handler); }

private:
    std::string FDBType;
    std::unique_ptr<TSSHTunnel> FTunnel;
    std::unique_ptr<TDBLogonOption> FLogonOption;
    std::unique_ptr<TUniConnection> FConnection;
    TMessageHandler FMessageHandler;
};

}  // namespace verrandel
