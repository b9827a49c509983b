/*
 * Builds TTableStruct destinations from a column list for the writer tests, setting each column's
 * name, database type, field type and optional date mask in list order.
 */
#pragma once
// Destination structures and MariaDB tables for the writer tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dac/MysqlTestSchema.h"
#include "platform/UFieldType.h"
#include "reading/UTableStruct.h"

namespace verrandel::test {

// One destination column as given to MakeTableStruct, which copies each field into the structure
// under Name.
struct TColumnSpec {
    std::string Name;
    std::string DBType;
    TFieldType FieldType;
    std::string DateFormat;  // "" for none
};

// A destination structure of a database type with the columns in order.
inline std::unique_ptr<TTableStruct> MakeTableStruct(const std::string& dbType, const std::string& schema,
                                                     const std::string& table,
                                                     const std::vector<TColumnSpec>& columns,
                                                     const std::string& loadType = "Append",
                                                     const std::string& updateKey = "") {
    auto ts = std::make_unique<TTableStruct>();
    ts->Clear();
    ts->SetDBType(dbType);
    ts->SchemaName = schema;
    ts->TableName = table;
    ts->LoadType = loadType;
    ts->UpdateKey = updateKey;
    // Names are gathered in list order and handed to SetFieldNames after the loop, alongside the
    // per-name lookups filled inside it.
    std::vector<std::string> names;
    for (const TColumnSpec& c : columns) {
        names.push_back(c.Name);
        ts->AllFieldNames.push_back(c.Name);
        ts->FieldDBTypes.SetValue(c.Name, c.DBType);
        ts->FieldTypes.Set(c.Name, c.FieldType);
        // Columns with an empty mask get no DateFormats entry.
        if (!c.DateFormat.empty())
            ts->DateFormats.SetValue(c.Name, c.DateFormat);
    }
    ts->SetFieldNames(names);
    return ts;
}

}  // namespace verrandel::test
