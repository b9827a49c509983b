#pragma once
// The INI reader for session files, which hold long values (queries, field maps). Every value
// comes back whole, however long: a cut query or list would run silently.
#include "platform/UIniFile.h"

namespace verrandel {

class TMyIniFile : public TIniFile {
public:
    using TIniFile::TIniFile;
};

}  // namespace verrandel
