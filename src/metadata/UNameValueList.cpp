/*
 * Implements the list's case-insensitive lookup, its write-or-remove rule and the shared
 * text-to-boolean parse. Value, SetValue and the header's Contains and BoolValue all go through
 * IndexOfName, a linear scan that returns the first entry whose name matches, ignoring ASCII case.
 */
#include "metadata/UNameValueList.h"

#include <strings.h>
#include <charconv>

namespace verrandel {
namespace {

// The lengths are compared first, so strncasecmp looks at exactly the views' bytes and never
// depends on a terminating null.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Removes every byte at or below space from both ends, which covers tabs, newlines and other
// control bytes. The unsigned cast keeps bytes 0x80 and up from counting as blank.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string TNameValueList::Value(std::string_view name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : FEntries[static_cast<size_t>(index)].second;
}

void TNameValueList::SetValue(std::string_view name, std::string_view value) {
    const int index = IndexOfName(name);
    // SetValue(n, "") on an absent name changes nothing and adds nothing.
    if (value.empty()) {
        if (index >= 0) {
            Delete(static_cast<size_t>(index));
        }
        return;
    }
    if (index >= 0) {
        FEntries[static_cast<size_t>(index)].second = std::string(value);
    } else {
        FEntries.emplace_back(std::string(name), std::string(value));
    }
}

int TNameValueList::IndexOfName(std::string_view name) const {
    for (size_t i = 0; i < FEntries.size(); ++i) {
        if (SameText(FEntries[i].first, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TNameValueList::TextToBool(std::string_view text, bool defaultValue) {
    text = Trimmed(text);
    // Examples: "-1" (the form SetBoolValue writes) fails both words, parses as -1 and gives true.
    // "+0" loses its sign and gives false. " 12x " trims to "12x", stops before the end and gives
    // the default.
    if (SameText(text, "true")) {
        return true;
    }
    if (SameText(text, "false")) {
        return false;
    }
    // from_chars does not accept a leading '+', so one is dropped here. With a second one, as in
    // "++1", the text still falls to the default.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole trimmed text must be consumed. Empty text and numbers beyond long long both give
    // the default.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
        return number != 0;
    }
    return defaultValue;
}

}  // namespace verrandel
