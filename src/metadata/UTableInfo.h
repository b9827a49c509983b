#pragma once
// The structure of one table as the dictionaries, the type map, the table creator and the
// create-table dialog exchange it, and the table creator's record for one column.
#include <string>
#include <string_view>
#include <vector>

#include "platform/UNameValueList.h"

namespace verrandel {

struct TTableInfo {
    std::string SchemaName;  // may be empty
    std::string TableName;
    std::vector<std::string> FieldNames;  // table order
    TNameValueList FieldTypes;            // column -> type text in the database's own spelling
    TNameValueList NotNulls;              // column -> boolean text
    TNameValueList PrimaryKeys;           // column -> boolean text
    TNameValueList AutoIncrements;        // column -> boolean text
    TNameValueList DefaultValues;         // column -> default expression as stored
    TNameValueList IndexColumns;          // index -> column names joined by ","
    TNameValueList IndexKinds;            // index -> "UNIQUE" or "NON_UNIQUE"

    // Appends a column to an index's column list, joined by "," to the columns already there.
    void AppendIndexColumn(std::string_view indexName, std::string_view columnName);
};

struct TFieldInfo {
    std::string Name;
    std::string FieldType;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    std::string DefaultValue;  // trimmed

    void Clear() { *this = TFieldInfo(); }
};

}  // namespace verrandel
