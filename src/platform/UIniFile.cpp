/*
 * Keeps an INI file as a parsed document of preamble lines and sections whose lines retain their
 * raw text, so a rewrite changes only the touched lines. Every read goes through Document, which
 * reparses the file when its stat stamp changes. Every write copies the document, edits the copy
 * and hands it to Save. Save either writes the file and drops the cache, or, inside a
 * BeginUpdate/EndUpdate block, stores the copy as the cache and marks it pending; the outermost
 * EndUpdate, or the destructor, then writes it once.
 */
#include "platform/UIniFile.h"

#include <sys/stat.h>

#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"

namespace verrandel {
namespace {

// Only pair lines are searched by key; every line, pair or not, is written back through Raw.
struct TLine {
    std::string Raw;  // the line as read or as last written
    bool IsPair = false;
    std::string Key;
    std::string Value;  // trimmed, quotes removed
};

// Name is the trimmed text inside the brackets and serves lookups; Header is the line as read and
// is written back unchanged.
struct TSection {
    std::string Name;
    std::string Header;
    std::vector<TLine> Lines;
};

// Identity of the file content as last read: a change of any field means re-read.
struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    // Device and inode catch a file replaced under the same name even when its size and time
    // match; the nanoseconds catch writes in quick succession.
    bool operator==(const TFileStamp& o) const {
        return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
               Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec;
    }
};

TFileStamp StampOf(const std::filesystem::path& file) {
    TFileStamp stamp;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        stamp.Exists = true;
        stamp.Device = st.st_dev;
        stamp.Inode = st.st_ino;
        stamp.Size = st.st_size;
        stamp.Modified = st.st_mtim;
    }
    return stamp;
}

// Trims, then drops one matching pair of enclosing quotes: '  "a b" ' gives a b, while "a' and a
// single " keep their quotes.
std::string ProfileValue(std::string_view raw) {
    std::string value = Trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

TLine ParseLine(std::string raw) {
    TLine line;
    const std::string trimmed = TrimLeft(raw);
    const size_t eq = raw.find('=');
    // A line is a pair when it holds "=" and its first non-blank character is not ";"; blank
    // lines, comments and lines without "=" live only in Raw. For example, "  Port = '5432' "
    // gives key Port and value 5432.
    if (!trimmed.empty() && trimmed[0] != ';' && eq != std::string::npos) {
        line.IsPair = true;
        line.Key = Trim(std::string_view(raw).substr(0, eq));
        line.Value = ProfileValue(std::string_view(raw).substr(eq + 1));
    }
    line.Raw = std::move(raw);
    return line;
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

struct TIniFile::TDocument {
    TFileStamp Stamp;
    bool HasBom = false;
    std::vector<std::string> Preamble;  // lines before the first section
    std::vector<TSection> Sections;

    // Returns the first section that matches, so later duplicates are never found.
    TSection* FindSection(const std::string& name) {
        for (auto& section : Sections) {
            if (SameText(section.Name, name)) {
                return &section;
            }
        }
        return nullptr;
    }
    const TSection* FindSection(const std::string& name) const {
        return const_cast<TDocument*>(this)->FindSection(name);
    }
    static TLine* FindKey(TSection& section, const std::string& key) {
        for (auto& line : section.Lines) {
            if (line.IsPair && SameText(line.Key, key)) {
                return &line;
            }
        }
        return nullptr;
    }

    void Parse(std::string_view bytes) {
        // A file detected as neither plain UTF-8 nor Windows-1252 is remembered, so Serialize
        // writes it back with the UTF-8 byte order mark.
        HasBom = DetectTextEncoding(bytes) != TTextEncoding::teUtf8 &&
                 DetectTextEncoding(bytes) != TTextEncoding::teWindows1252;
        for (auto& raw : SplitLines(DecodeText(bytes))) {
            const std::string trimmed = Trim(raw);
            if (!trimmed.empty() && trimmed[0] == '[') {
                // Example: "[ Main ] ; note" has its last "]" at 7, so the name is " Main "
                // trimmed to Main; without a "]", everything after "[" is the name.
                const size_t close = trimmed.rfind(']');
                TSection section;
                section.Name = Trim(trimmed.substr(
                    1, close == std::string::npos || close == 0 ? std::string::npos : close - 1));
                section.Header = std::move(raw);
                Sections.push_back(std::move(section));
            } else if (Sections.empty()) {
                Preamble.push_back(std::move(raw));
            } else {
                Sections.back().Lines.push_back(ParseLine(std::move(raw)));
            }
        }
    }

    std::string Serialize() const {
        // Every line gets CR LF, whatever line ends the file had.
        std::string out = HasBom ? "\xEF\xBB\xBF" : "";
        for (const auto& line : Preamble) {
            out += line + "\r\n";
        }
        for (const auto& section : Sections) {
            out += section.Header + "\r\n";
            for (const auto& line : section.Lines) {
                out += line.Raw + "\r\n";
            }
        }
        return out;
    }
};

TIniFile::TIniFile(std::filesystem::path fileName) : FFileName(std::move(fileName)) {}

TIniFile::~TIniFile() {
    // Setting the depth to 1 makes the next EndUpdate the outermost one, so pending changes are
    // written at any nesting level.
    if (FUpdateDepth > 0 && FPending) {
        FUpdateDepth = 1;
        try {
            EndUpdate();
        } catch (const std::exception&) {
            // A destructor must not throw; callers that need the error call EndUpdate themselves.
        }
    }
}

const TIniFile::TDocument& TIniFile::Document() const {
    // Inside an update block the cached copy is returned without a stat, so changes others make to
    // the file are not seen until the block ends.
    if (FUpdateDepth > 0 && FCache) {
        return *FCache;  // pending changes of an update block
    }
    const TFileStamp stamp = StampOf(FFileName);
    // Reparses when nothing is cached or the stamp differs, for example after another object wrote
    // the file.
    if (!FCache || !(FCache->Stamp == stamp)) {
        auto document = std::make_unique<TDocument>();
        document->Stamp = stamp;
        if (stamp.Exists) {
            // On a read error the document is reset, which also resets Stamp; the next read
            // therefore compares unequal and tries the file again.
            try {
                document->Parse(ReadFileBytes(FFileName));
            } catch (const EFileError&) {
                // An unreadable file reads like a missing one: every key takes its default.
                *document = TDocument{};
            }
        }
        FCache = std::move(document);
    }
    return *FCache;
}

void TIniFile::Save(const TDocument& document) {
    if (FUpdateDepth > 0) {
        // Stores a copy, because callers pass a local document that goes out of scope.
        FCache = std::make_unique<TDocument>(document);
        FPending = true;
        return;
    }
    WriteFileAtomic(FFileName, document.Serialize(), 0600);
    // Dropping the cache makes the next read parse what was actually written.
    FCache.reset();
}

void TIniFile::BeginUpdate() {
    if (FUpdateDepth++ == 0) {
        Document();  // the block starts from the file as it is now
    }
}

void TIniFile::EndUpdate() {
    // Returns early on an unmatched call, a nested call, or a block with no writes; in each case
    // the file stays untouched.
    if (FUpdateDepth == 0 || --FUpdateDepth > 0 || !FPending) {
        return;
    }
    FPending = false;
    // The cache is moved out first so that Save, with the depth now 0, writes the file. If the
    // write throws, the pending copy is gone and FPending is already false.
    const std::unique_ptr<TDocument> pending = std::move(FCache);
    Save(*pending);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const TSection* found = Document().FindSection(section);
    if (found == nullptr) {
        return defaultValue;
    }
    // FindKey takes a mutable section; the cast only lets it search, and nothing is changed.
    TLine* line = TDocument::FindKey(const_cast<TSection&>(*found), key);
    return line != nullptr ? line->Value : defaultValue;
}

std::string TIniFile::ReadRawString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    const TSection* found = Document().FindSection(section);
    if (found == nullptr) {
        return defaultValue;
    }
    const TLine* line = TDocument::FindKey(const_cast<TSection&>(*found), key);
    if (line == nullptr) {
        return defaultValue;
    }
    // Takes the raw text after the first "=", trimmed only: for Filter = "a=b", ReadString gives
    // a=b while this gives "a=b". A pair's Raw always holds "=", because both ParseLine and
    // WriteString require one.
    return Trim(std::string_view(line->Raw).substr(line->Raw.find('=') + 1));
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
    return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    return StrToBoolDef(ReadString(section, key, ""), defaultValue);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    // Refuses input that would change the file's structure: a line break anywhere, "=" in the key
    // (the key would end early), "]" in the section (the header would close early), or a blank
    // key.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        key.find('=') != std::string::npos || section.find(']') != std::string::npos || Trim(key).empty()) {
        throw EFileError("Unable to write to " + FFileName.string() + ". Section [" + section + "] key \"" +
                         key +
                         "\": names must not be empty or hold line breaks, \"=\" or \"]\"; values must "
                         "not hold line breaks.");
    }
    // Edits a copy, so a failed write leaves the cached document as it was.
    TDocument document = Document();
    TSection* target = document.FindSection(section);
    if (target == nullptr) {
        document.Sections.push_back(TSection{section, "[" + section + "]", {}});
        target = &document.Sections.back();
    }
    TLine pair;
    pair.IsPair = true;
    pair.Key = key;
    // Value holds what a read of the written file would give, so reads inside an update block
    // match reads made after it.
    pair.Value = ProfileValue(value);
    pair.Raw = key + "=" + value;
    if (TLine* existing = TDocument::FindKey(*target, key)) {
        // An existing key keeps its spelling in the file; only the value part of its line changes.
        pair.Key = existing->Key;
        pair.Raw = existing->Key + "=" + value;
        *existing = std::move(pair);
    } else {
        // After the section's last key, so trailing blank lines stay between the sections.
        auto at = target->Lines.end();
        // Example: for the lines "A=1", "", "", the position steps back to the first blank line,
        // so the new pair lands right after A=1.
        while (at != target->Lines.begin() && Trim((at - 1)->Raw).empty()) {
            --at;
        }
        target->Lines.insert(at, std::move(pair));
    }
    Save(document);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const auto& section : Document().Sections) {
        bool seen = false;
        // Duplicates that differ only in case keep their first spelling, matching FindSection.
        for (const auto& name : names) {
            seen = seen || SameText(name, section.Name);
        }
        if (!seen) {
            names.push_back(section.Name);
        }
    }
    return names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : ReadSectionValues(section)) {
        keys.push_back(key);
    }
    return keys;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(
    const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    const TSection* found = Document().FindSection(section);
    if (found == nullptr) {
        return pairs;
    }
    for (const auto& line : found->Lines) {
        if (!line.IsPair) {
            continue;
        }
        bool seen = false;
        for (const auto& pair : pairs) {
            // Later duplicates of a key are skipped so that the values agree with ReadString,
            // which sees only the first.
            seen = seen || SameText(pair.first, line.Key);
        }
        if (!seen) {
            pairs.emplace_back(line.Key, line.Value);
        }
    }
    return pairs;
}

bool TIniFile::SectionExists(const std::string& section) const {
    return Document().FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    const TSection* found = Document().FindSection(section);
    return found != nullptr && TDocument::FindKey(const_cast<TSection&>(*found), key) != nullptr;
}

void TIniFile::EraseSection(const std::string& section) {
    TDocument document = Document();
    const auto before = document.Sections.size();
    // Removes every section with the name, duplicates included, and writes only when at least one
    // was removed.
    std::erase_if(document.Sections, [&](const TSection& s) { return SameText(s.Name, section); });
    if (document.Sections.size() != before) {
        Save(document);
    }
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    TDocument document = Document();
    TSection* found = document.FindSection(section);
    if (found == nullptr) {
        return;
    }
    // Only the first matching pair is removed; a later duplicate of the key then becomes the one
    // that reads see.
    for (auto it = found->Lines.begin(); it != found->Lines.end(); ++it) {
        if (it->IsPair && SameText(it->Key, key)) {
            found->Lines.erase(it);
            Save(document);
            return;
        }
    }
}

}  // namespace verrandel
