#pragma once
// An ordered name=value list: per-column attributes keyed by column name. Names compare without
// regard to case; a name appears at most once; writing an empty value removes the entry.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verrandel {

class TNameValueList {
public:
    using TEntry = std::pair<std::string, std::string>;

    // The value for the name; "" when there is no entry.
    std::string Value(std::string_view name) const;
    // Replaces the value of an existing entry (keeping its position and spelling) or appends a
    // new entry; an empty value removes the entry instead.
    void SetValue(std::string_view name, std::string_view value);

    // Booleans are written "-1"/"0" and read by TextToBool with false as the default, so a
    // missing entry reads false.
    bool BoolValue(std::string_view name) const { return TextToBool(Value(name), false); }
    void SetBoolValue(std::string_view name, bool value) { SetValue(name, value ? "-1" : "0"); }

    // Position of the entry, -1 when absent.
    int IndexOfName(std::string_view name) const;
    bool Contains(std::string_view name) const { return IndexOfName(name) >= 0; }

    size_t Count() const { return FEntries.size(); }
    bool Empty() const { return FEntries.empty(); }
    const std::string& Name(size_t index) const { return FEntries.at(index).first; }
    const std::string& ValueAt(size_t index) const { return FEntries.at(index).second; }
    void SetValueAt(size_t index, std::string value) { FEntries.at(index).second = std::move(value); }
    void Delete(size_t index) { FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(index)); }
    void Clear() { FEntries.clear(); }

    std::vector<TEntry>::const_iterator begin() const { return FEntries.begin(); }
    std::vector<TEntry>::const_iterator end() const { return FEntries.end(); }

    bool operator==(const TNameValueList& other) const = default;

    // The text-to-boolean rule: "true"/"false" in any case, or a whole number (non-zero is
    // true); anything else gives the default.
    static bool TextToBool(std::string_view text, bool defaultValue);

private:
    std::vector<TEntry> FEntries;
};

}  // namespace verrandel
