/*
 * Keeps an ordered list of name=value entries looked up by name without regard to case, with text
 * and boolean access built on SetValue. An empty value means absent: setting one removes the
 * entry, so no stored entry has an empty value.
 */
#include "platform/UNameValueList.h"

#include "platform/UStrUtils.h"

namespace verrandel {

// A linear scan in which the first match wins; the result is -1 when nothing matches.
int TNameValueList::IndexOfName(std::string_view name) const {
    for (size_t i = 0; i < FEntries.size(); ++i) {
        if (SameText(FEntries[i].Name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string TNameValueList::Value(std::string_view name) const {
    const int index = IndexOfName(name);
    // A missing name reads as an empty string, the same as a removed one.
    return index >= 0 ? FEntries[static_cast<size_t>(index)].Value : std::string();
}

void TNameValueList::SetValue(std::string_view name, std::string_view value) {
    const int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) {
            FEntries.erase(FEntries.begin() + index);
        }
    } else if (index >= 0) {
        FEntries[static_cast<size_t>(index)].Value = value;
    } else {
        // New names go at the end, so Text lists entries in insertion order.
        FEntries.push_back({std::string(name), std::string(value)});
    }
}

bool TNameValueList::BoolValue(std::string_view name) const {
    return StrToBoolDef(Value(name), false);
}

void TNameValueList::SetBoolValue(std::string_view name, bool value) {
    SetValue(name, BoolToStr(value));
}

void TNameValueList::Remove(std::string_view name) {
    SetValue(name, "");
}

std::string TNameValueList::Text() const {
    std::string text;
    for (const auto& entry : FEntries) {
        text += entry.Name + "=" + entry.Value + "\r\n";
    }
    return text;
}

void TNameValueList::SetText(std::string_view text) {
    FEntries.clear();
    for (const auto& line : SplitLines(text)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, eq);
        // The first line for a name counts, and a line with an empty value adds nothing. Names are
        // not trimmed, so " a=1" and "a=2" make different entries.
        if (!Contains(name)) {
            SetValue(name, std::string_view(line).substr(eq + 1));
        }
    }
}

}  // namespace verrandel
