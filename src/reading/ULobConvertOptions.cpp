/*
 * Stores large-object options in a section of an ini-style file and maps row indexes to file paths
 * for unloaded binary values. SaveToFile and LoadFromFile open the file and call the virtual
 * WriteValues and ReadValues, which the subclass extends by calling the base first, so the keys
 * keep a fixed order. IsSame and AssignFrom chain to the base the same way; the subclass fields
 * take part only when the other object is a TBlobUnloadOptions. Blob paths are built from
 * FolderRoot, a folder number and the row index, and EnsureBlobFolder creates the folders those
 * paths lie in.
 */
#include "reading/ULobConvertOptions.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "app/UMyIniFile.h"
#include "platform/UErrors.h"

namespace verrandel {
namespace {

// Errors are reported through the error code, not thrown; the call fails only when the folder is
// still missing afterwards, so an error left over with an existing directory is ignored.
void CreateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec && !std::filesystem::is_directory(folder)) {
        throw EFileError("Cannot create \"" + folder.string() + "\"");
    }
}

}  // namespace

void TLobConvertOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    TMyIniFile ini(fileName);
    // All keys of the class chain are written on one open file between BeginUpdate and EndUpdate.
    ini.BeginUpdate();
    WriteValues(ini, section);
    ini.EndUpdate();
}

void TLobConvertOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(fileName);
    ReadValues(ini, section);
}

void TLobConvertOptions::WriteValues(TIniFile& ini, const std::string& section) const {
    ini.WriteBool(section, "ExportBlob", ExportBlob);
    ini.WriteBool(section, "ExportClob", ExportClob);
}

void TLobConvertOptions::ReadValues(const TIniFile& ini, const std::string& section) {
    // A missing key gives false for both flags.
    ExportBlob = ini.ReadBool(section, "ExportBlob", false);
    ExportClob = ini.ReadBool(section, "ExportClob", false);
}

bool TLobConvertOptions::IsSame(const TLobConvertOptions& other) const {
    return ExportBlob == other.ExportBlob && ExportClob == other.ExportClob;
}

void TLobConvertOptions::AssignFrom(const TLobConvertOptions& other) {
    ExportBlob = other.ExportBlob;
    ExportClob = other.ExportClob;
}

void TBlobUnloadOptions::WriteValues(TIniFile& ini, const std::string& section) const {
    TLobConvertOptions::WriteValues(ini, section);
    ini.WriteBool(section, "ToSeparateFile", ToSeparateFile);
    ini.WriteString(section, "FolderRoot", FolderRoot);
    ini.WriteInteger(section, "FolderFileCount", FolderFileCount);
}

void TBlobUnloadOptions::ReadValues(const TIniFile& ini, const std::string& section) {
    TLobConvertOptions::ReadValues(ini, section);
    ToSeparateFile = ini.ReadBool(section, "ToSeparateFile", false);
    FolderRoot = ini.ReadString(section, "FolderRoot", "");
    // A missing key gives 1000; a stored 0 or negative count is kept as read and only replaced
    // when FilesPerFolder is asked.
    FolderFileCount = ini.ReadInteger(section, "FolderFileCount", kDefaultFolderFileCount);
}

bool TBlobUnloadOptions::IsSame(const TLobConvertOptions& other) const {
    const auto* o = dynamic_cast<const TBlobUnloadOptions*>(&other);
    // A plain TLobConvertOptions never equals a TBlobUnloadOptions here, because the cast gives
    // null.
    return o != nullptr && TLobConvertOptions::IsSame(other) && ToSeparateFile == o->ToSeparateFile &&
           FolderRoot == o->FolderRoot && FolderFileCount == o->FolderFileCount;
}

void TBlobUnloadOptions::AssignFrom(const TLobConvertOptions& other) {
    TLobConvertOptions::AssignFrom(other);
    // From a plain TLobConvertOptions only the two export flags are copied; the unload fields keep
    // their own values.
    if (const auto* o = dynamic_cast<const TBlobUnloadOptions*>(&other)) {
        ToSeparateFile = o->ToSeparateFile;
        FolderRoot = o->FolderRoot;
        FolderFileCount = o->FolderFileCount;
    }
}

int TBlobUnloadOptions::FilesPerFolder() const {
    return FolderFileCount > 0 ? FolderFileCount : kDefaultFolderFileCount;
}

std::string TBlobUnloadOptions::GetBlobFileBase(int64_t rowIndex) const {
    // Example: FolderRoot "out", 1000 files per folder, row 12345 gives "out/00000012/00012345".
    // The zero padding is a minimum width, so row indexes of nine or more digits print in full.
    return fmt::format("{}/{:08d}/{:08d}", FolderRoot, rowIndex / FilesPerFolder(), rowIndex);
}

void TBlobUnloadOptions::EnsureBlobFolder(int64_t rowIndex) const {
    CreateFolder(FolderRoot);
    // The numbered folder is computed exactly as in GetBlobFileBase, so files named for the same
    // row land in it.
    CreateFolder(fmt::format("{}/{:08d}", FolderRoot, rowIndex / FilesPerFolder()));
}

std::string TBlobUnloadOptions::GetBlobFileName(int64_t rowIndex, const std::string& columnName) const {
    std::string name = columnName;
    for (char& c : name) {
        // Example: column "a/b" of row 12345 becomes "out/00000012/00012345.a_b.blob".
        if (c == '/' || c == '\\' || c == '\0') {
            c = '_';
        }
    }
    return GetBlobFileBase(rowIndex) + "." + name + ".blob";
}

}  // namespace verrandel
