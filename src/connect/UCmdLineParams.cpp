#include "connect/UCmdLineParams.h"

#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// The value part of the first argument named name; false when there is none.
bool FindValue(const TCmdLineParams& params, std::string_view name, std::string_view& value) {
    for (const std::string& argument : params) {
        const size_t eq = argument.find('=');
        if (eq != std::string::npos && SameText(std::string_view(argument).substr(0, eq), name)) {
            value = std::string_view(argument).substr(eq + 1);
            return true;
        }
    }
    return false;
}

}  // namespace

TCmdLineParams NormalizeCmdLineParams(const std::vector<std::string>& arguments) {
    TCmdLineParams params;
    params.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        params.push_back(IsQuoted(argument) ? argument.substr(1, argument.size() - 2) : argument);
    }
    return params;
}

std::string CmdParamName(std::string_view argument) {
    const size_t eq = argument.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(argument.substr(0, eq));
}

std::string CmdParamValue(const TCmdLineParams& params, std::string_view name) {
    std::string_view value;
    if (!FindValue(params, name, value)) {
        return {};
    }
    std::string trimmed = Trim(value);
    return IsQuoted(trimmed) ? trimmed.substr(1, trimmed.size() - 2) : trimmed;
}

std::string CmdParamValue(const TCmdLineParams& params, std::string_view longName,
                          std::string_view shortName) {
    std::string value = CmdParamValue(params, longName);
    return value.empty() ? CmdParamValue(params, shortName) : value;
}

std::string CmdParamRawValue(const TCmdLineParams& params, std::string_view longName,
                             std::string_view shortName) {
    std::string_view value;
    if (FindValue(params, longName, value) && !value.empty()) {
        return std::string(value);
    }
    return FindValue(params, shortName, value) ? std::string(value) : std::string();
}

std::string CmdParamText(std::string_view name, std::string_view value) {
    std::string text = " ";
    text.append(name).append("=\"").append(value).append("\"");
    return text;
}

}  // namespace verrandel
