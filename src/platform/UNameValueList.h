#pragma once
// An ordered list of name=value entries, as per-column attributes travel (keyed by column
// name). Names match without regard to case and are unique in the list; setting an empty value
// removes the entry; booleans are written "-1"/"0" and read by the usual text-to-boolean rule
// with false as default. Names must not contain "=" (the text form splits at the first one).
#include <string>
#include <string_view>
#include <vector>

namespace verrandel {

class TNameValueList {
public:
    struct TEntry {
        std::string Name;
        std::string Value;
        bool operator==(const TEntry&) const = default;
    };

    TNameValueList() = default;

    size_t Count() const { return FEntries.size(); }
    bool IsEmpty() const { return FEntries.empty(); }
    const std::vector<TEntry>& Entries() const { return FEntries; }
    std::vector<TEntry>::const_iterator begin() const { return FEntries.begin(); }
    std::vector<TEntry>::const_iterator end() const { return FEntries.end(); }
    const std::string& Name(size_t index) const { return FEntries.at(index).Name; }
    const std::string& ValueFromIndex(size_t index) const { return FEntries.at(index).Value; }
    // Replaces the value at a position, keeping the entry even when the value is empty.
    void SetValueFromIndex(size_t index, std::string value) { FEntries.at(index).Value = std::move(value); }

    // Index of the entry with this name, -1 when none.
    int IndexOfName(std::string_view name) const;
    bool Contains(std::string_view name) const { return IndexOfName(name) >= 0; }

    // The value, "" when the name is absent.
    std::string Value(std::string_view name) const;
    // Replaces the value in place, appends a new entry at the end, or (empty value) removes it.
    void SetValue(std::string_view name, std::string_view value);

    bool BoolValue(std::string_view name) const;
    void SetBoolValue(std::string_view name, bool value);

    void Remove(std::string_view name);
    void Clear() { FEntries.clear(); }

    // Text form: each entry as "name=value" followed by CR LF.
    std::string Text() const;
    // Replaces the content from text lines "name=value" (split at the first "="); a line without
    // "=" is a name with an empty value and is dropped, as is a later duplicate of a name.
    void SetText(std::string_view text);

    bool operator==(const TNameValueList& other) const = default;

private:
    std::vector<TEntry> FEntries;
};

}  // namespace verrandel
