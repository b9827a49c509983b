#pragma once
// Logon settings of one database type: adds the Unicode switch and the SSH tunnel settings to
// TLogonOption and copies itself onto a connection (and tunnel) before a logon. The per-type
// classes are created by qualified name "U<type>DBLogonOption.T<type>DBLogonOption".
#include <string>

#include "connect/ULogonOption.h"
#include "connect/USSHConnectionOption.h"

namespace verrandel {

class TUniConnection;
class TSSHTunnel;

class TDBLogonOption : public TLogonOption {
public:
    // "True" or "False" as stored; read as a boolean by the usual rule, false by default. Handed
    // to the connection's "UseUnicode" option and written into command lines unchanged.
    std::string UseUnicode;
    bool UseSSH = false;
    TSSHConnectionOption SSHOption;

    // "Software\Corbelix\" + GetDBType() + "List" ("PostgreSQL" written "Postgres", "SQL Server"
    // written "SqlServer").
    std::string GetRegistryKey() const override;
    std::string GetKindName() const override { return GetDBType(); }
    // "DBType: <type>, UseSSH: <-1|0>, UseUnicode: <as stored>".
    std::string GetDescription() const override;

    virtual void LoadFromConnection(const TUniConnection& connection) = 0;
    virtual void ApplyToConnection(TUniConnection& connection) const = 0;
    // "Oracle", "Mysql".
    virtual std::string GetDBType() const = 0;
    // UseSSH := whether the tunnel forwards; the SSH settings from the tunnel; then
    // LoadFromConnection. tunnel may be null (no SSH client in the build).
    virtual void LoadFromConnectionAndTunnel(const TUniConnection& connection, const TSSHTunnel* tunnel);
    // The SSH settings onto the tunnel (when there is one), then ApplyToConnection.
    virtual void ApplyToConnectionAndTunnel(TUniConnection& connection, TSSHTunnel* tunnel) const;
    // Called once when the logon object is built.
    virtual void AttachConnection(TUniConnection& /*connection*/) {}
    // Runs after every successful logon.
    virtual void AfterConnect(TUniConnection& /*connection*/) {}
    // user + "@", server + ":", port + ":" (port > 0), database; one trailing ":" removed. The
    // name under which a successful logon is kept in the recent list.
    virtual std::string GetConnectionName(const TUniConnection& connection) const;

protected:
    void ReadFromRegistry(const TSettingsStore& store, const std::string& key) override;
    void WriteToRegistry(TSettingsStore& store, const std::string& key) const override;
    void ReadFromIni(const TIniFile& ini, const std::string& section) override;
    void WriteToIni(TIniFile& ini, const std::string& section) const override;
};

}  // namespace verrandel
