#pragma once
// The five write executors.
#include <exception>
#include <future>
#include <string>
#include <vector>

#include "dac/UUniLoader.h"
#include "writing/UDBWriteExecutor.h"

namespace verrandel {

// One execution per row with bound parameters, in transactions committed every GetBatchSize
// rows (50 on MySQL) and at the end.
class TOneByOneExecutor : public TDBWriteExecutor {
public:
    void SetDataSet(TUniQuery* query) override;
    void BeforeWork() override;
    void AfterWork() override;
    void Flush() override;
    void StartRow() override { FRowBytes = 0; }
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    void SetNumber(TDacParam& param, size_t column, std::string_view value);
    // Commits after every FBatchSize-th row and opens the next transaction.
    void CommitIfDue(int row);

    std::unique_ptr<TDBHelper> FHelper;
    std::string FProvider;
    std::string FDatesLog;
    bool FUseUnicode = false;
    bool FTransaction = false;
    std::vector<TDacParam*> FParams;
    std::vector<TFieldType> FFieldTypes;
    int64_t FRowBytes = 0;  // the current row's value bytes
    bool FInsert = false;   // Append/Replace: a repeated key is a skipped row
    bool FUpdate = false;   // Update: a row that matches nothing is unmatched
};

// Multi-row INSERT with literal values, up to kBatchSize rows and kBatchBytes per statement and
// never more than the session's packet limit ("insert ignore" on MySQL, with the affected rows
// and warnings checked, each batch committed on its own while the next one is built). A batch
// that skipped or altered a row or failed is retried row by row from its rows.
class TValuesArrayExecutor : public TOverlappedBatchExecutor {
public:
    static constexpr int kBatchSize = 1000;
    static constexpr int64_t kBatchBytes = 1 << 20;
    ~TValuesArrayExecutor() override { AwaitBatch(); }
    void BeforeWork() override;
    void AfterWork() override;
    void Flush() override;
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    struct TBatch {
        std::string Statement;        // the head and the rendered rows
        std::vector<size_t> RowEnds;  // where each row ends in Statement
    };

    void ShiftBatch() override;
    bool SendShifted(TUniConnection& connection) override;
    void RetryShifted(const std::string& error) override;
    void ClearBuilding() override;

    std::string FHead;
    TSqlStatementTemplate FRowTemplate;
    std::vector<TColumnLiteral> FCurrent;
    std::string FRowText;         // the current row, rendered
    TBatch FBuilding;             // the batch the rows go into
    TBatch FInFlight;             // the batch being sent
    int64_t FStatementBytes = 0;  // the largest statement a batch grows to
};

// LOAD DATA LOCAL fed from memory, up to kBatchSize rows and the session's packet limit per load,
// with the duplicate and warning check, each load committed on its own while the next one is
// built; a load that skipped or altered a row or failed is retried row by row.
class TLoaderExecutor : public TOverlappedBatchExecutor {
public:
    static constexpr int kBatchSize = 2000;
    ~TLoaderExecutor() override { AwaitBatch(); }
    void SetDataSet(TUniQuery* query) override;
    void BeforeWork() override;
    void AfterWork() override;
    void Flush() override;
    // The current row becomes all NULL.
    void StartRow() override;
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    struct TField {
        std::string Text;
        bool Null = true;
    };
    using TRow = std::vector<TField>;
    struct TBatch {
        std::vector<TRow> Rows;  // the first ones are the batch's rows; the others keep their buffers
        int64_t Bytes = 0;
    };

    void ShiftBatch() override;
    bool SendShifted(TUniConnection& connection) override;
    void RetryShifted(const std::string& error) override;
    void ClearBuilding() override { FBuilding.Bytes = 0; }
    std::string RowInsert(const TRow& row) const;
    // The bytes a row takes in the load's data.
    static int64_t RowBytes(const TRow& row);

    TUniLoader FLoader;
    TRow FCurrent;
    TBatch FBuilding;               // the load the rows go into
    TBatch FInFlight;               // the load being sent
    std::vector<bool> FBitColumns;  // BIT columns, whose values are loaded as their bytes
    std::string FInsertHead;
};

// Parameter arrays, up to 1000 rows and the session's packet limit per execution, each execution
// committed on its own while the next one is built; a failed execution is rolled back and its
// rows are retried one by one, a repeated key there being a skipped row.
class TBatchOperateExecutor : public TOverlappedBatchExecutor {
public:
    static constexpr int kBatchSize = 1000;
    ~TBatchOperateExecutor() override { AwaitBatch(); }
    void BeforeWork() override;
    void AfterWork() override;
    void Flush() override;
    void StartRow() override { FRowBytes = 0; }
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    // The rows of an execution are the first array elements of one query's parameters; the
    // element after them takes the row under assembly.
    struct TBatch {
        TUniQuery* Query = nullptr;
        std::vector<TDacParam*> Params;  // by column
        int64_t Bytes = 0;
    };

    void ShiftBatch() override;
    bool SendShifted(TUniConnection& connection) override;
    void RetryShifted(const std::string& error) override;
    void ClearBuilding() override { FBuilding.Bytes = 0; }

    std::unique_ptr<TUniQuery> FOtherQuery;  // the second batch's statement (the first is the writer's)
    TBatch FBuilding;                        // the execution the rows go into
    TBatch FInFlight;                        // the execution being sent
    std::vector<TFieldType> FFieldTypes;
    int64_t FStatementBytes = 0;
    int64_t FRowBytes = 0;  // the current row's value bytes
};

// Update and Upsert in batches (MySQL, tables without binary large objects), each batch checked
// and committed as the Append batches are. "values_upsert" (an Upsert whose key is the table's
// only unique key): one multi-row INSERT ... ON DUPLICATE KEY UPDATE. "staged_merge" (Update, and
// Upsert otherwise): the rows go into a session temporary table with the target's column types
// (MyISAM where the server allows; emptied after every batch), then one UPDATE ... JOIN changes
// the matched target rows and, for Upsert, one INSERT ... SELECT adds the rows no target row
// matched. Where the update key has a unique index and no row of a batch can collide with a
// target row other than its own key's (an Update by the table's only unique key; an Upsert whose
// other unique keys each have a column the run writes), one INSERT ... SELECT ... ON DUPLICATE
// KEY UPDATE applies the batch instead, unless the target has a NOT NULL column without default
// that the run does not write. A batch that fails its check, or whose outcome could depend on the
// order of its rows (a key twice, a value of another unique key that another row of the batch
// holds in the target, or that two rows of the batch give), is rolled back and its rows applied
// one at a time in source order, each in its own transaction: an Update row that matches nothing
// is unmatched, an Upsert row that matches nothing is inserted, a row the server refuses or
// alters fails. A NULL key matches no row. The temporary table is dropped at the end of the run.
//
// A batch is applied and committed on a thread of its own while the next batch is built: the
// connection is used by that thread alone until the batch is collected (at the next batch, at
// Flush, at AfterWork and in the destructor), and every outcome is settled on the caller's thread.
class TKeyedBatchExecutor : public TOverlappedBatchExecutor {
public:
    static constexpr int kBatchSize = 1000;
    explicit TKeyedBatchExecutor(bool staged) : FStaged(staged) {}
    ~TKeyedBatchExecutor() override;
    void BeforeWork() override;
    void AfterWork() override;
    void Flush() override;
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    struct TBatch {
        std::string Statement;  // the head and the rendered rows (the tail is added when sent)
        std::vector<std::vector<TColumnLiteral>> Literals;  // each row's values, for a retry
        // Set on the sending thread: Update's rows no target row matched (by place in the
        // batch), and whether the server refused the MyISAM stage inside the transaction.
        std::vector<size_t> Unmatched;
        bool StageRefused = false;
    };

    void ShiftBatch() override;
    // Runs on the sending thread: touches only the connection, the batch in flight and what
    // BeforeWork prepared.
    bool SendShifted(TUniConnection& connection) override;
    void SettleCommitted() override;
    void RetryShifted(const std::string& error) override;
    void ClearBuilding() override;
    // Runs the batch's statements; false when the batch must go row by row (nothing settled).
    bool ApplyBatch(TUniConnection& connection, const TBatch& batch, std::vector<size_t>& unmatched) const;
    // One row in its own transaction, with the outcome the row-by-row methods give it.
    void ApplyRow(int64_t row, const std::vector<TColumnLiteral>& literals);
    // Whether the target has a NOT NULL column without default that the run does not write.
    bool MissesRequiredColumn(const std::vector<std::string>& names);
    void CreateStage();
    void DropStage();

    bool FStaged = false;
    bool FUpdate = false;  // load type Update (else Upsert)
    std::string FHead;     // the batch statement before its first row
    std::string FTail;     // after its last row ("values_upsert")
    TSqlStatementTemplate FRowTemplate;
    TSqlStatementTemplate FUpdateRow, FInsertRow, FUpsertRow;
    std::string FStage;  // the temporary table, quoted
    bool FStageCreated = false;
    bool FStageMyisam = false;              // the stage is a MyISAM table
    bool FStageDefaultEngine = false;       // the server refused a MyISAM stage during the run
    bool FOneByOne = false;                 // every batch goes row by row
    std::string FStageKeys;                 // the stage's unique keys besides the update key
    std::vector<std::string> FBatchSql;     // "staged_merge": the statements after loading the stage
    std::vector<std::string> FMergeSql;     // by UPDATE ... JOIN, where FBatchSql needs FStageKeys
    std::vector<std::string> FOrderChecks;  // queries that find a row a batch must not reorder
    std::string FUnmatchedSql;              // Update: the stage rows no target row matches
    std::string FClearStage;
    std::string FDropUnmatched;  // Update by the only unique key: removes unmatched rows by number
    std::vector<TColumnLiteral> FCurrent;
    std::string FRowText;
    TBatch FBuilding;  // the batch the rows go into
    TBatch FInFlight;  // the batch being applied
    std::string FStageSql;  // the stage's definition
    std::string FSql;       // each row statement
};

// UPDATE by the update key, then INSERT when no row was updated.
class TSimpleUpsertExecutor : public TDBWriteExecutor {
public:
    void BeforeWork() override;
    void AfterWork() override {}
    void Flush() override {}
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    void ResetRow();

    TSqlStatementTemplate FUpdate;
    TSqlStatementTemplate FInsert;
    std::vector<TColumnLiteral> FCurrent;
    std::string FSql;
};

}  // namespace verrandel
