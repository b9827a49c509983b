#include "reading/UDBReader.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/UErrors.h"
#include "platform/UFolders.h"
#include "platform/UStrUtils.h"

namespace verrandel {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offsets of the code point boundaries of UTF-8 text (the end offset included).
std::vector<size_t> CharacterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(text[i])) {
            starts.push_back(i);
        }
    }
    starts.push_back(text.size());
    return starts;
}

}  // namespace

std::string ShortenSqlForDisplay(const std::string& sql) {
    const std::vector<size_t> starts = CharacterStarts(sql);
    const size_t characters = starts.size() - 1;
    if (characters <= 256) {
        return sql;
    }
    return sql.substr(0, starts[40]) + "   ......   " + sql.substr(starts[characters - 20]);
}

std::string TDBReader::GetDesc() {
    if (SourceKind == kSourceKindTable) {
        return SchemaName.empty() ? "From Table: " + TableName
                                  : "From Table: " + SchemaName + "." + TableName;
    }
    return "From Query: " + ShortenSqlForDisplay(Sql);
}

std::string TDBReader::GetBadFileName() {
    const std::filesystem::path folder = DocumentsFolder() / "Verrandel";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec && !std::filesystem::is_directory(folder)) {
        throw EFileError("Cannot create \"" + folder.string() + "\"");
    }
    // A table name never leads out of the folder.
    std::string name = LowerCase(TableName);
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '\0') {
            c = '_';
        }
    }
    return (folder / (name + "_bad.csv")).string();
}

}  // namespace verrandel
