#pragma once
// CREATE TABLE and CREATE INDEX statements for Oracle: 30-character upper-case names, index
// names that carry their table's name, sysdate and CURRENT_TIMESTAMP defaults.
#include "ddl/UTableCreator.h"

namespace verrandel {

class TOracleTableCreator : public TTableCreator {
public:
    TOracleTableCreator();
    std::string ClassName() const override { return "TOracleTableCreator"; }

    int GetMaxTableNameLength() const override { return 30; }
    int GetMaxFieldNameLength() const override { return 30; }
    std::string AdjustNameCase(const std::string& name) const override;

protected:
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    std::string GetDefaultClause() const override;
    std::string GetAutoIncrementClause() const override { return {}; }
    bool IndexNamesPerTable() const override { return false; }
    void FillFieldTypes(std::vector<std::string>& types, std::string& defaultType) const override;
    void FillLobTypes(std::vector<std::string>& types) const override;
};

}  // namespace verrandel
