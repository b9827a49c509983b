#pragma once
// The delimited-text form of name lists in session files (chosen tables, per-table field maps):
// items separated by a delimiter; an item that holds a blank, a control character, the
// delimiter or a double quote is enclosed in double quotes with inner double quotes doubled.
#include <string>
#include <string_view>
#include <vector>

namespace verrandel {

class TIniFile;

// Joins the items, quoting those that need it.
std::string DelimitedText(const std::vector<std::string>& items, char delimiter = ',');

// Splits delimited text: blanks and control characters outside quotes separate items as the
// delimiter does; a quoted item loses its quotes and its doubled inner quotes become single;
// a delimiter at the very end adds one empty item. An empty or blank text gives no items.
// With blanksSeparate false only the delimiter separates, and blanks stay inside their item.
std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter = ',',
                                            bool blanksSeparate = true);

// Reads a key holding delimited text. The value is taken as written (blanks around it dropped,
// enclosing quotes kept), so a list whose first and last items are quoted keeps every item
// whole; the plain profile read would drop the first and the last quote of such a list.
std::vector<std::string> ReadDelimitedList(const TIniFile& ini, const std::string& section,
                                           const std::string& key, char delimiter = ',');

}  // namespace verrandel
