#include "ddl/UCreateDestTableCommand.h"

#include <fmt/format.h>

#include "connect/USqlExecutor.h"
#include "dac/UClassRegistry.h"
#include "ddl/UTableCreator.h"
#include "platform/UErrors.h"

namespace verrandel {

namespace {

// Detaches the table info from the creator however the creation ends.
class TTableInfoBinding {
public:
    TTableInfoBinding(TTableCreator& creator, TTableInfo& info) : FCreator(creator) {
        FCreator.SetTableInfo(&info);
    }
    ~TTableInfoBinding() { FCreator.SetTableInfo(nullptr); }
    TTableInfoBinding(const TTableInfoBinding&) = delete;
    TTableInfoBinding& operator=(const TTableInfoBinding&) = delete;

private:
    TTableCreator& FCreator;
};

}  // namespace

TCreateDestTableCommand::TCreateDestTableCommand(TSqlExecutor* executor, const std::string& destDBType,
                                                 TDBDictionary* sourceDictionary)
    : FSqlExecutor(executor),
      FTableCreator(CreateByDBType<TTableCreator>(destDBType, "TableCreator", "TTableCreator")),
      FMapper(sourceDictionary) {
    FTableCreator->SetSqlExecutor(executor);
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

std::string TCreateDestTableCommand::CreateFromSourceTable(
    const std::string& sourceType, const std::string& sourceSchema, const std::string& sourceTable,
    const std::string& destType, const std::string& destSchema, const std::string& destTable) {
    FPendingIndexSqls.clear();
    std::unique_ptr<TTableInfo> info =
        FMapper.Map(sourceType, sourceSchema, sourceTable, destType, destSchema, destTable);
    bool created = false;
    {
        TTableInfoBinding binding(*FTableCreator, *info);
        created = FTableCreator->CreateTableOnly();
    }
    if (created) {
        FPendingIndexSqls = FTableCreator->GetIndexSqls();
    }
    return info->TableName;
}

void TCreateDestTableCommand::CreateIndexes() {
    const std::vector<std::string> statements = std::move(FPendingIndexSqls);
    FPendingIndexSqls.clear();
    std::string failures;
    int failed = 0;
    for (const std::string& sql : statements) {
        // One index the data violates leaves the others to be created.
        try {
            FSqlExecutor->ExecuteScript(sql);
        } catch (const std::exception& e) {
            ++failed;
            failures += (failures.empty() ? "" : "; ") + sql + ": " + e.what();
        }
    }
    if (failed > 0) {
        throw EVerrandelError(fmt::format("Create index failed ({} of {}): {}", failed, statements.size(), failures));
    }
}

std::string TCreateDestTableCommand::CreateFromColumns(const std::string& schema,
                                                       const std::string& tableName,
                                                       const std::vector<std::string>& columns) {
    TTableInfo info;
    info.SchemaName = schema;
    info.TableName = FTableCreator->CleanTableName(tableName);
    for (const std::string& line : columns) {
        const size_t equals = line.find('=');
        const std::string column =
            FTableCreator->CleanFieldName(equals == std::string::npos ? line : line.substr(0, equals));
        info.FieldNames.push_back(column);
        info.FieldTypes.SetValue(column,
                                 equals == std::string::npos ? std::string() : line.substr(equals + 1));
        info.NotNulls.SetValue(column, "false");
        info.PrimaryKeys.SetValue(column, "false");
        info.AutoIncrements.SetValue(column, "false");
    }
    TTableInfoBinding binding(*FTableCreator, info);
    FTableCreator->CreateTable();
    return info.TableName;
}

}  // namespace verrandel
