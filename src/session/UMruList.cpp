/*
 * Keeps a recent-items list in a settings store without caching it: each change reloads the list
 * through Items, edits it in memory and rewrites every slot through Store. Only the group and the
 * store file persist between calls, and a list without a group ignores every call.
 */
#include "session/UMruList.h"

#include <algorithm>

#include "platform/USettingsStore.h"

namespace verrandel {
namespace {

std::string ItemName(size_t index) {
    // Slot names are 1-based: index 0 gives "Item1" and index 9 gives "Item10".
    return "Item" + std::to_string(index + 1);
}

TSettingsStore OpenStore(const std::filesystem::path& file) {
    // An empty path gives a default-constructed store.
    return file.empty() ? TSettingsStore() : TSettingsStore(file);
}

}  // namespace

TMruList::TMruList(std::string group, std::filesystem::path storeFile)
    : FGroup(std::move(group)), FStoreFile(std::move(storeFile)) {}

std::string TMruList::Key() const {
    return FGroup.empty() ? std::string() : kRootKey + FGroup;
}

std::vector<std::string> TMruList::Items() const {
    std::vector<std::string> items;
    if (FGroup.empty())
        return items;
    const TSettingsStore store = OpenStore(FStoreFile);
    for (size_t i = 0; i < kMaxItems; ++i) {
        std::string value;
        // All ten slots are read. Missing, empty and repeated values are skipped, so gaps and
        // duplicates in the store are compacted away.
        if (store.ReadString(Key(), ItemName(i), value) && !value.empty() &&
            std::find(items.begin(), items.end(), value) == items.end()) {
            items.push_back(value);
        }
    }
    return items;
}

void TMruList::Add(const std::string& item) {
    if (FGroup.empty() || item.empty())
        return;
    std::vector<std::string> items = Items();
    std::erase(items, item);
    // From A,B,C, Add("B") gives B,A,C. Adding to a full list of ten drops the oldest entry.
    items.insert(items.begin(), item);
    if (items.size() > kMaxItems)
        items.resize(kMaxItems);
    Store(items);
}

void TMruList::Remove(const std::string& item) {
    if (FGroup.empty())
        return;
    std::vector<std::string> items = Items();
    // The store is only rewritten when something was removed.
    if (std::erase(items, item) > 0)
        Store(items);
}

void TMruList::Clear() {
    if (!FGroup.empty())
        Store({});
}

void TMruList::Store(const std::vector<std::string>& items) {
    TSettingsStore store = OpenStore(FStoreFile);
    store.CreateKey(Key());
    for (size_t i = 0; i < kMaxItems; ++i) {
        if (i < items.size())
            store.WriteString(Key(), ItemName(i), items[i]);
        else if (store.ValueExists(Key(), ItemName(i)))
            store.DeleteValue(Key(), ItemName(i));
    }
}

}  // namespace verrandel
