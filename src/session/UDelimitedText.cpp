/*
 * Converts name lists between a vector and one delimited line. Items are quoted on join and
 * unquoted on split, so items holding blanks, delimiters or quotes survive a save and load.
 */
#include "session/UDelimitedText.h"

#include "platform/UIniFile.h"

namespace verrandel {
namespace {

constexpr char kQuote = '"';

bool IsBlank(char c) {
    // NUL is not a blank here, so it stays inside an unquoted item. The unsigned cast keeps bytes
    // above 127 from counting as blanks.
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

bool NeedsQuotes(const std::string& item, char delimiter) {
    for (const char c : item) {
        // An empty item needs no quotes and joins as nothing: {"", "a"} gives ",a", which splits
        // back into the same two items.
        if (static_cast<unsigned char>(c) <= ' ' || c == delimiter || c == kQuote) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string DelimitedText(const std::vector<std::string>& items, char delimiter) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += delimiter;
        }
        const std::string& item = items[i];
        if (!NeedsQuotes(item, delimiter)) {
            text += item;
            continue;
        }
        text += kQuote;
        for (const char c : item) {
            if (c == kQuote) {
                // Each inner quote is doubled, so the item x"y is written as "x""y".
                text += kQuote;
            }
            text += c;
        }
        text += kQuote;
    }
    return text;
}

std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter, bool blanksSeparate) {
    std::vector<std::string> items;
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at])) {
            ++at;
        }
    };
    skipBlanks();
    while (at < text.size()) {
        std::string item;
        if (text[at] == kQuote) {
            // A quoted item runs to the quote that is not doubled (or to the end of the text).
            ++at;
            while (at < text.size()) {
                if (text[at] == kQuote) {
                    if (at + 1 < text.size() && text[at + 1] == kQuote) {
                        item += kQuote;
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += text[at++];
            }
        } else {
            const size_t start = at;
            // Every character that is neither a blank nor the delimiter belongs to the item (a NUL
            // too), so each pass consumes at least one character.
            while (at < text.size() && (!blanksSeparate || !IsBlank(text[at])) && text[at] != delimiter) {
                ++at;
            }
            // Trimming trailing blanks only matters when blanksSeparate is false: "a b , c" then
            // gives "a b" and "c".
            size_t end = at;
            while (end > start && IsBlank(text[end - 1])) {
                --end;
            }
            item.assign(text.substr(start, end - start));
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (at < text.size() && text[at] == delimiter) {
            // Only a delimiter that is the last character adds the empty item: "a," gives "a" and
            // "", while "a, " gives just "a".
            if (at + 1 == text.size()) {
                items.emplace_back();
            }
            ++at;
            skipBlanks();
        }
    }
    return items;
}

std::vector<std::string> ReadDelimitedList(const TIniFile& ini, const std::string& section,
                                           const std::string& key, char delimiter) {
    return SplitDelimitedText(ini.ReadRawString(section, key, ""), delimiter);
}

}  // namespace verrandel
