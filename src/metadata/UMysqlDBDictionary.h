#pragma once
// The MySQL/MariaDB dictionary: schemas, column types and table structures from
// INFORMATION_SCHEMA; base tables and views from the catalog metadata.
#include "metadata/UUniDBDictionary.h"

namespace verrandel {

class TMysqlDBDictionary : public TUniDBDictionary {
public:
    std::string ClassName() const override { return "TMysqlDBDictionary"; }

    // Every schema, the system schemas included.
    std::vector<std::string> GetSchemas() override;
    // The connection's database.
    std::string GetDefaultSchema() override;
    // The "BASE TABLE" entries of the catalog metadata.
    std::vector<std::string> GetTables(const std::string& schema) override;
    // Column name -> the full column type lower-cased (for example "int(11) unsigned").
    TNameValueList GetDBFieldTypes(const std::string& schema, const std::string& table) override;
    // Columns with defaults as the server reports them, primary key and other indexes. A missing
    // table gives no columns.
    std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table) override;

    // The catalog queries; schema and table are bound as :SCHEMA_NAME and :TABLE_NAME.
    static TCatalogStatement SchemasStatement();
    static TCatalogStatement FieldTypesStatement(const std::string& schema, const std::string& table);
    static TCatalogStatement ColumnsStatement(const std::string& schema, const std::string& table);
    static TCatalogStatement IndexesStatement(const std::string& schema, const std::string& table);

    // What the rows of those queries add to a table's structure.
    static void AddColumns(const std::vector<TCatalogRow>& rows, TTableInfo& info);
    static void AddIndexes(const std::vector<TCatalogRow>& rows, TTableInfo& info);

protected:
    static std::string DBFieldTypesLogLine(const std::string& schema, const std::string& table);
    static std::string TableInfoLogLine(const std::string& schema, const std::string& table);
};

}  // namespace verrandel
