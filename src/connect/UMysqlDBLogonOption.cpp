#include "connect/UMysqlDBLogonOption.h"

#include "app/UAppSettings.h"
#include "app/ULog.h"
#include "connect/USSHTunnel.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "platform/UErrors.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrUtils.h"
#include "platform/USystemInfo.h"

namespace verrandel {
namespace {

const TClassRegistrar<TMysqlDBLogonOption> registrar("UMysqlDBLogonOption.TMysqlDBLogonOption");

// The server's max_allowed_packet; 0 when it cannot be read.
long long ServerMaxAllowedPacket(TUniConnection& connection) {
    try {
        TUniQuery query(&connection);
        query.SetSql("SHOW VARIABLES LIKE '%max_allowed_packet%'");
        query.Open();
        long long value = 0;
        if (!query.Eof() && query.FieldCount() > 1 && TryStrToInt64(Trim(query.Value(1).Data), value)) {
            return value;
        }
    } catch (const std::exception&) {
    }
    return 0;
}

}  // namespace

bool TMysqlDBLogonOption::IsValid() {
    ErrorMessage.clear();
    if (Username.empty()) {
        ErrorMessage = "Please enter Username.";
    } else if (Password.empty()) {
        ErrorMessage = "Please enter Password.";
    } else if (Server.empty()) {
        ErrorMessage = "Please enter Server (hostname or ip).";
    } else if (Port.empty()) {
        ErrorMessage = "Please enter Port.";
    }
    return ErrorMessage.empty();
}

void TMysqlDBLogonOption::LoadFromParams(const TCmdLineParams& params) {
    Username = CmdParamValue(params, "mysql_username", "username");
    Password = CmdParamRawValue(params, "mysql_password", "password");
    if (Password.empty()) {
        Password = EnvironmentValue(kPasswordEnvironmentVariable);
    }
    Server = CmdParamValue(params, "mysql_server", "server");
    Database = CmdParamValue(params, "mysql_database", "database");
    Port = CmdParamValue(params, "mysql_port", "port");
    if (int port = 0; !Port.empty() && (!TryStrToInt(Port, port) || port < 1 || port > 65535)) {
        throw EVerrandelError("mysql_port: '" + Port + "' is not a valid port number");
    }
    UseUnicode = LowerCase(CmdParamValue(params, "mysql_unicode", "unicode"));
}

std::string TMysqlDBLogonOption::GetCmdLineParams() const {
    return CmdParamText("mysql_username", Username) + CmdParamText("mysql_password", Password) +
           CmdParamText("mysql_server", Server) + CmdParamText("mysql_database", Database) +
           CmdParamText("mysql_port", Port) + CmdParamText("mysql_unicode", UseUnicode);
}

void TMysqlDBLogonOption::LoadFromConnection(const TUniConnection& connection) {
    Server = connection.Server;
    Port = std::to_string(connection.Port);
    Username = connection.Username;
    Password = connection.Password;
    Database = connection.Database;
    const auto it = connection.SpecificOptions.find("UseUnicode");
    UseUnicode = it == connection.SpecificOptions.end() ? std::string() : it->second;
}

void TMysqlDBLogonOption::ApplyToConnection(TUniConnection& connection) const {
    connection.Server = Server;
    connection.Port = StrToIntDef(Trim(Port), 3306);
    connection.Username = Username;
    connection.Password = Password;
    connection.Database = Database;
    connection.SpecificOptions["UseUnicode"] = UseUnicode;
    // The client accepts packets up to kMaxAllowedPacket; the server's limit is its own.
    connection.SpecificOptions["MaxAllowedPacket"] = std::to_string(kMaxAllowedPacket);
    const TConfigSettings& config = TConfigSettings::Current();
    connection.SpecificOptions["LockWaitTimeout"] = std::to_string(config.LockWaitTimeout);
    connection.SpecificOptions["NetWriteTimeout"] = std::to_string(config.NetWriteTimeout);
    connection.SpecificOptions["ReadTimeout"] = std::to_string(config.ClientReadTimeout);
    connection.SpecificOptions["WriteTimeout"] = std::to_string(config.ClientWriteTimeout);
}

void TMysqlDBLogonOption::LoadFromConnectionAndTunnel(const TUniConnection& connection,
                                                      const TSSHTunnel* tunnel) {
    TDBLogonOption::LoadFromConnectionAndTunnel(connection, tunnel);
    if (tunnel != nullptr && tunnel->IsOpen()) {
        Port = std::to_string(tunnel->DestPort);  // the connection itself points at the local port
    }
}

void TMysqlDBLogonOption::AfterConnect(TUniConnection& connection) {
    if (!connection.Connected()) {
        return;
    }
    // Raising the server's GLOBAL value changes it for every other client of that server, so it
    // is done only when the configuration asks for it.
    connection.SpecificOptions["MaxAllowedPacket"] = std::to_string(kMaxAllowedPacket);
    if (!TConfigSettings::Current().RaiseServerPacketLimit) {
        return;
    }
    const long long value = ServerMaxAllowedPacket(connection);
    if (value < kMaxAllowedPacket) {
        const std::string target = std::to_string(kMaxAllowedPacket);
        TLog::Global().Info("RaiseServerPacketLimit=1: set global max_allowed_packet to " + target +
                            " (was " + std::to_string(value) + ")");
        TLog::Global().Debug("set max_allowed_packet to " + target);
        try {
            connection.ExecSQL("set global max_allowed_packet = " + target);
        } catch (const std::exception& e) {
            TLog::Global().Debug("max_allowed_packet system value: " + std::to_string(value));
            TLog::Global().Debug(std::string("max_allowed_packet set exception: ") + e.what());
        }
    }
    // A session takes the global value when it starts.
    connection.Disconnect();
    connection.Connect();
}

std::string TMysqlDBLogonOption::GetConnectionName(const TUniConnection& connection) const {
    if (UseSSH) {
        return "SSH " + Username + "@" + SSHOption.SSHHost + ":" + Port + ":" + Database;
    }
    return TDBLogonOption::GetConnectionName(connection);
}

void TMysqlDBLogonOption::ReadFromRegistry(const TSettingsStore& store, const std::string& key) {
    TDBLogonOption::ReadFromRegistry(store, key);
    Username.clear();
    Server.clear();
    Database.clear();
    store.ReadString(key, "Username", Username);
    store.ReadString(key, "Server", Server);
    store.ReadString(key, "Database", Database);
    Port = std::to_string(ReadRequiredInteger(store, key, "Port"));
}

void TMysqlDBLogonOption::WriteToRegistry(TSettingsStore& store, const std::string& key) const {
    int port = 0;
    if (!TryStrToInt(Trim(Port), port)) {
        throw EVerrandelError("'" + Port + "' is not a valid integer value");
    }
    TDBLogonOption::WriteToRegistry(store, key);
    store.WriteString(key, "Username", Username);
    store.WriteString(key, "Server", Server);
    store.WriteString(key, "Database", Database);
    store.WriteInteger(key, "Port", port);
}

void TMysqlDBLogonOption::ReadFromIni(const TIniFile& ini, const std::string& section) {
    TDBLogonOption::ReadFromIni(ini, section);
    Username = ini.ReadString(section, "Username", "");
    Server = ini.ReadString(section, "Server", "");
    Database = ini.ReadString(section, "Database", "");
    Port = ini.ReadString(section, "Port", "3306");
}

void TMysqlDBLogonOption::WriteToIni(TIniFile& ini, const std::string& section) const {
    TDBLogonOption::WriteToIni(ini, section);
    ini.WriteString(section, "Username", Username);
    ini.WriteString(section, "Server", Server);
    ini.WriteString(section, "Database", Database);
    ini.WriteString(section, "Port", Port);
}

}  // namespace verrandel
