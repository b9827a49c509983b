#pragma once
// Per-user settings in keys and named string values, in place of the registry of the current
// user. One INI-format file, $XDG_CONFIG_HOME/Corbelix/registry.ini: one section per key path
// ("[Software\Corbelix\Verrandel\SqlFileList]"), one name=value line per value. Key paths and
// value names match without regard to case. Values that would not survive a plain line
// (line breaks, blanks at the ends, a leading quote) are written in double quotes with
// backslash escapes. Every change rewrites the file atomically; a new file gets mode 0600 and
// its folder 0700. Changes are serialised within the process and, through an advisory lock
// file beside the store, between processes.
#include <filesystem>
#include <string>
#include <vector>

namespace verrandel {

class TSettingsStore {
public:
    // The store of the current user (DefaultFileName()).
    TSettingsStore();
    explicit TSettingsStore(std::filesystem::path fileName);

    static std::filesystem::path DefaultFileName();
    const std::filesystem::path& FileName() const { return FFileName; }

    // A key exists when it has its own section or any sub-key does.
    bool KeyExists(const std::string& key) const;
    // Creates the key (an empty section) when it does not exist.
    void CreateKey(const std::string& key);
    // Removes the key with all its values and sub-keys.
    void DeleteKey(const std::string& key);
    // Names of the direct sub-keys, in file order ("" lists the top-level keys).
    std::vector<std::string> GetKeyNames(const std::string& key) const;

    bool ValueExists(const std::string& key, const std::string& name) const;
    // True and the value when it exists; false (value untouched) when not.
    bool ReadString(const std::string& key, const std::string& name, std::string& value) const;
    // Creates the key when missing.
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    void DeleteValue(const std::string& key, const std::string& name);

    // Typed forms over the string values: integers as decimal text, booleans "-1"/"0" (read by
    // the usual text-to-boolean rule). A missing or unreadable value gives defaultValue.
    int ReadInteger(const std::string& key, const std::string& name, int defaultValue) const;
    void WriteInteger(const std::string& key, const std::string& name, int value);
    bool ReadBool(const std::string& key, const std::string& name, bool defaultValue) const;
    void WriteBool(const std::string& key, const std::string& name, bool value);
    // Value names of the key, in file order.
    std::vector<std::string> GetValueNames(const std::string& key) const;

    // Write operations throw EFileError when the file cannot be written. A file that cannot be
    // read reads as empty.

private:
    std::filesystem::path FFileName;
};

// Reads a value of the current user's store, creating key and value (empty) when missing.
// Returns "" when the store cannot be read or written; never throws.
std::string RegReadString(const std::string& key, const std::string& name);
// Writes a value of the current user's store, creating the key when missing; writes nothing
// and reports nothing when the store cannot be written.
void RegWriteString(const std::string& key, const std::string& name, const std::string& text);

}  // namespace verrandel
