#include "platform/USettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/UErrors.h"
#include "platform/UFolders.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"

namespace verrandel {
namespace {

std::mutex GStoreMutex;

void EnsureFolder(const std::filesystem::path& file) {
    std::error_code ec;
    const auto folder = file.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        ::mkdir(folder.c_str(), 0700);
    }
}

// Serialises read-modify-write cycles of several processes on one store (an advisory lock on
// "<store>.lock"). When the lock file cannot be made, the write itself reports the problem.
class TStoreWriteLock {
public:
    explicit TStoreWriteLock(const std::filesystem::path& file) {
        EnsureFolder(file);
        const std::string lockName = file.string() + ".lock";
        FFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd >= 0) {
            while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~TStoreWriteLock() {
        if (FFd >= 0) {
            ::flock(FFd, LOCK_UN);
            ::close(FFd);
        }
    }
    TStoreWriteLock(const TStoreWriteLock&) = delete;
    TStoreWriteLock& operator=(const TStoreWriteLock&) = delete;

private:
    int FFd = -1;
};

struct TValue {
    std::string Name;
    std::string Value;
};

struct TKey {
    std::string Path;
    std::vector<TValue> Values;
};

using TKeys = std::vector<TKey>;

std::string NormalizeKey(const std::string& key) {
    size_t begin = 0;
    size_t end = key.size();
    while (begin < end && key[begin] == '\\') {
        ++begin;
    }
    while (end > begin && key[end - 1] == '\\') {
        --end;
    }
    return key.substr(begin, end - begin);
}

bool NeedsQuotes(const std::string& text, bool isName) {
    if (text.empty()) {
        return isName;
    }
    if (static_cast<unsigned char>(text.front()) <= ' ' || static_cast<unsigned char>(text.back()) <= ' ' ||
        text.front() == '"') {
        return true;
    }
    if (isName && (text.front() == '[' || text.front() == ';' || text.find('=') != std::string::npos)) {
        return true;
    }
    for (char c : text) {
        if (static_cast<unsigned char>(c) < ' ') {
            return true;
        }
    }
    return false;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

std::string Encode(const std::string& text, bool isName) {
    return NeedsQuotes(text, isName) ? Quote(text) : text;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
std::string Unquote(const std::string& text, size_t& pos) {
    std::string out;
    ++pos;
    while (pos < text.size() && text[pos] != '"') {
        char c = text[pos++];
        if (c == '\\' && pos < text.size()) {
            const char e = text[pos++];
            c = e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        out += c;
    }
    if (pos < text.size()) {
        ++pos;
    }
    return out;
}

TKeys Load(const std::filesystem::path& file) {
    TKeys keys;
    std::string text;
    try {
        text = ReadTextFile(file);
    } catch (const EFileError&) {
        return keys;
    }
    for (const auto& raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            const size_t close = line.rfind(']');
            keys.push_back(
                {NormalizeKey(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)),
                 {}});
            continue;
        }
        if (keys.empty()) {
            continue;
        }
        TValue value;
        size_t pos = 0;
        if (line[0] == '"') {
            value.Name = Unquote(line, pos);
            pos = line.find('=', pos);
        } else {
            pos = line.find('=');
            if (pos != std::string::npos) {
                value.Name = Trim(line.substr(0, pos));
            }
        }
        if (pos == std::string::npos) {
            continue;
        }
        const std::string rest = TrimLeft(line.substr(pos + 1));
        if (!rest.empty() && rest[0] == '"') {
            size_t vpos = 0;
            value.Value = Unquote(rest, vpos);
        } else {
            value.Value = rest;
        }
        keys.back().Values.push_back(std::move(value));
    }
    return keys;
}

void Save(const std::filesystem::path& file, const TKeys& keys) {
    std::string out;
    for (const auto& key : keys) {
        if (!out.empty()) {
            out += "\r\n";
        }
        out += "[" + key.Path + "]\r\n";
        for (const auto& value : key.Values) {
            out += Encode(value.Name, true) + "=" + Encode(value.Value, false) + "\r\n";
        }
    }
    EnsureFolder(file);
    WriteFileAtomic(file, out, 0600);
}

TKey* Find(TKeys& keys, const std::string& path) {
    for (auto& key : keys) {
        if (SameText(key.Path, path)) {
            return &key;
        }
    }
    return nullptr;
}

TValue* FindValue(TKey& key, const std::string& name) {
    for (auto& value : key.Values) {
        if (SameText(value.Name, name)) {
            return &value;
        }
    }
    return nullptr;
}

void CheckKey(const std::string& key, const std::filesystem::path& file) {
    if (key.find_first_of("]\r\n") != std::string::npos) {
        throw EFileError("Unable to write to " + file.string() + ". Invalid key name: " + key);
    }
}

}  // namespace

TSettingsStore::TSettingsStore() : FFileName(DefaultFileName()) {}

TSettingsStore::TSettingsStore(std::filesystem::path fileName) : FFileName(std::move(fileName)) {}

std::filesystem::path TSettingsStore::DefaultFileName() {
    return AppDataRootFolder() / "Corbelix" / "registry.ini";
}

bool TSettingsStore::KeyExists(const std::string& key) const {
    const std::string path = NormalizeKey(key);
    std::lock_guard lock(GStoreMutex);
    for (const auto& k : Load(FFileName)) {
        if (SameText(k.Path, path) || StartsText(path + "\\", k.Path)) {
            return true;
        }
    }
    return false;
}

void TSettingsStore::CreateKey(const std::string& key) {
    const std::string path = NormalizeKey(key);
    CheckKey(path, FFileName);
    std::lock_guard lock(GStoreMutex);
    const TStoreWriteLock fileLock(FFileName);
    TKeys keys = Load(FFileName);
    if (Find(keys, path) == nullptr) {
        keys.push_back({path, {}});
        Save(FFileName, keys);
    }
}

void TSettingsStore::DeleteKey(const std::string& key) {
    const std::string path = NormalizeKey(key);
    std::lock_guard lock(GStoreMutex);
    const TStoreWriteLock fileLock(FFileName);
    TKeys keys = Load(FFileName);
    const auto before = keys.size();
    std::erase_if(keys,
                  [&](const TKey& k) { return SameText(k.Path, path) || StartsText(path + "\\", k.Path); });
    if (keys.size() != before) {
        Save(FFileName, keys);
    }
}

std::vector<std::string> TSettingsStore::GetKeyNames(const std::string& key) const {
    const std::string path = NormalizeKey(key);
    const std::string prefix = path.empty() ? std::string() : path + "\\";
    std::vector<std::string> names;
    std::lock_guard lock(GStoreMutex);
    for (const auto& k : Load(FFileName)) {
        if (!StartsText(prefix, k.Path) || k.Path.size() == prefix.size()) {
            continue;
        }
        const std::string rest = k.Path.substr(prefix.size());
        const std::string child = rest.substr(0, rest.find('\\'));
        bool seen = false;
        for (const auto& name : names) {
            seen = seen || SameText(name, child);
        }
        if (!seen && !child.empty()) {
            names.push_back(child);
        }
    }
    return names;
}

bool TSettingsStore::ValueExists(const std::string& key, const std::string& name) const {
    std::string ignored;
    return ReadString(key, name, ignored);
}

bool TSettingsStore::ReadString(const std::string& key, const std::string& name, std::string& value) const {
    std::lock_guard lock(GStoreMutex);
    TKeys keys = Load(FFileName);
    if (TKey* k = Find(keys, NormalizeKey(key))) {
        if (TValue* v = FindValue(*k, name)) {
            value = v->Value;
            return true;
        }
    }
    return false;
}

void TSettingsStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    const std::string path = NormalizeKey(key);
    CheckKey(path, FFileName);
    std::lock_guard lock(GStoreMutex);
    const TStoreWriteLock fileLock(FFileName);
    TKeys keys = Load(FFileName);
    TKey* k = Find(keys, path);
    if (k == nullptr) {
        keys.push_back({path, {}});
        k = &keys.back();
    }
    if (TValue* v = FindValue(*k, name)) {
        v->Value = value;
    } else {
        k->Values.push_back({name, value});
    }
    Save(FFileName, keys);
}

void TSettingsStore::DeleteValue(const std::string& key, const std::string& name) {
    std::lock_guard lock(GStoreMutex);
    const TStoreWriteLock fileLock(FFileName);
    TKeys keys = Load(FFileName);
    if (TKey* k = Find(keys, NormalizeKey(key))) {
        const auto before = k->Values.size();
        std::erase_if(k->Values, [&](const TValue& v) { return SameText(v.Name, name); });
        if (k->Values.size() != before) {
            Save(FFileName, keys);
        }
    }
}

std::vector<std::string> TSettingsStore::GetValueNames(const std::string& key) const {
    std::vector<std::string> names;
    std::lock_guard lock(GStoreMutex);
    TKeys keys = Load(FFileName);
    if (TKey* k = Find(keys, NormalizeKey(key))) {
        for (const auto& v : k->Values) {
            names.push_back(v.Name);
        }
    }
    return names;
}

int TSettingsStore::ReadInteger(const std::string& key, const std::string& name, int defaultValue) const {
    std::string value;
    return ReadString(key, name, value) ? StrToIntDef(value, defaultValue) : defaultValue;
}

void TSettingsStore::WriteInteger(const std::string& key, const std::string& name, int value) {
    WriteString(key, name, std::to_string(value));
}

bool TSettingsStore::ReadBool(const std::string& key, const std::string& name, bool defaultValue) const {
    std::string value;
    return ReadString(key, name, value) ? StrToBoolDef(value, defaultValue) : defaultValue;
}

void TSettingsStore::WriteBool(const std::string& key, const std::string& name, bool value) {
    WriteString(key, name, BoolToStr(value));
}

std::string RegReadString(const std::string& key, const std::string& name) {
    try {
        TSettingsStore store;
        std::string value;
        if (store.ReadString(key, name, value)) {
            return value;
        }
        store.WriteString(key, name, "");
    } catch (const std::exception&) {
        // A store that cannot be opened reads as empty, without a message.
    }
    return "";
}

void RegWriteString(const std::string& key, const std::string& name, const std::string& text) {
    try {
        TSettingsStore store;
        store.WriteString(key, name, text);
    } catch (const std::exception&) {
        // A store that cannot be written takes nothing, without a message.
    }
}

}  // namespace verrandel
