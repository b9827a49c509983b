#include "app/UMyIniFile.h"

namespace verrandel {

std::string CutToCharacters(const std::string& text, size_t maxChars) {
    if (text.size() <= maxChars) {
        return text;
    }
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) {
                return text.substr(0, i);
            }
            ++chars;
        }
    }
    return text;
}

std::string TMyIniFile::ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
    return CutToCharacters(TIniFile::ReadString(section, key, defaultValue), kMaxValueLength);
}

std::string TMyIniFile::ReadRawString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const {
    return CutToCharacters(TIniFile::ReadRawString(section, key, defaultValue), kMaxValueLength);
}

}  // namespace verrandel
