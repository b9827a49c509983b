#pragma once
// The common contract of every options object of a conversion session: write itself into one
// section of a session file, read itself back, compare itself with an object of its class,
// re-read what it refers to, and describe itself for the log. Composite objects delegate each
// operation to their parts in a fixed order, which is also the key order of a saved file.
//
// Key-file conventions shared by all options classes:
// - writes go through TIniFile: a missing file or section is created, an existing key is
//   overwritten in place, a new key is appended to its section, nothing is ever removed;
// - reads go through TMyIniFile on the absolute file name (values lose surrounding blanks and one
//   enclosing pair of quotes); integers fall back to their default when missing or not numeric;
//   booleans are "1"/"0" and read true for any non-zero integer; a missing text reads empty;
// - lists of names are joined with "|" (SplitNameList).
#include <string>
#include <vector>

#include "dac/UClassRegistry.h"

namespace verrandel {

class TIniFile;

class TDataConvertModel : public TRegisteredObject {
public:
    virtual void SaveToFile(const std::string& fileName, const std::string& section) const = 0;
    virtual void LoadFromFile(const std::string& fileName, const std::string& section) = 0;
    // The other object is always of the same class.
    virtual bool IsSame(const TDataConvertModel& other) const = 0;
    // Re-reads what the options refer to; here: nothing.
    virtual void Refresh() {}
    // "DataConvertModel class " + class name; composites add lines separated by CR LF.
    virtual void GetDescription(std::string& text) const;
};

// Splits a list at separator: the whole text trimmed, then cut at each separator; the rest is the
// last element (an empty text gives one empty element).
std::vector<std::string> SplitNameList(const std::string& text, char separator = '|');

// The reader of session files on the absolute form of fileName.
std::string SessionFilePath(const std::string& fileName);

// A key whose value the program does not know fails the session instead of running as the
// default: throws EVerrandelError naming the file, the section, the key and the value.
[[noreturn]] void ThrowUnknownSessionValue(const std::string& fileName, const std::string& section,
                                           const std::string& key, const std::string& value);

}  // namespace verrandel
