#pragma once
// The destination column types of a query result, whose columns are known only by field kind.
#include <string>
#include <vector>

#include "ddl/UFieldKindTypeMap.h"
#include "metadata/UTableInfo.h"

namespace verrandel {

class TTableCreateHelper {
public:
    std::string DestSchema;
    std::string TableName;

    // column=field-kind-name list ("ftString") -> column=destination type, then the destination
    // dialect's row-size rule. Fails with the registry's message when the destination type has no
    // dialect helper.
    void ConvertFieldTypes(const TNameValueList& columnKinds, const std::string& destType);

    const TNameValueList& GetTypedColumns() const { return FTypedColumns; }
    // Bare column names, for a source whose columns carry no kind.
    const std::vector<std::string>& GetColumnNames() const { return FColumnNames; }
    void SetColumnNames(std::vector<std::string> names) { FColumnNames = std::move(names); }
    TFieldKindTypeMap& FieldKindTypeMap() { return FFieldKindTypeMap; }

private:
    TNameValueList FTypedColumns;
    std::vector<std::string> FColumnNames;
    TFieldKindTypeMap FFieldKindTypeMap;
};

// Each entry as "name=value" followed by CR LF.
std::string NameValueText(const TNameValueList& list);

}  // namespace verrandel
