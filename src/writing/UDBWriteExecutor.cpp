#include "writing/UDBWriteExecutor.h"

#include <fmt/format.h>

#include "app/ULog.h"
#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {
int64_t ReadWarningCount(TUniConnection& connection) {
    // The statement's answer carries the count in 16 bits: a full count may stand for more.
    const int64_t reported = connection.Session().LastWarningCount();
    if (reported >= 0 && reported < 0xFFFF)
        return reported;
    TUniQuery query(&connection);
    query.SetSql("SELECT @@warning_count");
    query.Open();
    int64_t count = 0;
    while (!query.Eof()) {
        long long value = 0;
        if (TryStrToInt64(query.Value(0).Data, value))
            count = value;
        query.Next();
    }
    return count;
}

TUniConnection& TDBWriteExecutor::Connection() const {
    if (FQuery == nullptr || FQuery->Connection() == nullptr)
        throw EDatabaseError("The writer's statement is not bound to a connection");
    return *FQuery->Connection();
}

bool TDBWriteExecutor::IsMysql() const {
    return SameText(Connection().ProviderName, "mysql");
}

void TDBWriteExecutor::CountDuplicates(int64_t rows) {
    if (rows <= 0)
        return;
    FSkippedDuplicates += rows;
    TLog::Global().Info(fmt::format("{} duplicate row(s) skipped in {} ({} in this run)", rows,
                                    FSqlCreator->GetQualifiedTableName(), FSkippedDuplicates));
}

std::string TDBWriteExecutor::WarningText(int64_t warnings) {
    return "The server altered or skipped the row (" + std::to_string(warnings) + " warning(s))";
}

void TDBWriteExecutor::OpenBatchTransaction() {
    Connection().StartTransaction();
}

void TDBWriteExecutor::CommitBatch(bool last) {
    if (last) {
        Connection().Commit();
    } else {
        Connection().ExecSQL("COMMIT AND CHAIN");
    }
}

void TDBWriteExecutor::RollbackBatch() {
    try {
        Connection().Rollback();
    } catch (const EDatabaseError&) {
        // the batch's rows are retried one by one, where a lost connection shows again
    }
}

TDBWriteExecutor::TRowOutcome TDBWriteExecutor::RunCheckedRow(const std::string& sql, std::string& message) {
    TUniConnection& connection = Connection();
    connection.StartTransaction();
    try {
        const int64_t affected = connection.ExecSQL(sql);
        const int64_t warnings = ReadWarningCount(connection);
        if (affected == 1 && warnings == 0) {
            connection.Commit();
            return TRowOutcome::Written;
        }
        // A row skipped with one warning is a duplicate of a unique key.
        if (affected == 0 && warnings == 1) {
            connection.Commit();
            return TRowOutcome::Duplicate;
        }
        connection.Rollback();
        message = WarningText(warnings);
        return TRowOutcome::Failed;
    } catch (const EDatabaseError& e) {
        message = e.what();
        try {
            connection.Rollback();
        } catch (const EDatabaseError&) {
            // the error above is the one to report
        }
        return TRowOutcome::Failed;
    }
}

std::unique_ptr<TDBWriteExecutor> CreateWriteExecutor(const std::string& writeMethod) {
    if (writeMethod == "loader")
        return std::make_unique<TLoaderExecutor>();
    if (writeMethod == "batch_operate")
        return std::make_unique<TBatchOperateExecutor>();
    if (writeMethod == "values_array")
        return std::make_unique<TValuesArrayExecutor>();
    if (writeMethod == "simple_upsert")
        return std::make_unique<TSimpleUpsertExecutor>();
    return std::make_unique<TOneByOneExecutor>();
}

}  // namespace verrandel
