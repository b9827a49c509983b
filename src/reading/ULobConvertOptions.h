#pragma once
// How a reader treats large-object columns: whether character and binary large objects are
// exported, and whether binary content is unloaded into separate files (one file per value,
// grouped into numbered folders) instead of being passed on inline. Saved in a section of a
// session file.
#include <cstdint>
#include <string>

namespace verrandel {

class TIniFile;

class TLobConvertOptions {
public:
    virtual ~TLobConvertOptions() = default;

    bool ExportClob = false;  // key "ExportClob"
    bool ExportBlob = false;  // key "ExportBlob"

    // Writes "ExportBlob", then "ExportClob" (booleans "1"/"0").
    virtual void SaveToFile(const std::string& fileName, const std::string& section) const;
    // Reads the keys; missing keys give the defaults.
    virtual void LoadFromFile(const std::string& fileName, const std::string& section);
    // Every field equal; the other object is of the same class.
    virtual bool IsSame(const TLobConvertOptions& other) const;
    virtual void AssignFrom(const TLobConvertOptions& other);

protected:
    // The keys of the class in saving order, on one open file.
    virtual void WriteValues(TIniFile& ini, const std::string& section) const;
    virtual void ReadValues(const TIniFile& ini, const std::string& section);
};

class TBlobUnloadOptions : public TLobConvertOptions {
public:
    static constexpr int kDefaultFolderFileCount = 1000;

    bool ToSeparateFile = false;  // key "ToSeparateFile"
    std::string FolderRoot;       // key "FolderRoot", compared case-sensitively
    // Files per folder, key "FolderFileCount"; 0 or less counts as 1000.
    int FolderFileCount = kDefaultFolderFileCount;

    bool IsSame(const TLobConvertOptions& other) const override;
    void AssignFrom(const TLobConvertOptions& other) override;

    // The files per folder in effect (FolderFileCount, or 1000 when that is 0 or less).
    int FilesPerFolder() const;
    // FolderRoot + "/" + folder number + "/" + row number, both as eight zero-padded digits; the
    // folder number is the row index divided by the files per folder, rounded down.
    std::string GetBlobFileBase(int64_t rowIndex) const;
    // Creates the root folder and the row's numbered folder when missing. Throws EFileError.
    void EnsureBlobFolder(int64_t rowIndex) const;
    // GetBlobFileBase + "." + column name + ".blob". Path separators and NUL bytes in the column
    // name become "_", so the file always lies in the row's folder.
    std::string GetBlobFileName(int64_t rowIndex, const std::string& columnName) const;

protected:
    // After the inherited keys: "ToSeparateFile", "FolderRoot", "FolderFileCount".
    void WriteValues(TIniFile& ini, const std::string& section) const override;
    void ReadValues(const TIniFile& ini, const std::string& section) override;
};

}  // namespace verrandel
