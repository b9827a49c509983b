#pragma once
// The last two options objects of every session: which rows of each source item are converted
// (all, or a window after skipping some leading rows), and the run settings that concern neither
// side (row errors tolerated per item, the conversion log file).
#include <memory>
#include <string>

#include "session/UDataConvertModel.h"

namespace verrandel {

class TDataReader;

class TConvertRowsSelectOptions : public TDataConvertModel {
public:
    std::string LoadRowsType;  // key "LoadRowsType": "All" or "Part"
    int LoadRows = 0;          // key "LoadRows": rows to convert for "Part"; 0 for "All"
    int SkipRows = 0;          // key "SkipRows": leading rows skipped for "Part"

    std::string ClassName() const override { return "TConvertRowsSelectOptions"; }

    // Writes LoadRowsType, LoadRows, SkipRows in this order.
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // Missing (or non-numeric) integers read as 0, a missing type as empty.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;

    // True when the type, in any letter case, is "part".
    bool IsPart() const;

    // The row window an item's reader is read through: nothing unless IsPart; else a window over
    // reader (not owned) from row SkipRows + 1 of at most LoadRows rows. Throws EVerrandelError
    // "Error: Skip rows (<skip>) >= Total rows (<total>)" when the reader counts more than 0 rows
    // but not more than SkipRows.
    std::unique_ptr<TDataReader> WrapReader(TDataReader& reader) const;
};

class TConvertMiscOptions : public TDataConvertModel {
public:
    // ErrorsToAllow of a session file that lacks the key; a new session starts with 0.
    static constexpr int kErrorsToAllowWhenMissing = 50;

    int ErrorsToAllow = 0;  // key "ErrorsToAllow": row errors tolerated during one item
    std::string LogFile;    // key "LogFile": path of the conversion log file

    std::string ClassName() const override { return "TConvertMiscOptions"; }

    // Writes ErrorsToAllow, LogFile in this order.
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // A missing (or non-numeric) ErrorsToAllow reads as 50, a missing LogFile as empty.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
};

// The log file offered for a new session: the "Verrandel" application-data folder (created when
// missing; EFileError "Cannot create \"<folder>\"" otherwise) + today's date as yyyymmdd + ".log".
std::string DefaultSessionLogFile();

// Creates the log file, or opens and empties it, by writing one empty line. Throws EFileError
// "Can not create log file \"<name>\": <reason>, please select another file." when that fails.
void ResetSessionLogFile(const std::string& fileName);

}  // namespace verrandel
