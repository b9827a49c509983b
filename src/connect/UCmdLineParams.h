#pragma once
// Command-line arguments as name=value pairs: the name is everything before the first "=",
// names match without regard to case, the first occurrence of a name counts. Values are used
// trimmed of blanks and control characters with one pair of double quotes around the whole value
// removed; password values are used exactly as typed. An argument without "=" has an empty name.
#include <string>
#include <string_view>
#include <vector>

namespace verrandel {

using TCmdLineParams = std::vector<std::string>;

// The arguments as a run reads them: a pair of double quotes around a whole argument (what a
// launcher without a shell passes through for "name=value with blanks") is removed; quotes
// anywhere else are part of the text.
TCmdLineParams NormalizeCmdLineParams(const std::vector<std::string>& arguments);
// The name part of one argument ("" when it holds no "=").
std::string CmdParamName(std::string_view argument);
// The value of the first argument named name, trimmed of blanks and control characters, then
// without one pair of double quotes around the whole value; "" when there is none.
std::string CmdParamValue(const TCmdLineParams& params, std::string_view name);
// The value under longName, else the one under shortName.
std::string CmdParamValue(const TCmdLineParams& params, std::string_view longName,
                          std::string_view shortName);
// The value exactly as typed, blanks and quotes kept (passwords); under longName, else shortName.
std::string CmdParamRawValue(const TCmdLineParams& params, std::string_view longName,
                             std::string_view shortName);
// One argument as a generated command line writes it: a blank, then name="value".
std::string CmdParamText(std::string_view name, std::string_view value);

}  // namespace verrandel
