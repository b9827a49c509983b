#pragma once
// Logon settings of an Oracle database, and where the Oracle client keeps its net service
// aliases. Command-line names: oracle_username / username, oracle_password / password (else the
// environment variable VERRANDEL_ORACLE_PASSWORD), oracle_database / database, oracle_mode /
// mode, oracle_unicode / unicode.
//
// Every connection goes through the Oracle client. "OCI Connect" hands it Database as it stands
// (a net service alias, an Easy Connect text or a descriptor); "TCP/IP Connect" hands it
// "Server:Port:Database", which the provider turns into a descriptor naming the SID.
#include <string>
#include <vector>

#include "connect/UDBLogonOption.h"

namespace verrandel {

class TOracleDBLogonOption : public TDBLogonOption {
public:
    static constexpr const char* kPasswordEnvironmentVariable = "VERRANDEL_ORACLE_PASSWORD";
    static constexpr const char* kOciConnect = "OCI Connect";
    static constexpr const char* kTcpIpConnect = "TCP/IP Connect";

    std::string Username;
    std::string Protocol;  // kOciConnect or kTcpIpConnect
    std::string Server;    // host, with "TCP/IP Connect"
    std::string Port;      // with "TCP/IP Connect"
    std::string Database;  // net service alias (OCI) or SID (TCP/IP)
    std::string Mode;      // "Normal", "SYSDBA", "SYSOPER", any case

    std::string ClassName() const override { return "TOracleDBLogonOption"; }
    std::string GetDBType() const override { return "Oracle"; }
    // "Please enter Username.", "Please enter Password.", "Please enter Database.".
    bool IsValid() override;
    // A database text of the form host:port:SID selects "TCP/IP Connect" with those three parts;
    // any other text (alias, Easy Connect, descriptor) selects "OCI Connect" and stays whole.
    void LoadFromParams(const TCmdLineParams& params) override;
    std::string GetCmdLineParams() const override;
    void LoadFromConnection(const TUniConnection& connection) override;
    void ApplyToConnection(TUniConnection& connection) const override;

    // "OCI Connect": Database; otherwise Server + ":" + Port + ":" + Database.
    std::string GetDatabaseText() const;
    // Without ":" selects "OCI Connect" with the text as Database; otherwise "TCP/IP Connect"
    // with the first three ":"-separated parts as Server, Port, Database. Throws
    // EVerrandelError when a text with ":" has fewer than three parts.
    void SetDatabaseText(const std::string& text);

protected:
    void ReadFromRegistry(const TSettingsStore& store, const std::string& key) override;
    void WriteToRegistry(TSettingsStore& store, const std::string& key) const override;
    void ReadFromIni(const TIniFile& ini, const std::string& section) override;
    void WriteToIni(TIniFile& ini, const std::string& section) const override;
};

// The Oracle client's home: $ORACLE_HOME, else the newest Instant Client folder
// (/usr/lib/oracle/*/client64/lib, /opt/oracle/instantclient*); "" when there is none.
std::string GetOracleHome();
// $TNS_ADMIN; "" when unset.
std::string GetTnsAdmin();
// Fills items with the net service aliases of the client's tnsnames.ora ($TNS_ADMIN, then
// <home>/network/admin, then <home>/net80/admin). Leaves items untouched when no TNS_ADMIN file
// exists and no client home is known.
void GetTnsAliases(std::vector<std::string>& items);
// The aliases defined in tnsnames.ora text: the names before "=" outside parentheses, with a
// ".WORLD" domain part dropped and other domain parts kept. Stops quietly at text it cannot read.
std::vector<std::string> ParseTnsAliases(const std::string& text);

}  // namespace verrandel
