#pragma once
// A recent-files list kept in the per-user settings store under
// "Software\Corbelix\Verrandel\" + group: at most 10 entries, newest first, each entry once.
// Entries are the values "Item1" (newest) to "Item10" of that key.
#include <filesystem>
#include <string>
#include <vector>

namespace verrandel {

class TMruList {
public:
    static constexpr size_t kMaxItems = 10;
    static constexpr const char* kRootKey = "Software\\Corbelix\\Verrandel\\";

    // Without a group the list is empty and keeps nothing. An empty store file means the store of
    // the current user.
    TMruList() = default;
    explicit TMruList(std::string group, std::filesystem::path storeFile = {});

    const std::string& Group() const { return FGroup; }
    void SetGroup(std::string group) { FGroup = std::move(group); }
    // The settings key: kRootKey + group; empty without a group.
    std::string Key() const;
    void SetStoreFile(std::filesystem::path storeFile) { FStoreFile = std::move(storeFile); }

    // Newest first.
    std::vector<std::string> Items() const;
    // Puts item on top (moving it there when it is already listed, names compared exactly) and
    // drops entries beyond the limit. Throws EFileError when the store cannot be written.
    void Add(const std::string& item);
    void Remove(const std::string& item);
    void Clear();

private:
    void Store(const std::vector<std::string>& items);

    std::string FGroup;
    std::filesystem::path FStoreFile;
};

}  // namespace verrandel
