#pragma once
// Maps the field kind of a query result column ("ftString", "ftInteger", ...) straight to a
// column type of the destination database.
#include <string>

#include "ddl/UTypeMapTables.h"

namespace verrandel {

class TFieldKindTypeMap {
public:
    // Takes the configured DefaultFieldType for text kinds.
    TFieldKindTypeMap();

    void SetDBType(const std::string& typeName);
    const std::string& GetDBType() const { return FDBTypeName; }

    // The type given to the "string" kind instead of the table's own; empty to use the table.
    void SetDefaultStringType(const std::string& type) { FDefaultStringType = type; }

    // Field kind name (any case, with or without "ft") -> destination type: the "unknown" entry
    // for a kind the table lacks; empty with no table selected.
    std::string GetTypeName(const std::string& fieldTypeName) const;

private:
    TDBFamily FFamily = TDBFamily::None;
    std::string FDBTypeName;
    std::string FDefaultStringType;
};

}  // namespace verrandel
