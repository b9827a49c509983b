#pragma once
// The fixed type vocabularies of the field type maps: per database family, which source type
// names mean which generic type, which destination type each generic type becomes, and which
// destination type each field kind becomes.
#include <span>
#include <string>
#include <string_view>

namespace verrandel {

// Database families in the maps' fixed order.
enum class TDBFamily { Access, MsSql, Oracle, Mysql, DB2, Postgres, Sqlite, DBF, None };

struct TTypePair {
    std::string_view Name;
    std::string_view Value;
};

// NormalizeDBType of the name, lower-cased, as a family; None for any other name.
TDBFamily DBFamilyOf(const std::string& dbTypeName);
// "access", "mssql", "oracle", "mysql", "db2", "postgres", "sqlite", "dbf"; "" for None.
std::string_view DBFamilyKey(TDBFamily family);

// Source base type -> generic type.
std::span<const TTypePair> SourceTypeTable(TDBFamily family);
// Generic type -> destination type.
std::span<const TTypePair> DestTypeTable(TDBFamily family);
// Field kind name (lower case, without "ft") -> destination type.
std::span<const TTypePair> FieldKindTypeTable(TDBFamily family);

// Value of the first entry whose name matches without regard to case.
const std::string_view* FindTypePair(std::span<const TTypePair> table, std::string_view name);

}  // namespace verrandel
