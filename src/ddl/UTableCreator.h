#pragma once
// Turns a table's structure into CREATE TABLE and CREATE INDEX statements for one database
// type, cleans and checks names against that database's rules, and runs the statements.
// Column types in the table info must already be in the destination database's spelling.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dac/UClassRegistry.h"
#include "metadata/UTableInfo.h"

namespace verrandel {

class TDBHelper;
class TSqlExecutor;

class TTableCreator : public TRegisteredObject {
public:
    ~TTableCreator() override;

    // Not owned; the preparation step of every build rewrites its NotNulls.
    void SetTableInfo(TTableInfo* tableInfo) { FTableInfo = tableInfo; }
    TTableInfo* GetTableInfo() const { return FTableInfo; }
    // Not owned.
    virtual void SetSqlExecutor(TSqlExecutor* executor) { FSqlExecutor = executor; }

    // Builds the CREATE TABLE and CREATE INDEX statements, runs the table statement and, when it
    // succeeds, every index statement. Statement errors propagate; after a failed table statement
    // no index statement runs. Returns the table statement's result.
    bool CreateTable();
    // The same, but runs only the table statement; the index statements are kept for CreateIndexes.
    bool CreateTableOnly();
    // Runs the index statements last built, in order.
    void CreateIndexes();
    // Builds the statements without running them.
    void Build();
    // The statements last built: the table statement, CR LF, each index statement and CR LF.
    std::string GetScript() const;

    std::string CleanTableName(const std::string& name) const;
    std::string CleanFieldName(const std::string& name) const;
    // Empty when acceptable, else the message for the user. Never throws.
    std::string CheckTableName(const std::string& name) const;
    std::string CheckFieldName(const std::string& name) const;
    std::string CheckIndexName(const std::string& name) const;

    // The random part of renamed duplicate index names.
    void SeedRandom(std::uint32_t seed) { FRandom.seed(seed); }

    const std::string& GetSql() const { return FSql; }
    const std::vector<std::string>& GetIndexSqls() const { return FIndexSqls; }
    const std::vector<std::string>& GetOutputFieldNames() const { return FOutputFieldNames; }
    const std::string& GetDefaultFieldType() const { return FDefaultFieldType; }
    void SetDefaultFieldType(const std::string& type) { FDefaultFieldType = type; }
    const std::vector<std::string>& GetFieldTypes() const { return FFieldTypes; }
    const std::vector<std::string>& GetFieldTypeModes() const { return FFieldTypeModes; }
    const std::vector<std::string>& GetLobTypes() const { return FLobTypes; }
    const TDBHelper& GetHelper() const { return *FHelper; }

    virtual std::string GetQualifiedTableName() const;
    virtual int GetMaxTableNameLength() const { return 255; }
    // Also the limit for index and key names.
    virtual int GetMaxFieldNameLength() const { return 255; }
    virtual std::string AdjustNameCase(const std::string& name) const { return name; }
    virtual bool SupportsAutoIncrement() const { return false; }
    virtual bool SupportsDefault() const { return true; }
    virtual bool SupportsNotNull() const { return true; }
    virtual bool SupportsIndexes() const { return true; }

protected:
    TTableCreator();
    // The after-construction step; each concrete creator calls it last in its constructor, so
    // the per-database operations below are dispatched to it. A DefaultFieldType in config.ini
    // replaces the creator's own default type.
    void Initialize();

    virtual void BeforeCreate() {}
    virtual void AfterCreate() {}
    virtual std::unique_ptr<TDBHelper> CreateHelper() const = 0;
    virtual std::string GetFieldTypeText(const std::string& type) const { return type; }
    // From CurrentField; called only when it has a default value.
    virtual std::string GetDefaultClause() const = 0;
    virtual std::string GetAutoIncrementClause() const = 0;
    virtual std::string GetTableOptions() const { return {}; }
    virtual bool IndexNamesPerTable() const { return true; }
    virtual void FillFieldTypes(std::vector<std::string>& types, std::string& defaultType) const = 0;
    virtual void FillLobTypes(std::vector<std::string>& types) const = 0;

    // The quoted default text literal, escaped for the creator's database.
    std::string QuotedDefault() const;
    // The default as an unquoted number when it is one, else as a quoted literal.
    std::string NumberOrQuotedDefault() const;

    const TFieldInfo& CurrentField() const { return FCurrentField; }

private:
    void Prepare();
    void BuildTableSql();
    void BuildIndexSqls();
    std::string CleanName(const std::string& name, int maxLength, bool dottedRule) const;
    std::string CheckName(const std::string& name, const char* what, int maxLength) const;
    std::string UniqueIndexName(std::string name, const std::vector<std::string>& used);
    // A key or index name as SQL: bare when it is a plain identifier, else quoted.
    std::string KeyOrIndexName(const std::string& name) const;
    std::string OutputNameOf(const std::string& column) const;
    bool Execute(const std::string& sql);

    std::string FSql;
    std::vector<std::string> FIndexSqls;
    std::vector<std::string> FRemovedChars;
    std::vector<std::string> FInvalidChars;
    std::vector<std::string> FSeparatorChars;
    std::vector<std::string> FWideChars;
    TTableInfo* FTableInfo = nullptr;
    TFieldInfo FCurrentField;
    TSqlExecutor* FSqlExecutor = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
    std::vector<std::string> FOutputFieldNames;
    std::string FDefaultFieldType;
    std::vector<std::string> FFieldTypes;
    std::vector<std::string> FFieldTypeModes;
    std::vector<std::string> FLobTypes;
    std::mt19937 FRandom{std::random_device{}()};
};

}  // namespace verrandel
