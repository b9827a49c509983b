#include "connect/UDBLogonOption.h"

#include <fmt/format.h>

#include "connect/USSHTunnel.h"
#include "dac/UUniConnection.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrUtils.h"

namespace verrandel {

std::string TDBLogonOption::GetRegistryKey() const {
    std::string type = GetDBType();
    if (type == "PostgreSQL") {
        type = "Postgres";
    } else if (type == "SQL Server") {
        type = "SqlServer";
    }
    return "Software\\Corbelix\\" + type + "List";
}

std::string TDBLogonOption::GetDescription() const {
    return fmt::format("DBType: {}, UseSSH: {}, UseUnicode: {}", GetDBType(), BoolToStr(UseSSH), UseUnicode);
}

void TDBLogonOption::LoadFromConnectionAndTunnel(const TUniConnection& connection, const TSSHTunnel* tunnel) {
    UseSSH = tunnel != nullptr && tunnel->IsOpen();
    if (tunnel != nullptr) {
        SSHOption.LoadFromTunnel(*tunnel);
    }
    LoadFromConnection(connection);
}

void TDBLogonOption::ApplyToConnectionAndTunnel(TUniConnection& connection, TSSHTunnel* tunnel) const {
    if (tunnel != nullptr) {
        SSHOption.ApplyToTunnel(*tunnel);
    }
    ApplyToConnection(connection);
}

std::string TDBLogonOption::GetConnectionName(const TUniConnection& connection) const {
    return ConnectionDisplayName(connection);
}

void TDBLogonOption::ReadFromRegistry(const TSettingsStore& store, const std::string& key) {
    TLogonOption::ReadFromRegistry(store, key);
    UseUnicode = store.ValueExists(key, "UseUnicode")
                     ? (store.ReadBool(key, "UseUnicode", false) ? "True" : "False")
                     : "0";
    UseSSH = store.ReadBool(key, "UseSSH", false);
    if (UseSSH) {
        SSHOption.LoadFromRegistry(store, key);
    }
}

void TDBLogonOption::WriteToRegistry(TSettingsStore& store, const std::string& key) const {
    TLogonOption::WriteToRegistry(store, key);
    store.WriteBool(key, "UseUnicode", StrToBoolDef(UseUnicode, false));
    store.WriteBool(key, "UseSSH", UseSSH);
    if (UseSSH) {
        SSHOption.SaveToRegistry(store, key);
    }
}

void TDBLogonOption::ReadFromIni(const TIniFile& ini, const std::string& section) {
    TLogonOption::ReadFromIni(ini, section);
    UseUnicode = ini.ReadBool(section, "UseUnicode", false) ? "True" : "False";
    UseSSH = ini.ReadBool(section, "UseSSH", false);
    if (UseSSH) {
        SSHOption.LoadFromIniFile(ini, section);
    }
}

void TDBLogonOption::WriteToIni(TIniFile& ini, const std::string& section) const {
    TLogonOption::WriteToIni(ini, section);
    ini.WriteBool(section, "UseUnicode", StrToBoolDef(UseUnicode, false));
    ini.WriteBool(section, "UseSSH", UseSSH);
    ini.WriteString(section, "DBType", GetDBType());
    if (UseSSH) {
        SSHOption.SaveToIniFile(ini, section);
    }
}

}  // namespace verrandel
