#include "metadata/UDBDictionary.h"

#include <algorithm>

#include "app/ULog.h"
#include "dac/UUniConnection.h"
#include "dac/UUniMetaData.h"
#include "dac/UUniQuery.h"
#include "platform/UStrUtils.h"

namespace verrandel {
TDBDictionary::TDBDictionary() = default;
TDBDictionary::~TDBDictionary() = default;

void TDBDictionary::SetConnection(TUniConnection* connection) {
    FConnection = connection;
    FHelper = connection == nullptr
                  ? nullptr
                  : CreateByDBType<TDBHelper>(connection->ProviderName, "DBHelper", "TDBHelper");
}

const TDBHelper& TDBDictionary::Helper() const {
    if (!FHelper) {
        throw EVerrandelError(ClassName() + ": no connection is set");
    }
    return *FHelper;
}

TUniConnection& TDBDictionary::RequireConnection() const {
    if (FConnection == nullptr) {
        throw EVerrandelError(ClassName() + ": no connection is set");
    }
    return *FConnection;
}

void TDBDictionary::ReadIndexes(const std::string& schema, const std::string& table, TTableInfo& info) {
    TSpecificOptions restrictions;
    restrictions["TABLE_SCHEMA"] = AdjustName(schema);
    restrictions["TABLE_NAME"] = AdjustName(table);
    for (const auto& row : ReadMetaData("Indexes", restrictions)) {
        const bool unique = StrToBoolDef(CatalogField(row, "UNIQUE"), false);
        info.IndexKinds.SetValue(CatalogField(row, "INDEX_NAME"), unique ? "UNIQUE" : "NON_UNIQUE");
    }
    restrictions["TABLE_SCHEMA"] = schema;
    restrictions["TABLE_NAME"] = table;
    for (const auto& row : ReadMetaData("IndexColumns", restrictions)) {
        info.AppendIndexColumn(CatalogField(row, "INDEX_NAME"), CatalogField(row, "COLUMN_NAME"));
    }
}

std::string TDBDictionary::CatalogField(const TCatalogRow& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

void TDBDictionary::CompleteTableInfo(const std::string&, const std::string&, TTableInfo&) {}

std::string TDBDictionary::MetaDataTypeText(const TCatalogRow& row, bool forTableInfo) {
    const std::string type = LowerCase(CatalogField(row, "DATA_TYPE"));
    if (type == "decimal" || type == "numeric") {
        return type + "(" + CatalogField(row, "DATA_PRECISION") + "," + CatalogField(row, "DATA_SCALE") + ")";
    }
    static const char* const withLength[] = {"varchar", "nvarchar",   "char",
                                             "nchar",   "vargraphic", "varbinary"};
    bool hasLength = std::find(std::begin(withLength), std::end(withLength), type) != std::end(withLength);
    if (forTableInfo && (type == "varchar2" || type == "nvarchar2")) {
        hasLength = true;
    }
    if (!hasLength) {
        return type;
    }
    std::string length = CatalogField(row, "DATA_LENGTH");
    if (forTableInfo && length == "-1") {
        length = "MAX";
    }
    return type + "(" + length + ")";
}

TNameValueList TDBDictionary::GetDBFieldTypes(const std::string& schema, const std::string& table) {
    TLog::Global().Info(DBFieldTypesLogLine(schema, table));
    TSpecificOptions restrictions;
    restrictions["TABLE_SCHEMA"] = schema;
    restrictions["TABLE_NAME"] = table;
    TNameValueList types;
    for (const auto& row : ReadMetaData("Columns", restrictions)) {
        types.SetValue(CatalogField(row, "COLUMN_NAME"), MetaDataTypeText(row, false));
    }
    return types;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const std::string& schema, const std::string& table) {
    TLog::Global().Info(TableInfoLogLine(schema, table));
    auto info = std::make_unique<TTableInfo>();
    info->SchemaName = schema;
    info->TableName = table;
    TSpecificOptions restrictions;
    restrictions["TABLE_SCHEMA"] = schema;
    restrictions["TABLE_NAME"] = table;
    for (const auto& row : ReadMetaData("Columns", restrictions)) {
        const std::string name = CatalogField(row, "COLUMN_NAME");
        info->FieldNames.push_back(name);
        info->FieldTypes.SetValue(name, MetaDataTypeText(row, true));
        info->NotNulls.SetBoolValue(name, CatalogField(row, "NULLABLE") == "0");
        info->DefaultValues.SetValue(name, CatalogField(row, "DEFAULT_VALUE"));
    }
    ReadIndexes(schema, table, *info);
    CompleteTableInfo(schema, table, *info);
    return info;
}

std::vector<std::string> TDBDictionary::GetUniqueKeyColumns(const std::string& schema,
                                                            const std::string& table) {
    TTableInfo info;
    ReadIndexes(schema, table, info);
    std::vector<std::string> columns;
    for (const auto& index : info.IndexKinds.Entries()) {
        const std::string indexColumns = info.IndexColumns.Value(index.Name);
        if (index.Value == "UNIQUE" && !indexColumns.empty() && indexColumns.find(',') == std::string::npos) {
            columns.push_back(indexColumns);
        }
    }
    return columns;
}

std::string TDBDictionary::GetDropTableSql(const std::string& schema, const std::string& table) const {
    return "drop table " + GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetProviderName() const {
    return RequireConnection().ProviderName;
}

bool TDBDictionary::IsServerDatabase() const {
    const std::string provider = LowerCase(GetProviderName());
    return provider != "access" && provider != "sqlite" && provider != "dbf";
}

std::string TDBDictionary::GetDatabaseName() const {
    return RequireConnection().Database;
}

std::string TDBDictionary::GetQualifiedName(const std::string& schema, const std::string& table) const {
    return Helper().GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetSelectAllSql(const std::string& schema, const std::string& table) const {
    return "select * from " + GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetCountSql(const std::string& schema, const std::string& table) const {
    return "select count(1) from " + GetQualifiedName(schema, table);
}

std::vector<std::string> TDBDictionary::GetFieldNames(const std::string& schema, const std::string& table) {
    std::vector<std::string> names;
    std::string statement;
    try {
        statement = GetSelectAllSql(schema, table) + " where 1=0";
        TUniQuery query(&RequireConnection());
        query.UniDirectional = true;
        query.FetchRows = 1;
        query.RecordCountOnOpen = false;
        query.SetSql(statement);
        query.Open();
        for (size_t i = 0; i < query.FieldCount(); ++i) {
            names.push_back(query.Column(i).Name);
        }
        query.Close();
    } catch (const std::exception&) {
        names.clear();
    }
    TLog::Global().Info(FieldNamesLogLine(statement));
    return names;
}

std::map<std::string, std::vector<std::string>> TDBDictionary::GetSchemaFieldNames(const std::string& schema) {
    TLog::Global().Info("TDBDictionary.GetSchemaFieldNames: " + schema);
    TSpecificOptions restrictions;
    restrictions["TABLE_SCHEMA"] = schema;
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& row : ReadMetaData("Columns", restrictions)) {
        names[CatalogField(row, "TABLE_NAME")].push_back(CatalogField(row, "COLUMN_NAME"));
    }
    return names;
}

bool TDBDictionary::CanCountRecords(const std::string& sql) const {
    return Helper().CanCountRecords(FConnection, sql);
}

std::vector<TCatalogRow> TDBDictionary::ReadMetaData(const std::string& kind,
                                                     const TSpecificOptions& restrictions) const {
    TUniMetaData metaData(&RequireConnection());
    metaData.MetaDataKind = kind;
    metaData.Restrictions = restrictions;
    metaData.Open();
    static const char* const columns[] = {"TABLE_CATALOG",  "TABLE_SCHEMA",    "TABLE_NAME", "TABLE_TYPE",
                                          "COLUMN_NAME",    "COLUMN_POSITION", "DATA_TYPE",  "DATA_LENGTH",
                                          "DATA_PRECISION", "DATA_SCALE",      "NULLABLE",   "DEFAULT_VALUE",
                                          "INDEX_NAME",     "UNIQUE"};
    std::vector<TCatalogRow> rows;
    for (; !metaData.Eof(); metaData.Next()) {
        TCatalogRow row;
        for (const char* column : columns) {
            row[column] = metaData.FieldText(column);
        }
        rows.push_back(std::move(row));
    }
    metaData.Close();
    return rows;
}

std::vector<TCatalogRow> TDBDictionary::RunCatalogQuery(const TCatalogStatement& statement) const {
    TUniQuery query(&RequireConnection());
    query.FetchRows = 500;
    query.SetSql(statement.Sql);
    for (const auto& [name, value] : statement.Params) {
        query.ParamByName(name).SetText(value);
    }
    query.Open();
    std::vector<TCatalogRow> rows;
    for (; !query.Eof(); query.Next()) {
        TCatalogRow row;
        for (size_t i = 0; i < query.FieldCount(); ++i) {
            const TDacFieldView value = query.Value(i);
            row[query.Column(i).Name] = value.IsNull ? std::string() : std::string(value.Data);
        }
        rows.push_back(std::move(row));
    }
    query.Close();
    return rows;
}

std::string TDBDictionary::FieldNamesLogLine(const std::string& statement) {
    return "TDBDictionary.GetFieldNames: " + statement;
}

std::string TDBDictionary::DBFieldTypesLogLine(const std::string& schema, const std::string& table) {
    return "TDBDictionary.GetDBFieldTypes: " + schema + "." + table;
}

std::string TDBDictionary::TableInfoLogLine(const std::string& schema, const std::string& table) {
    return "TDBDictionary.GetTableInfo: " + schema + "." + table;
}

}  // namespace verrandel
