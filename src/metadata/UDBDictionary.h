#pragma once
// Answers questions about the structure of one connected database: schemas, the default schema,
// tables and views, column types, a table's full structure, and the small statements that name
// a table. Created for a connection by the class registry
// (CreateByDBType<TDBDictionary>(providerName, "DBDictionary", "TDBDictionary")) and bound to
// it with SetConnection; keeps a dialect helper of the same database type.
//
// The caller owns every returned list and TTableInfo. Database errors propagate as
// EDatabaseError unless an operation says otherwise.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dac/UClassRegistry.h"
#include "dac/UDacTypes.h"
#include "metadata/UDBHelper.h"
#include "metadata/UTableInfo.h"

namespace verrandel {

class TUniConnection;

// A catalog query: SQL text with named parameters and the text bound to each. Names taken from
// the caller are always bound, never placed into the text.
struct TCatalogStatement {
    std::string Sql;
    std::vector<std::pair<std::string, std::string>> Params;
    bool operator==(const TCatalogStatement&) const = default;
};

// One catalog row: column name (compared without regard to case) -> text, "" for NULL.
using TCatalogRow = TSpecificOptions;

class TDBDictionary : public TRegisteredObject {
public:
    TDBDictionary();
    ~TDBDictionary() override;
    TDBDictionary(const TDBDictionary&) = delete;
    TDBDictionary& operator=(const TDBDictionary&) = delete;

    // Remembers the connection (not owned) and creates the dialect helper for its provider name.
    void SetConnection(TUniConnection* connection);
    TUniConnection* Connection() const { return FConnection; }
    // The dialect helper; throws EVerrandelError before a connection is set.
    const TDBHelper& Helper() const;

    // Index kinds and index columns through the catalog metadata ("Indexes", "IndexColumns").
    virtual void ReadIndexes(const std::string& schema, const std::string& table, TTableInfo& info);
    // A hook run after the base GetTableInfo; does nothing here.
    virtual void CompleteTableInfo(const std::string& schema, const std::string& table, TTableInfo& info);
    // The name as the catalog metadata expects it; unchanged here.
    virtual std::string AdjustName(const std::string& name) const { return name; }
    virtual std::string GetConnectionName() const = 0;
    virtual std::vector<std::string> GetSchemas() = 0;
    virtual std::string GetDefaultSchema() = 0;
    virtual std::vector<std::string> GetTables(const std::string& schema) = 0;
    virtual std::vector<std::string> GetViews(const std::string& schema) = 0;
    // Column name -> type text, from the catalog metadata ("Columns").
    virtual TNameValueList GetDBFieldTypes(const std::string& schema, const std::string& table);
    // The table's structure from the catalog metadata; a missing table gives no columns.
    virtual std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table);
    // The columns of single-column unique indexes.
    virtual std::vector<std::string> GetUniqueKeyColumns(const std::string& schema, const std::string& table);
    virtual std::string GetDropTableSql(const std::string& schema, const std::string& table) const;

    std::string GetProviderName() const;
    // False for the file databases ("access", "sqlite", "dbf").
    bool IsServerDatabase() const;
    std::string GetDatabaseName() const;
    std::string GetQualifiedName(const std::string& schema, const std::string& table) const;
    std::string GetSelectAllSql(const std::string& schema, const std::string& table) const;
    std::string GetCountSql(const std::string& schema, const std::string& table) const;
    // The table's column names in order, read from an empty result; any error gives an empty list.
    std::vector<std::string> GetFieldNames(const std::string& schema, const std::string& table);
    // The column names of every table and view of the schema in column order, by table name,
    // read with one catalog query (screens that show many tables at once).
    std::map<std::string, std::vector<std::string>> GetSchemaFieldNames(const std::string& schema);
    // Whether the provider's own record count may be used for the statement (the dialect's rule).
    bool CanCountRecords(const std::string& sql) const;

    // The type text of a catalog metadata column row ("DATA_TYPE", "DATA_LENGTH",
    // "DATA_PRECISION", "DATA_SCALE"). forTableInfo adds the lengths of varchar2/nvarchar2 and
    // writes a length of -1 as "MAX".
    static std::string MetaDataTypeText(const TCatalogRow& row, bool forTableInfo);

protected:
    // Rows of one catalog metadata kind.
    std::vector<TCatalogRow> ReadMetaData(const std::string& kind,
                                          const TSpecificOptions& restrictions) const;
    // Runs a catalog query with its parameters bound and returns every row.
    std::vector<TCatalogRow> RunCatalogQuery(const TCatalogStatement& statement) const;
    // The text of a catalog row's column; "" when the row has no such column.
    static std::string CatalogField(const TCatalogRow& row, const char* column);
    // The connection; throws EVerrandelError before one is set.
    TUniConnection& RequireConnection() const;

    // Info log lines.
    static std::string FieldNamesLogLine(const std::string& statement);
    static std::string DBFieldTypesLogLine(const std::string& schema, const std::string& table);
    static std::string TableInfoLogLine(const std::string& schema, const std::string& table);

private:
    TUniConnection* FConnection = nullptr;  // not owned
    std::unique_ptr<TDBHelper> FHelper;
};

}  // namespace verrandel
