#pragma once
// What every database row source has: the kind of source ("Table" or "Query"), the SQL text it
// reads, schema and table names for descriptions and the bad-file name, the row count and the
// result column names.
#include <cstdint>
#include <string>
#include <vector>

#include "reading/UDataReader.h"

namespace verrandel {

class TLobConvertOptions;

class TDBReader : public TDataReader {
public:
    static constexpr const char* kSourceKindTable = "Table";
    static constexpr const char* kSourceKindQuery = "Query";

    // "Table" or "Query" (compared case-sensitively).
    std::string SourceKind;
    // Large-object handling (not owned); none unless a source option attaches one.
    TLobConvertOptions* LobOptions = nullptr;
    // The SELECT text (or script) to read.
    std::string Sql;
    std::string SchemaName;
    std::string TableName;

    int64_t GetRecordCount() override { return FRecordCount; }
    int GetFieldCount() override { return static_cast<int>(FFieldNames.size()); }
    // "From Table: schema.table" ("From Table: table" without schema), or "From Query: " + the
    // SQL, a text of more than 256 characters shortened to its first 40 characters +
    // "   ......   " + its last 20.
    std::string GetDesc() override;
    // <documents>/Verrandel/<table in lower case>_bad.csv; the folder is created when missing.
    std::string GetBadFileName() override;

    const std::vector<std::string>& FieldNames() const { return FFieldNames; }

protected:
    int64_t FRecordCount = 0;  // -1 when counting failed
    std::vector<std::string> FFieldNames;
};

// The query description shortened for display as GetDesc does.
std::string ShortenSqlForDisplay(const std::string& sql);

}  // namespace verrandel
