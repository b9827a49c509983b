/*
 * Holds the default description and the small helpers the options classes share for reading
 * session files.
 */
#include "session/UDataConvertModel.h"

#include <filesystem>

#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {

void TDataConvertModel::GetDescription(std::string& text) const {
    // ClassName is virtual, so a derived object gives, for example, "DataConvertModel class
    // TConvertMiscOptions".
    text = "DataConvertModel class " + ClassName();
}

std::vector<std::string> SplitNameList(const std::string& text, char separator) {
    std::vector<std::string> items;
    // Only the whole text is trimmed, so " a | b " splits into "a " and " b".
    std::string rest = Trim(text);
    for (size_t at = rest.find(separator); at != std::string::npos; at = rest.find(separator)) {
        items.push_back(rest.substr(0, at));
        rest.erase(0, at + 1);
    }
    items.push_back(rest);
    return items;
}

void ThrowUnknownSessionValue(const std::string& fileName, const std::string& section, const std::string& key,
                              const std::string& value) {
    throw EVerrandelError("Session file " + fileName + ": " + key + "=" + value + " in section [" + section +
                          "] is not a known value of " + key + ".");
}

std::string SessionFilePath(const std::string& fileName) {
    if (fileName.empty())
        return fileName;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fileName, ec);
    // When the absolute path cannot be formed, the name is used as given.
    return ec ? fileName : absolute.string();
}

}  // namespace verrandel
