#pragma once
// Write executors: the ways a database writer sends rows to the destination. The writer makes
// one per write run (SetDataSet, Init, BeforeWork, per row SetValue... Write, AfterWork).
//
// Every row that does not land is reported: a failed batch throws EWriteRowsFailed naming the
// number of failed rows, with their value lists in BadData(). Rows the server skips as
// duplicates of a unique key count as no error; their number is logged and kept in
// SkippedDuplicates(). An error after which the open transaction is gone (deadlock, lost
// connection) throws ETransactionLost: rows written since the last commit are lost and the item
// must end.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "platform/UErrors.h"
#include "writing/USqlCreator.h"

namespace verrandel {

class EWriteRowsFailed : public EDatabaseError {
public:
    EWriteRowsFailed(const std::string& message, size_t failedRows)
        : EDatabaseError(message), FailedRows(failedRows) {}
    size_t FailedRows;
};

class ETransactionLost : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// MySQL: the number of warnings the last statement raised, from the statement's own answer;
// "SELECT @@warning_count" only when the answer cannot hold the count (the warning list itself
// cannot be read through the access layer's prepared statements).
int64_t ReadWarningCount(TUniConnection& connection);

class TDBWriteExecutor {
public:
    virtual ~TDBWriteExecutor() = default;

    virtual void BeforeWork() = 0;
    virtual void AfterWork() = 0;
    virtual void Write(int row) = 0;
    virtual void SetValue(int row, size_t column, std::string_view value) = 0;
    // The source value is SQL NULL: the column is stored as NULL whatever its type.
    virtual void SetNull(int row, size_t column) = 0;
    // The writer's statement object, bound to the destination connection (not owned).
    virtual void SetDataSet(TUniQuery* query) { FQuery = query; }

    // The writer's creator and destination column names (not owned).
    void Init(TSqlCreator* creator, std::vector<std::string> fieldNames) {
        FSqlCreator = creator;
        FFieldNames = std::move(fieldNames);
    }
    // Value lists of the rows that failed in the last failed batch.
    const std::string& BadData() const { return FBadData; }
    int64_t SkippedDuplicates() const { return FSkippedDuplicates; }
    int BatchSize() const { return FBatchSize; }

protected:
    TUniConnection& Connection() const;
    bool IsMysql() const;
    // Logs and counts rows the server skipped as duplicates.
    void CountDuplicates(int64_t rows);

    // Checked batches (MySQL) run in a transaction that a batch opens when none is open: a
    // batch that passes its check is committed together with the opening of the next
    // transaction ("COMMIT AND CHAIN", one round trip; the last batch commits plainly); one
    // that fails it is rolled back, which ends the transaction.
    void OpenBatchTransaction();
    void CommitBatch(bool last);
    void RollbackBatch();

    // Outcome of one statement run on its own with the warning check (MySQL).
    enum class TRowOutcome { Written, Duplicate, Failed };
    // Runs a one-row INSERT IGNORE in its own transaction; a row the server altered or skipped
    // for another reason than a duplicate key is rolled back and reported in message.
    TRowOutcome RunCheckedRow(const std::string& sql, std::string& message);
    // The message of a row the server altered or skipped.
    static std::string WarningText(int64_t warnings);

    TUniQuery* FQuery = nullptr;         // not owned
    TSqlCreator* FSqlCreator = nullptr;  // not owned
    std::vector<std::string> FFieldNames;
    std::string FBadData;
    int FBatchSize = 1;
    int64_t FSkippedDuplicates = 0;
};

// Makes the executor for a write method name ("one_by_one", "values_array", "loader",
// "batch_operate", "simple_upsert"); any other name gives the one-by-one executor.
std::unique_ptr<TDBWriteExecutor> CreateWriteExecutor(const std::string& writeMethod);

}  // namespace verrandel
