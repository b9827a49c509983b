#pragma once
// The root of the logon settings: the password with its saving rules, stored in three places —
// the recent-connection list in the settings store (one sub-key per connection under
// GetRegistryKey()), a section of an INI file (session files' "SourceDB" / "TargetDB") and the
// command-line parameters. Saved passwords are encoded (UPasswordCodec.h).
#include <string>
#include <vector>

#include "connect/UCmdLineParams.h"
#include "dac/UClassRegistry.h"

namespace verrandel {

class TIniFile;
class TSettingsStore;

class TLogonOption : public TRegisteredObject {
public:
    std::string Password;  // in clear while in memory; never logged
    bool SavePassword = false;
    bool PasswordEncrypted = false;  // set by a read: the stored password was encoded
    std::string ErrorMessage;        // set by IsValid when it returns false

    virtual std::string GetRegistryKey() const = 0;
    // False with ErrorMessage set when a required setting is missing.
    virtual bool IsValid() = 0;
    virtual std::string GetKindName() const = 0;
    virtual void LoadFromParams(const TCmdLineParams& params) = 0;
    // The settings as command-line parameters (long names, values in double quotes, each
    // preceded by one blank). The password is written in clear.
    virtual std::string GetCmdLineParams() const = 0;
    virtual std::string GetDescription() const { return {}; }

    // The connection's sub-key of GetRegistryKey(), created when missing. A key that cannot be
    // created is skipped silently (nothing read or written).
    void LoadFromRegistry(const std::string& entryName);
    void SaveToRegistry(const std::string& entryName);
    // Reading takes the file's full path; writing uses the name as given.
    void LoadFromIniFile(const std::string& fileName, const std::string& section);
    void SaveToIniFile(const std::string& fileName, const std::string& section);

    // GetRegistryKey() + "\" + EncodeEntryName(entryName).
    std::string GetEntryKey(const std::string& entryName) const;
    // "\" -> "//" (a sub-key name holds no "\").
    static std::string EncodeEntryName(const std::string& name);
    // "//" -> "\", then "_$slash$_" -> "\".
    static std::string DecodeEntryName(const std::string& name);
    // The saved connections, decoded, in store order; the sub-key "LastTime" is left out.
    void GetRecentList(std::vector<std::string>& items) const;
    // The value "Last" + role + "Server" of GetRegistryKey(); "" when missing. role is "Source",
    // "Dest" or "".
    std::string ReadLastEntry(const std::string& role) const;
    void WriteLastEntry(const std::string& entryName, const std::string& role);

protected:
    // Each level reads and writes its own values after those of its base.
    virtual void ReadFromRegistry(const TSettingsStore& store, const std::string& key);
    virtual void WriteToRegistry(TSettingsStore& store, const std::string& key) const;
    virtual void ReadFromIni(const TIniFile& ini, const std::string& section);
    virtual void WriteToIni(TIniFile& ini, const std::string& section) const;
};

}  // namespace verrandel
