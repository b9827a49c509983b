#include "connect/USSHConnectionOption.h"

#include "connect/UPasswordCodec.h"
#include "connect/USSHTunnel.h"
#include "platform/UErrors.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrUtils.h"

namespace verrandel {

std::string StoredPasswordToClear(const std::string& stored, bool encrypted) {
    return encrypted && !stored.empty() ? DecryptPassword(stored) : stored;
}

int ReadRequiredInteger(const TSettingsStore& store, const std::string& key, const std::string& name) {
    std::string text;
    int value = 0;
    if (!store.ReadString(key, name, text) || !TryStrToInt(Trim(text), value)) {
        throw EVerrandelError("Invalid data type for '" + name + "'");
    }
    return value;
}

void TSSHConnectionOption::LoadFromRegistry(const TSettingsStore& store, const std::string& key) {
    SSHHost.clear();
    store.ReadString(key, "SSHHost", SSHHost);
    SSHPort = ReadRequiredInteger(store, key, "SSHPort");
    SSHUserName.clear();
    store.ReadString(key, "SSHUserName", SSHUserName);
    SSHSavePassword = store.ReadBool(key, "SSHSavePassword", false);
    SSHPasswordEncrypted = store.ReadBool(key, "SSHPasswordEncrypted", false);
    std::string stored;
    store.ReadString(key, "SSHPassword", stored);
    SSHPassword = StoredPasswordToClear(stored, SSHPasswordEncrypted);
}

void TSSHConnectionOption::SaveToRegistry(TSettingsStore& store, const std::string& key) const {
    store.WriteString(key, "SSHHost", SSHHost);
    store.WriteInteger(key, "SSHPort", SSHPort);
    store.WriteString(key, "SSHUserName", SSHUserName);
    store.WriteBool(key, "SSHSavePassword", SSHSavePassword);
    store.WriteBool(key, "SSHPasswordEncrypted", true);
    store.WriteString(key, "SSHPassword",
                      SSHSavePassword && !SSHPassword.empty() ? EncryptPassword(SSHPassword) : "");
}

void TSSHConnectionOption::LoadFromIniFile(const TIniFile& ini, const std::string& section) {
    SSHHost = ini.ReadString(section, "SSHHost", "");
    SSHPort = ini.ReadInteger(section, "SSHPort", 22);
    SSHUserName = ini.ReadString(section, "SSHUserName", "");
    SSHSavePassword = ini.ReadBool(section, "SSHSavePassword", false);
    SSHPasswordEncrypted = ini.ReadBool(section, "SSHPasswordEncrypted", false);
    SSHPassword = StoredPasswordToClear(ini.ReadString(section, "SSHPassword", ""), SSHPasswordEncrypted);
}

void TSSHConnectionOption::SaveToIniFile(TIniFile& ini, const std::string& section) const {
    ini.WriteString(section, "SSHHost", SSHHost);
    ini.WriteInteger(section, "SSHPort", SSHPort);
    ini.WriteString(section, "SSHUserName", SSHUserName);
    ini.WriteBool(section, "SSHSavePassword", SSHSavePassword);
    ini.WriteBool(section, "SSHPasswordEncrypted", true);
    ini.WriteString(section, "SSHPassword", SSHPassword.empty() ? "" : EncryptPassword(SSHPassword));
}

void TSSHConnectionOption::LoadFromTunnel(const TSSHTunnel& tunnel) {
    SSHHost = tunnel.Host;
    SSHPort = tunnel.Port;
    SSHUserName = tunnel.UserName;
    SSHPassword = tunnel.Password;
}

void TSSHConnectionOption::ApplyToTunnel(TSSHTunnel& tunnel) const {
    tunnel.Host = SSHHost;
    tunnel.Port = SSHPort;
    tunnel.UserName = SSHUserName;
    tunnel.Password = SSHPassword;
}

}  // namespace verrandel
