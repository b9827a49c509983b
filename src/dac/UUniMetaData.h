#pragma once
// Catalog metadata as rows of named text columns, by kind: "Tables", "Columns", "Indexes",
// "IndexColumns". Each provider answers from its own catalog.
//
// Columns of each kind (text; empty for NULL):
//   Tables:       TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE"/"VIEW" for Oracle,
//                 "BASE TABLE"/"VIEW" for MySQL)
//   Columns:      TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, COLUMN_POSITION, DATA_TYPE, DATA_LENGTH,
//                 DATA_PRECISION, DATA_SCALE, NULLABLE ("1"/"0"), DEFAULT_VALUE
//   Indexes:      TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, UNIQUE ("1"/"0")
//   IndexColumns: TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, COLUMN_NAME, COLUMN_POSITION
// Restrictions name those columns (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE,
// INDEX_NAME); an empty restriction is no restriction. Values are bound, never spliced into SQL.
#include <map>
#include <string>
#include <vector>

#include "dac/UDacTypes.h"

namespace verrandel {

class TUniConnection;

class TUniMetaData {
public:
    explicit TUniMetaData(TUniConnection* connection = nullptr) : FConnection(connection) {}
    void SetConnection(TUniConnection* connection) { FConnection = connection; }

    std::string MetaDataKind;
    TSpecificOptions Restrictions;

    // Runs the catalog query; throws EDatabaseError for an unknown kind or a failing query.
    void Open();
    void Close() { FRows.clear(); FRow = 0; }
    bool Eof() const { return FRow >= FRows.size(); }
    void Next() { ++FRow; }
    // The named column of the current row; "" when the kind has no such column.
    std::string FieldText(const std::string& column) const;
    size_t RowCount() const { return FRows.size(); }

private:
    TUniConnection* FConnection = nullptr;  // not owned
    std::vector<TSpecificOptions> FRows;
    size_t FRow = 0;
};

}  // namespace verrandel
