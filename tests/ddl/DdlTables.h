#pragma once
// Compact construction of table structures for the table creation tests.
#include <initializer_list>
#include <string>
#include <utility>

#include "metadata/UTableInfo.h"

namespace verrandel::test {

struct TColumnSpec {
    TColumnSpec(std::string name, std::string type, std::string defaultValue = "", bool primaryKey = false,
                bool autoIncrement = false, bool notNull = false)
        : Name(std::move(name)),
          Type(std::move(type)),
          Default(std::move(defaultValue)),
          PrimaryKey(primaryKey),
          AutoIncrement(autoIncrement),
          NotNull(notNull) {}
    std::string Name;
    std::string Type;
    std::string Default;
    bool PrimaryKey;
    bool AutoIncrement;
    bool NotNull;
};

struct TIndexSpec {
    std::string Name;
    std::string Columns;  // joined by ","
    std::string Kind;     // "UNIQUE" or "NON_UNIQUE"
};

inline TTableInfo MakeTable(const std::string& schema, const std::string& table,
                            std::initializer_list<TColumnSpec> columns,
                            std::initializer_list<TIndexSpec> indexes = {}) {
    TTableInfo info;
    info.SchemaName = schema;
    info.TableName = table;
    for (const auto& c : columns) {
        info.FieldNames.push_back(c.Name);
        info.FieldTypes.SetValue(c.Name, c.Type);
        info.DefaultValues.SetValue(c.Name, c.Default);
        info.NotNulls.SetBoolValue(c.Name, c.NotNull);
        info.PrimaryKeys.SetBoolValue(c.Name, c.PrimaryKey);
        info.AutoIncrements.SetBoolValue(c.Name, c.AutoIncrement);
    }
    for (const auto& i : indexes) {
        info.IndexColumns.SetValue(i.Name, i.Columns);
        info.IndexKinds.SetValue(i.Name, i.Kind);
    }
    return info;
}

}  // namespace verrandel::test
