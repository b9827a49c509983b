#pragma once
// Small text helpers shared by the value-format classes. ASCII case rules: the pattern language
// and the notations are ASCII; other bytes are left as they are.
#include <string>
#include <string_view>

namespace verrandel::formats {

inline char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
inline char LowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool Contains(std::string_view text, std::string_view part);
std::string_view Trim(std::string_view text);

// Replaces every occurrence (case-sensitive, left to right, without rescanning replaced text).
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
// Replaces the first occurrence; false when there is none.
bool ReplaceFirst(std::string& text, std::string_view from, std::string_view to);

// Reads a decimal number (optional sign, digits, one decimal separator, optional exponent),
// blanks around it allowed. Accepts "." and, when different, the given locale separator.
bool TryReadFloat(std::string_view text, char localeSeparator, double& result);

// A text enclosed in the quote character loses the enclosing pair and doubled inner quotes
// become single; any other text is returned as it stands.
std::string Dequote(std::string_view text, char quote);

}  // namespace verrandel::formats
