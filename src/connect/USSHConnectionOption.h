#pragma once
// The SSH tunnel settings of a logon: stored beside the logon's own values in the settings store
// and in session files, copied onto and back from a tunnel.
#include <string>

namespace verrandel {

class TIniFile;
class TSettingsStore;
class TSSHTunnel;

class TSSHConnectionOption {
public:
    std::string SSHHost;
    int SSHPort = 22;
    std::string SSHUserName;
    bool SSHSavePassword = false;
    std::string SSHPassword;  // in clear while in memory
    bool SSHPasswordEncrypted = false;

    // "SSHPort" must be present as an integer: throws EVerrandelError otherwise.
    void LoadFromRegistry(const TSettingsStore& store, const std::string& key);
    void SaveToRegistry(TSettingsStore& store, const std::string& key) const;
    void LoadFromIniFile(const TIniFile& ini, const std::string& section);
    void SaveToIniFile(TIniFile& ini, const std::string& section) const;
    void LoadFromTunnel(const TSSHTunnel& tunnel);
    void ApplyToTunnel(TSSHTunnel& tunnel) const;
};

// The stored password in clear: decoded when it was saved encoded and is not empty.
std::string StoredPasswordToClear(const std::string& stored, bool encrypted);
// An integer value of the settings store that must exist; throws EVerrandelError
// "Invalid data type for '<name>'" when it is missing or not an integer.
int ReadRequiredInteger(const TSettingsStore& store, const std::string& key, const std::string& name);

}  // namespace verrandel
