#pragma once
// Small text operations shared by the table creators and the type maps. Type names and SQL
// words are ASCII, so letter case is folded byte by byte.
#include <string>
#include <string_view>

namespace verrandel::ddl_text {

std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
std::string Trim(std::string_view text);
bool Contains(std::string_view text, std::string_view part);
// Case-insensitive equality and containment.
bool SameText(std::string_view a, std::string_view b);
bool ContainsText(std::string_view text, std::string_view part);
bool EndsText(std::string_view text, std::string_view suffix);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
// Replaces every occurrence regardless of letter case.
std::string ReplaceAllText(std::string text, std::string_view from, std::string_view to);
// True for an optional sign followed by one or more digits.
bool IsWholeNumber(std::string_view text);
// The whole number in the trimmed text; def when it is not one or does not fit.
long long ToInt64Def(std::string_view text, long long def);
// A plain decimal number literal: optional sign, digits, optional fraction, optional exponent.
bool IsNumberLiteral(std::string_view text);
// Length in characters (UTF-8 code points) and the first n characters.
size_t CharCount(std::string_view text);
std::string LeftChars(std::string_view text, size_t count);
// The text between the first `open` and the next `close` after it; empty when either is missing.
std::string Between(std::string_view text, std::string_view open, std::string_view close);

}  // namespace verrandel::ddl_text
