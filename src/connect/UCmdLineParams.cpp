#include "connect/UCmdLineParams.h"

#include "platform/UStrUtils.h"

namespace verrandel {

std::string CmdParamName(std::string_view argument) {
    const size_t eq = argument.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(argument.substr(0, eq));
}

std::string CmdParamValue(const TCmdLineParams& params, std::string_view name) {
    for (const std::string& argument : params) {
        const size_t eq = argument.find('=');
        if (eq != std::string::npos && SameText(std::string_view(argument).substr(0, eq), name)) {
            return Trim(std::string_view(argument).substr(eq + 1));
        }
    }
    return {};
}

}  // namespace verrandel
