// Catalog rows from information_schema, restrictions bound as parameters.
#include <fmt/format.h>

#include "dac/mysql/UMysqlSession.h"
#include "dac/mysql/UMysqlStatement.h"

namespace verrandel::mysqlprov {
namespace {

struct TKindQuery {
    const char* Kind;
    const char* Select;  // columns in the order of Names
    std::vector<const char*> Names;
    const char* From;
    const char* GroupBy;
    const char* OrderBy;
};

const std::vector<TKindQuery>& Kinds() {
    static const std::vector<TKindQuery> kinds = {
        {"Tables",
         "TABLE_SCHEMA, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE",
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"},
         "information_schema.TABLES",
         "",
         "TABLE_SCHEMA, TABLE_NAME"},
        {"Columns",
         "TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
         "NUMERIC_PRECISION, NUMERIC_SCALE, IF(IS_NULLABLE = 'YES', '1', '0'), COLUMN_DEFAULT",
         {"TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "COLUMN_POSITION", "DATA_TYPE", "DATA_LENGTH",
          "DATA_PRECISION", "DATA_SCALE", "NULLABLE", "DEFAULT_VALUE"},
         "information_schema.COLUMNS",
         "",
         "TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION"},
        {"Indexes",
         "TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, IF(MIN(NON_UNIQUE) = 0, '1', '0')",
         {"TABLE_SCHEMA", "TABLE_NAME", "INDEX_NAME", "UNIQUE"},
         "information_schema.STATISTICS",
         "TABLE_SCHEMA, TABLE_NAME, INDEX_NAME",
         "TABLE_SCHEMA, TABLE_NAME, INDEX_NAME"},
        {"IndexColumns",
         "TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, COLUMN_NAME, SEQ_IN_INDEX",
         {"TABLE_SCHEMA", "TABLE_NAME", "INDEX_NAME", "COLUMN_NAME", "COLUMN_POSITION"},
         "information_schema.STATISTICS",
         "",
         "TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"},
    };
    return kinds;
}

std::string Restriction(const TSpecificOptions& restrictions, const char* name) {
    auto it = restrictions.find(name);
    return it == restrictions.end() ? std::string() : it->second;
}

}  // namespace

std::vector<TSpecificOptions> TMysqlSession::MetaData(const std::string& kind,
                                                      const TSpecificOptions& restrictions) {
    const TKindQuery* query = nullptr;
    for (const TKindQuery& k : Kinds()) {
        if (!TCaseInsensitiveLess{}(kind, k.Kind) && !TCaseInsensitiveLess{}(k.Kind, kind))
            query = &k;
    }
    if (query == nullptr)
        throw EDatabaseError("Unknown metadata kind: " + kind);

    // A MySQL database is both catalog and schema: TABLE_SCHEMA restricts it, TABLE_CATALOG
    // stands in when TABLE_SCHEMA is empty.
    std::string schema = Restriction(restrictions, "TABLE_SCHEMA");
    if (schema.empty())
        schema = Restriction(restrictions, "TABLE_CATALOG");
    std::vector<std::pair<std::string, std::string>> conditions;
    if (!schema.empty())
        conditions.emplace_back("TABLE_SCHEMA", schema);
    for (const char* name : {"TABLE_NAME", "TABLE_TYPE", "INDEX_NAME"}) {
        const bool applies = std::find_if(query->Names.begin(), query->Names.end(), [&](const char* n) {
                                 return std::string_view(n) == name;
                             }) != query->Names.end();
        const std::string value = Restriction(restrictions, name);
        if (applies && !value.empty())
            conditions.emplace_back(name, value);
    }
    std::string sql = fmt::format("SELECT {} FROM {}", query->Select, query->From);
    std::vector<TDacParam> params;
    params.reserve(conditions.size());
    for (size_t i = 0; i < conditions.size(); ++i) {
        sql += fmt::format("{} {} = ?", i == 0 ? " WHERE" : " AND", conditions[i].first);
        params.emplace_back(conditions[i].first);
        params.back().SetText(conditions[i].second);
    }
    if (*query->GroupBy)
        sql += fmt::format(" GROUP BY {}", query->GroupBy);
    sql += fmt::format(" ORDER BY {}", query->OrderBy);

    TMysqlStatement statement(FConnection, sql);
    std::vector<const TDacParam*> bound;
    for (const TDacParam& p : params) bound.push_back(&p);
    statement.Bind(bound);
    std::unique_ptr<IDacResult> result = statement.Open(500);
    std::vector<TSpecificOptions> rows;
    while (result->Fetch()) {
        TSpecificOptions row;
        for (size_t i = 0; i < query->Names.size(); ++i) {
            const TDacFieldView v = result->Value(i);
            row[query->Names[i]] = v.IsNull ? std::string() : std::string(v.Data);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace verrandel::mysqlprov
