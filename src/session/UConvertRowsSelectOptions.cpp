/*
 * Reads and writes the row-selection and miscellaneous options of a session, turns the row
 * selection into a window reader over an item's source, and prepares the conversion log file. Both
 * options classes save through TIniFile on the name as given and load through TMyIniFile on its
 * absolute path, so a relative name is resolved against the current directory when it is loaded.
 */
#include "session/UConvertRowsSelectOptions.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/ULog.h"
#include "app/UMyIniFile.h"
#include "platform/UClock.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"
#include "reading/UFilterDataReader.h"

namespace verrandel {

void TConvertRowsSelectOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, "LoadRowsType", LoadRowsType);
    ini.WriteInteger(section, "LoadRows", LoadRows);
    ini.WriteInteger(section, "SkipRows", SkipRows);
    ini.EndUpdate();
}

void TConvertRowsSelectOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    LoadRowsType = ini.ReadString(section, "LoadRowsType", "");
    // An empty type passes and acts as All. Any letter case of All or Part is accepted and kept as
    // written, so a saved "PART" still makes IsPart true, though IsSame then sees it as different
    // from "Part".
    if (!LoadRowsType.empty() && !SameText(LoadRowsType, "All") && !SameText(LoadRowsType, "Part"))
        ThrowUnknownSessionValue(fileName, section, "LoadRowsType", LoadRowsType);
    LoadRows = ini.ReadInteger(section, "LoadRows", 0);
    SkipRows = ini.ReadInteger(section, "SkipRows", 0);
}

bool TConvertRowsSelectOptions::IsSame(const TDataConvertModel& other) const {
    // A reference dynamic_cast throws std::bad_cast, rather than giving null, when other is of
    // another class.
    const auto& o = dynamic_cast<const TConvertRowsSelectOptions&>(other);
    return LoadRowsType == o.LoadRowsType && LoadRows == o.LoadRows && SkipRows == o.SkipRows;
}

bool TConvertRowsSelectOptions::IsPart() const {
    return LowerCase(LoadRowsType) == "part";
}

std::unique_ptr<TDataReader> TConvertRowsSelectOptions::WrapReader(TDataReader& reader) const {
    if (!IsPart())
        return nullptr;
    const int64_t total = reader.GetRecordCount();
    // A total of 0 or less skips the check. The sum is widened to 64 bits so SkipRows at the int
    // maximum cannot overflow. Example: SkipRows 10 with 10 rows gives 10 < 11 and throws; with 11
    // rows the window starts at row 11.
    if (total > 0 && total < static_cast<int64_t>(SkipRows) + 1) {
        throw EVerrandelError(fmt::format("Error: Skip rows ({}) >= Total rows ({})", SkipRows, total));
    }
    return std::make_unique<TPartRowDataReader>(&reader, LoadRows, static_cast<int64_t>(SkipRows) + 1);
}

void TConvertMiscOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteInteger(section, "ErrorsToAllow", ErrorsToAllow);
    ini.WriteString(section, "LogFile", LogFile);
    ini.EndUpdate();
}

void TConvertMiscOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    ErrorsToAllow = ini.ReadInteger(section, "ErrorsToAllow", kErrorsToAllowWhenMissing);
    LogFile = ini.ReadString(section, "LogFile", "");
}

bool TConvertMiscOptions::IsSame(const TDataConvertModel& other) const {
    const auto& o = dynamic_cast<const TConvertMiscOptions&>(other);
    return ErrorsToAllow == o.ErrorsToAllow && LogFile == o.LogFile;
}

std::string DefaultSessionLogFile() {
    const TDateTimeParts now = Clock().LocalNow();
    // The fields are zero-padded, so month 3 and day 7 print as "03" and "07", and the names sort
    // by date.
    return GetAppDataFolder("Verrandel") + fmt::format("{:04}{:02}{:02}.log", now.Year, now.Month, now.Day);
}

void ResetSessionLogFile(const std::string& fileName) {
    // A run log holds statements and row values: a new one is owner-only.
    try {
        CreateOwnerOnlyFile(fileName);
    } catch (const EFileError&) {
        // Opening it below fails the same way and says why.
    }
    // Mode "wb" truncates an existing file, so the log of an earlier run is emptied.
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    bool written = file != nullptr && std::fputs("\r\n", file) >= 0;
    // errno is taken before fclose, which may change it. A failed open or write therefore reports
    // its own reason, and a failed close after a good write reports the close's reason instead.
    int error = errno;
    if (file != nullptr && std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        throw EFileError(fmt::format("Can not create log file \"{}\": {}, please select another file.",
                                     fileName, std::strerror(error)));
    }
}

}  // namespace verrandel
