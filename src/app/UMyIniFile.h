#pragma once
// The INI reader for session files, which hold long values (queries, field maps): values of up
// to 307,200 characters come back whole; a longer value comes back cut to that length.
#include "platform/UIniFile.h"

namespace verrandel {

class TMyIniFile : public TIniFile {
public:
    static constexpr size_t kMaxValueLength = 307200;  // characters (code points)

    using TIniFile::TIniFile;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const override;
    std::string ReadRawString(const std::string& section, const std::string& key,
                              const std::string& defaultValue) const override;
};

// The first maxChars characters (code points) of UTF-8 text.
std::string CutToCharacters(const std::string& text, size_t maxChars);

}  // namespace verrandel
