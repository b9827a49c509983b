/*
 * Reads an Oracle table's structure and schema lists through catalog queries built here as SQL
 * text plus bound parameters. GetTableInfo runs the column, index and primary-key queries in turn
 * and hands each row set to AddColumns, AddIndexes and AddPrimaryKey, which fill one TTableInfo.
 * Every table-scoped statement is built by WithNames, which binds the table name and either binds
 * the schema or writes the session's current schema into the condition. Names pass through
 * CatalogName first, so quoted identifiers match the spelling the catalog stores.
 */
#include "metadata/UOracleDBDictionary.h"

#include <algorithm>

#include "app/ULog.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

const TClassRegistrar<TOracleDBDictionary> registrar("UOracleDBDictionary.TOracleDBDictionary");

// The schema an unqualified table name means: the session's current schema (the logged-on user
// unless changed), never the same-named tables of every owner together.
constexpr const char* kCurrentSchema = "SYS_CONTEXT('USERENV','CURRENT_SCHEMA')";

// Table and schema conditions: the table always, the schema given or else the current one.
TCatalogStatement WithNames(std::string sql, const std::string& schemaCondition, const std::string& schema,
                            const std::string& table, const std::string& tail) {
    // A schema that is blank after trimming selects the current-schema branch.
    const std::string schemaName = TOracleDBDictionary::CatalogName(schema);
    TCatalogStatement statement;
    statement.Params.emplace_back("TABLE_NAME", TOracleDBDictionary::CatalogName(table));
    if (!schemaName.empty()) {
        sql += schemaCondition;
        statement.Params.emplace_back("SCHEMA_NAME", schemaName);
    } else {
        // Example: " and OWNER=:SCHEMA_NAME " becomes " and
        // OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA') ". No SCHEMA_NAME parameter is added, so
        // the statement binds TABLE_NAME only.
        sql += ReplaceAll(schemaCondition, ":SCHEMA_NAME", kCurrentSchema);
    }
    // The tail holds the order by, so it has to follow the schema condition.
    statement.Sql = sql + tail;
    return statement;
}

// Columns of function-based indexes and descending index columns are hidden virtual columns
// named SYS_NC<digits>$; such an index cannot be rebuilt from column names.
bool IsHiddenIndexColumn(const std::string& column) {
    // The size check needs at least one character between "SYS_NC" and "$". "SYS_NC00005$"
    // matches; "SYS_NC$" (seven characters) does not.
    return column.size() > 7 && StartsText("SYS_NC", column) && column.back() == '$';
}

}  // namespace

// An unquoted name is only trimmed, not upper-cased. For a quoted name the opening quote is
// skipped, a doubled quote yields one quote, and a lone quote is dropped. Tracing "My""T": M and y
// are copied, the doubled quote adds one quote, T is copied and the closing quote vanishes, giving
// My"T.
std::string TOracleDBDictionary::CatalogName(const std::string& name) {
    const std::string trimmed = Trim(name);
    if (trimmed.empty() || trimmed.front() != '"') {
        return trimmed;
    }
    std::string result;
    // Because a lone quote is only skipped, any characters after the closing quote are kept.
    for (size_t i = 1; i < trimmed.size(); ++i) {
        if (trimmed[i] != '"') {
            result += trimmed[i];
        } else if (i + 1 < trimmed.size() && trimmed[i + 1] == '"') {
            result += '"';
            ++i;
        }
    }
    return result;
}

TCatalogStatement TOracleDBDictionary::SchemasStatement() {
    // The PUBLIC row uses the same column alias, so GetSchemas reads it by USERNAME like the user
    // rows. "order by 1" sorts it together with them.
    return {"select username from sys.all_users  union all  select 'PUBLIC' username from dual  order by 1",
            {}};
}

TCatalogStatement TOracleDBDictionary::DefaultSchemaStatement() {
    return {"select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual", {}};
}

TCatalogStatement TOracleDBDictionary::FieldTypesStatement(const std::string& schema,
                                                           const std::string& table) {
    return WithNames("SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME ",
                     " and OWNER=:SCHEMA_NAME ", schema, table, " order by COLUMN_ID");
}

TCatalogStatement TOracleDBDictionary::ColumnsStatement(const std::string& schema, const std::string& table) {
    return WithNames(
        "SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, DATA_DEFAULT "
        "FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME ",
        " and OWNER=:SCHEMA_NAME ", schema, table, " order by COLUMN_ID");
}

TCatalogStatement TOracleDBDictionary::IndexesStatement(const std::string& schema, const std::string& table) {
    // The indexes of the table's owner's table, whoever owns the index; sorted by position so that
    // the columns of an index keep their order.
    return WithNames(
        "SELECT c.column_name, i.index_name, i.uniqueness FROM all_ind_columns c, all_indexes i "
        "where c.index_owner=i.owner and c.index_name=i.index_name and c.table_owner=i.table_owner "
        "and c.table_name=i.table_name and i.TABLE_NAME=:TABLE_NAME ",
        " and i.TABLE_OWNER=:SCHEMA_NAME ", schema, table, " order by i.index_name, c.column_position");
}

TCatalogStatement TOracleDBDictionary::PrimaryKeyStatement(const std::string& schema,
                                                           const std::string& table) {
    return WithNames(
        "SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols "
        "WHERE cons.constraint_type = 'P' AND cons.constraint_name = cols.constraint_name "
        "AND cons.table_name = cols.table_name AND cons.owner = cols.owner AND cons.table_name=:TABLE_NAME ",
        "AND cons.owner=:SCHEMA_NAME ", schema, table, "order by cols.position");
}

std::vector<std::string> TOracleDBDictionary::GetSchemas() {
    std::vector<std::string> schemas;
    for (const auto& row : RunCatalogQuery(SchemasStatement())) {
        schemas.push_back(CatalogField(row, "USERNAME"));
    }
    return schemas;
}

std::string TOracleDBDictionary::GetDefaultSchema() {
    // Any std::exception from the query or the field read becomes "", the same result as an empty
    // row set.
    try {
        const auto rows = RunCatalogQuery(DefaultSchemaStatement());
        if (rows.empty()) {
            return {};
        }
        return Trim(CatalogField(rows.front(), "CURRENT_SCHEMA"));
    } catch (const std::exception&) {
        return {};
    }
}

TNameValueList TOracleDBDictionary::GetDBFieldTypes(const std::string& schema, const std::string& table) {
    TNameValueList types;
    for (const auto& row : RunCatalogQuery(FieldTypesStatement(schema, table))) {
        // SetValue keys columns ignoring case. A row with an empty DATA_TYPE leaves no entry.
        types.SetValue(CatalogField(row, "COLUMN_NAME"), CatalogField(row, "DATA_TYPE"));
    }
    return types;
}

std::unique_ptr<TTableInfo> TOracleDBDictionary::GetTableInfo(const std::string& schema,
                                                              const std::string& table) {
    // The log line is written before any query runs, so it appears even when a query throws.
    TLog::Global().Info(TableInfoLogLine(schema, table));
    auto info = std::make_unique<TTableInfo>();
    info->SchemaName = schema;
    info->TableName = table;
    // An exception from any of the three queries propagates. The partly filled info is then
    // released with the unique_ptr.
    AddColumns(RunCatalogQuery(ColumnsStatement(schema, table)), *info);
    AddIndexes(RunCatalogQuery(IndexesStatement(schema, table)), *info);
    AddPrimaryKey(RunCatalogQuery(PrimaryKeyStatement(schema, table)), *info);
    return info;
}

void TOracleDBDictionary::AddColumns(const std::vector<TCatalogRow>& rows, TTableInfo& info) {
    for (const auto& row : rows) {
        const std::string name = CatalogField(row, "COLUMN_NAME");
        // Examples: NUMBER with precision 10 and scale 2 gives "number(10,2)". VARCHAR2 with
        // CHAR_LENGTH 30 gives "varchar2(30)". DATE stays "date". Every type containing "char",
        // such as nchar or nvarchar2, gets the length.
        std::string type = LowerCase(CatalogField(row, "DATA_TYPE"));
        if (type == "number") {
            type += "(" + CatalogField(row, "DATA_PRECISION") + "," + CatalogField(row, "DATA_SCALE") + ")";
        } else if (type.find("char") != std::string::npos) {
            type += "(" + CatalogField(row, "CHAR_LENGTH") + ")";
        }
        info.FieldNames.push_back(name);
        info.FieldTypes.SetValue(name, type);
        // Every column gets an entry: "-1" when NULLABLE is "N", otherwise "0".
        info.NotNulls.SetBoolValue(name, CatalogField(row, "NULLABLE") == "N");
        // An empty DATA_DEFAULT leaves no entry for the column, which Value reads back as "".
        info.DefaultValues.SetValue(name, CatalogField(row, "DATA_DEFAULT"));
    }
}

void TOracleDBDictionary::AddIndexes(const std::vector<TCatalogRow>& rows, TTableInfo& info) {
    // Two passes are needed. The first finds each index that has a hidden column anywhere in its
    // list. The second can then drop all of that index's rows, including rows that came before the
    // hidden column.
    std::vector<std::string> skipped;
    for (const auto& row : rows) {
        const std::string index = CatalogField(row, "INDEX_NAME");
        const std::string column = CatalogField(row, "COLUMN_NAME");
        // The skipped check gives one log line per index even when it has several hidden columns;
        // that line names the first one found.
        if (IsHiddenIndexColumn(column) &&
            std::find(skipped.begin(), skipped.end(), index) == skipped.end()) {
            skipped.push_back(index);
            const std::string text = "Index " + index + " of " + info.TableName +
                                     " is not created: it has a function-based or descending column (" +
                                     column + ")";
            // Also in a command-line run's own log: the copy is missing something.
            TLog::Global().Info(text);
            TLog::GetLogger("cmdline").Info(text);
        }
    }
    for (const auto& row : rows) {
        const std::string index = CatalogField(row, "INDEX_NAME");
        if (std::find(skipped.begin(), skipped.end(), index) != skipped.end()) {
            continue;
        }
        // Rows arrive sorted by index name and then column position, so appending keeps index
        // order. Rows (IX, A) and (IX, B) give "A,B".
        info.AppendIndexColumn(index, CatalogField(row, "COLUMN_NAME"));
        // Every column row of an index rewrites the same kind. Any UNIQUENESS other than "UNIQUE"
        // is stored as "NON_UNIQUE".
        info.IndexKinds.SetValue(index,
                                 CatalogField(row, "UNIQUENESS") == "UNIQUE" ? "UNIQUE" : "NON_UNIQUE");
    }
}

void TOracleDBDictionary::AddPrimaryKey(const std::vector<TCatalogRow>& rows, TTableInfo& info) {
    for (const auto& row : rows) {
        // Key columns get "-1". Other columns get no entry, which BoolValue reads as false.
        info.PrimaryKeys.SetBoolValue(CatalogField(row, "COLUMN_NAME"), true);
    }
}

std::string TOracleDBDictionary::TableInfoLogLine(const std::string& schema, const std::string& table) {
    return "TOracleDBDictionary.GetTableInfo: " + schema + "." + table;
}

}  // namespace verrandel
