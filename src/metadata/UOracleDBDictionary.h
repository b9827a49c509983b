#pragma once
// The Oracle dictionary: schemas, the current schema, column types and table structures from
// the ALL_/USER_ catalog views.
#include "metadata/UUniDBDictionary.h"

namespace verrandel {

class TOracleDBDictionary : public TUniDBDictionary {
public:
    std::string ClassName() const override { return "TOracleDBDictionary"; }

    // Every user, then PUBLIC.
    std::vector<std::string> GetSchemas() override;
    // The session's current schema; "" when the query fails.
    std::string GetDefaultSchema() override;
    // Column name -> DATA_TYPE as the catalog spells it (no length).
    TNameValueList GetDBFieldTypes(const std::string& schema, const std::string& table) override;
    // Columns, indexes and primary key. A missing table gives no columns.
    std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table) override;

    // A schema or table name as the catalog stores it: trimmed, and a double-quoted name
    // un-quoted ("My""T" -> My"T).
    static std::string CatalogName(const std::string& name);

    // The catalog queries; schema and table are bound as :SCHEMA_NAME and :TABLE_NAME. Without a
    // schema the session's current schema is meant.
    static TCatalogStatement SchemasStatement();
    static TCatalogStatement DefaultSchemaStatement();
    static TCatalogStatement FieldTypesStatement(const std::string& schema, const std::string& table);
    static TCatalogStatement ColumnsStatement(const std::string& schema, const std::string& table);
    static TCatalogStatement IndexesStatement(const std::string& schema, const std::string& table);
    static TCatalogStatement PrimaryKeyStatement(const std::string& schema, const std::string& table);

    // What the rows of those queries add to a table's structure. An index with a function-based
    // or descending column (SYS_NC...$) is left out with an info line naming it.
    static void AddColumns(const std::vector<TCatalogRow>& rows, TTableInfo& info);
    static void AddIndexes(const std::vector<TCatalogRow>& rows, TTableInfo& info);
    static void AddPrimaryKey(const std::vector<TCatalogRow>& rows, TTableInfo& info);

protected:
    static std::string TableInfoLogLine(const std::string& schema, const std::string& table);
};

}  // namespace verrandel
