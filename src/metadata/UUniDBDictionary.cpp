/*
 * Implements the access-layer dictionary parts that database-specific subclasses share: the
 * connection name, new queries on the connection, and table and view lists. Both lists come from
 * GetTableNamesOfType. It filters the "Tables" metadata by the database name, the schema as
 * AdjustName returns it, and the table type.
 */
#include "metadata/UUniDBDictionary.h"

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"

namespace verrandel {

std::string TUniDBDictionary::GetConnectionName() const {
    return ConnectionDisplayName(RequireConnection());
}

std::vector<std::string> TUniDBDictionary::GetTables(const std::string& schema) {
    return GetTableNamesOfType(schema, "TABLE");
}

std::vector<std::string> TUniDBDictionary::GetViews(const std::string& schema) {
    return GetTableNamesOfType(schema, "VIEW");
}

std::unique_ptr<TUniQuery> TUniDBDictionary::NewQuery() const {
    return std::make_unique<TUniQuery>(&RequireConnection());
}

std::vector<std::string> TUniDBDictionary::GetTableNamesOfType(const std::string& schema,
                                                               const std::string& tableType) {
    TSpecificOptions restrictions;
    restrictions["TABLE_CATALOG"] = GetDatabaseName();
    // The schema goes through AdjustName before it becomes a restriction, so callers pass it as
    // the user typed it.
    restrictions["TABLE_SCHEMA"] = AdjustName(schema);
    restrictions["TABLE_TYPE"] = tableType;
    std::vector<std::string> names;
    for (const auto& row : ReadMetaData("Tables", restrictions)) {
        names.push_back(row.at("TABLE_NAME"));
    }
    return names;
}

}  // namespace verrandel
