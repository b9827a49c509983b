#pragma once
// Logon settings of a MySQL / MariaDB database. Command-line names: mysql_username / username,
// mysql_password / password (else the environment variable VERRANDEL_MYSQL_PASSWORD),
// mysql_server / server, mysql_database / database, mysql_port / port, mysql_unicode / unicode.
#include <string>

#include "connect/UDBLogonOption.h"

namespace verrandel {

class TMysqlDBLogonOption : public TDBLogonOption {
public:
    static constexpr const char* kPasswordEnvironmentVariable = "VERRANDEL_MYSQL_PASSWORD";
    // The packet size the client accepts (and, when configured, asks the server to): 500 MiB.
    static constexpr long long kMaxAllowedPacket = 524288000;

    std::string Username;
    std::string Server;
    std::string Database;  // may be empty
    std::string Port;      // decimal text

    std::string ClassName() const override { return "TMysqlDBLogonOption"; }
    std::string GetDBType() const override { return "Mysql"; }
    // "Please enter Username.", "Please enter Password.", "Please enter Server (hostname or ip).",
    // "Please enter Port." (first failing check).
    bool IsValid() override;
    void LoadFromParams(const TCmdLineParams& params) override;
    std::string GetCmdLineParams() const override;
    void LoadFromConnection(const TUniConnection& connection) override;
    // A port that is not a number connects to 3306. Also sets the client's packet limit and the
    // session time-outs of config.ini (lock wait, net_write_timeout, client read and write).
    void ApplyToConnection(TUniConnection& connection) const override;
    void LoadFromConnectionAndTunnel(const TUniConnection& connection, const TSSHTunnel* tunnel) override;
    // Sets the client's packet limit to kMaxAllowedPacket (ApplyToConnection sets it too, so the
    // first session has it). Only with
    // [DBWrite] RaiseServerPacketLimit=1: raises the server's GLOBAL max_allowed_packet to the
    // same when it is lower (logged; a refusal is logged at debug level and ignored) and
    // reconnects so that the session starts with it. Nothing happens on a closed connection.
    void AfterConnect(TUniConnection& connection) override;
    // With UseSSH: "SSH " + Username + "@" + SSHHost + ":" + Port + ":" + Database.
    std::string GetConnectionName(const TUniConnection& connection) const override;

protected:
    void ReadFromRegistry(const TSettingsStore& store, const std::string& key) override;
    // Throws EVerrandelError when Port is not a number (the store keeps it as an integer).
    void WriteToRegistry(TSettingsStore& store, const std::string& key) const override;
    void ReadFromIni(const TIniFile& ini, const std::string& section) override;
    void WriteToIni(TIniFile& ini, const std::string& section) const override;
};

}  // namespace verrandel
