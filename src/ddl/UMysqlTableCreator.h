#pragma once
// CREATE TABLE and CREATE INDEX statements for MySQL/MariaDB: 64-character lower-case names,
// AUTO_INCREMENT, utf8mb4 tables.
#include "ddl/UTableCreator.h"

namespace verrandel {

class TMysqlTableCreator : public TTableCreator {
public:
    TMysqlTableCreator();
    std::string ClassName() const override { return "TMysqlTableCreator"; }

    int GetMaxTableNameLength() const override { return 64; }
    int GetMaxFieldNameLength() const override { return 64; }
    std::string AdjustNameCase(const std::string& name) const override;
    bool SupportsAutoIncrement() const override { return true; }

protected:
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    std::string GetDefaultClause() const override;
    std::string GetAutoIncrementClause() const override { return " AUTO_INCREMENT"; }
    std::string GetTableOptions() const override;
    void FillFieldTypes(std::vector<std::string>& types, std::string& defaultType) const override;
    void FillLobTypes(std::vector<std::string>& types) const override;
};

// The fractional-second digits of "datetime(p)"; -1 for any other type text.
int MysqlDatetimePrecision(const std::string& type);

}  // namespace verrandel
