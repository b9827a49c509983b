#pragma once
// Builds the structure of a destination table from a source table: reads it from the source
// dictionary and converts types, default values, keys and indexes for the destination database.
#include <memory>
#include <string>

#include "ddl/UDBFieldTypeMap.h"
#include "metadata/UTableInfo.h"

namespace verrandel {

class TDBDictionary;

class TTableInfoMapper {
public:
    // The dictionary of the source database; not owned.
    explicit TTableInfoMapper(TDBDictionary* sourceDictionary = nullptr);

    void SetSourceDictionary(TDBDictionary* dictionary) { FSourceDictionary = dictionary; }

    // Reads the source table and converts it; the result names the destination schema and table
    // (as given, not cleaned) and keeps the source's column names. Dictionary errors propagate
    // before anything is converted.
    std::unique_ptr<TTableInfo> Map(const std::string& sourceType, const std::string& sourceSchema,
                                    const std::string& sourceTable, const std::string& destType,
                                    const std::string& destSchema, const std::string& destTable);

    // The conversion part of Map, in place, on a structure read from the source database.
    void ConvertTableInfo(TTableInfo& info, const std::string& sourceType, const std::string& destType);

    // Reduces a stored default expression to its value: the text inside a call's parentheses,
    // no cast suffix, no N prefix, a quoted literal without its quotes.
    static std::string SimplifyDefaultValue(const std::string& text);

    TDBFieldTypeMap& FieldTypeMap() { return FFieldTypeMap; }

private:
    void ConvertDefaultsBySource(TTableInfo& info) const;
    void ConvertDefaultsByDest(TTableInfo& info) const;
    void DropUnsupportedIndexes(TTableInfo& info) const;

    TDBDictionary* FSourceDictionary = nullptr;
    std::string FSourceType;
    std::string FDestType;
    std::string FSourceKey;
    std::string FDestKey;
    TDBFieldTypeMap FFieldTypeMap;
};

}  // namespace verrandel
