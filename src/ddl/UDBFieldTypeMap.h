#pragma once
// Maps column types read from one database's catalog to column types of another database:
// source type -> generic type -> destination type, with the destination's length rules.
#include <memory>
#include <string>

#include "ddl/UTypeMapTables.h"

namespace verrandel {

class TDBHelper;
class TNameValueList;

class TDBFieldTypeMap {
public:
    TDBFieldTypeMap();
    ~TDBFieldTypeMap();
    TDBFieldTypeMap(const TDBFieldTypeMap&) = delete;
    TDBFieldTypeMap& operator=(const TDBFieldTypeMap&) = delete;

    void SetSourceDBType(const std::string& typeName);
    // Also drops the previous destination's dialect helper; the next ConvertTypes creates the
    // new one (and fails with the registry's message when the type has none).
    void SetDestDBType(const std::string& typeName);
    const std::string& GetSourceDBType() const { return FSourceName; }
    const std::string& GetDestDBType() const { return FDestName; }

    // The SQL Server major version that decides the old large-object names; 12 unless told.
    void SetSqlServerMajorVersion(int version) { FSqlServerVersion = version; }

    // One type text as the source catalog spells it ("number(10,2)") -> destination type text;
    // empty when the source or the destination family has no table.
    std::string ConvertType(const std::string& typeText);

    // column=type list -> new column=type list, owned by the caller. Different databases: every
    // type through ConvertType, then the destination helper's AdjustFieldTypes; the same
    // database: a copy with that database's own fix-ups only. An empty result removes the entry.
    std::unique_ptr<TNameValueList> ConvertTypes(const TNameValueList& columnTypes);

    // The info line written for each converted type.
    static std::string ConvertTypeLogLine(const std::string& sourceName, const std::string& typeText,
                                          const std::string& destName, const std::string& result);

private:
    std::string ApplyLengthRules(const std::string& type) const;
    std::string SameDatabaseFixUps(const std::string& type) const;
    std::string OldSqlServerLobName(const std::string& type) const;
    TDBHelper& DestHelper();

    std::string FSourceName;
    std::string FDestName;
    TDBFamily FSource = TDBFamily::None;
    TDBFamily FDest = TDBFamily::None;
    int FSqlServerVersion = 12;
    std::unique_ptr<TDBHelper> FDestHelper;
};

}  // namespace verrandel
