#pragma once
// Initialisation (INI) files with profile semantics: sections in square brackets, key=value
// lines; sections and keys match without regard to case; blanks around keys and values are
// dropped and a value enclosed in one pair of double or single quotes loses them; the first of
// duplicate sections or keys counts; lines starting with ";" are comments. Files are read with
// the BOM / UTF-8 / Windows-1252 rule and written as UTF-8 with CR LF line ends.
//
// Every read sees the file as it is on disk (re-read when it changed); every write rewrites the
// file at once (or once per BeginUpdate/EndUpdate block), keeping other lines as they were. A rewritten file
// keeps its permissions; a new file is created with mode 0600 (its folder must exist).
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace verrandel {

// One object is used by one thread at a time; objects on the same file may live side by side.
class TIniFile {
public:
    explicit TIniFile(std::filesystem::path fileName);
    virtual ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::filesystem::path& FileName() const { return FFileName; }

    // The value, or defaultValue when the section or key is missing. The whole value is returned.
    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const;
    // The value with the blanks around it dropped but an enclosing pair of quotes kept, for
    // values whose own syntax uses quotes; defaultValue when the section or key is missing.
    virtual std::string ReadRawString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const;
    // Decimal, "$hex" or "0xhex" integer text; anything else gives defaultValue.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // The usual text-to-boolean rule ("1", "-1", "0", "true", "false"); else defaultValue.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Write the value as given (no quoting). Throw EFileError "Unable to write to <file>. <why>"
    // when the file cannot be written, or when a name or value holds a line break (it would
    // change the file's structure).
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // Booleans are written "1" / "0".
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Section names in file order (first spelling of each).
    std::vector<std::string> ReadSections() const;
    // Key names of a section in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // (key, value) pairs of a section in file order, values as ReadString gives them.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;

    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // Between BeginUpdate and the matching EndUpdate, writes change only the object's copy and
    // reads see that copy; the outermost EndUpdate writes the file once (and throws when it
    // cannot). Pending changes left at destruction are written, errors ignored.
    void BeginUpdate();
    void EndUpdate();

private:
    struct TDocument;
    const TDocument& Document() const;
    void Save(const TDocument& document);

    std::filesystem::path FFileName;
    mutable std::unique_ptr<TDocument> FCache;
    int FUpdateDepth = 0;
    bool FPending = false;
};

}  // namespace verrandel
