#pragma once
// The five write executors.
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
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;
    int64_t UncommittedRows() const { return FUncommitted; }

private:
    void SetNumber(TDacParam& param, size_t column, std::string_view value);

    std::unique_ptr<TDBHelper> FHelper;
    std::string FProvider;
    std::string FDatesLog;
    bool FUseUnicode = false;
    bool FTransaction = false;
    std::vector<TDacParam*> FParams;
    std::vector<TFieldType> FFieldTypes;
    int64_t FUncommitted = 0;
};

// Multi-row INSERT with literal values, 100 rows per statement ("insert ignore" on MySQL, with
// the affected rows and warnings checked and each batch committed on its own). A failed batch
// is retried row by row from its rows.
class TValuesArrayExecutor : public TDBWriteExecutor {
public:
    static constexpr int kBatchSize = 100;
    void BeforeWork() override;
    void AfterWork() override;
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    // Sends the pending batch; the last one ends the checked transaction instead of chaining.
    void Flush(bool last);

    std::string FHead;
    TSqlStatementTemplate FRowTemplate;
    std::vector<TColumnLiteral> FCurrent;
    std::string FStatement;        // the head and the rendered rows of the pending batch
    std::vector<size_t> FRowEnds;  // where each pending row ends in FStatement
    bool FChecked = false;
};

// LOAD DATA LOCAL fed from memory, 2000 rows per load, with the duplicate and warning check.
class TLoaderExecutor : public TDBWriteExecutor {
public:
    static constexpr int kBatchSize = 2000;
    void SetDataSet(TUniQuery* query) override;
    void BeforeWork() override;
    void AfterWork() override;
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    struct TField {
        std::string Text;
        bool Null = true;
    };
    using TRow = std::vector<TField>;
    // Makes row FPending the current row, all NULL.
    void StartRow();
    // Loads the pending rows; the last load ends the checked transaction instead of chaining.
    void Load(bool last);
    std::string RowInsert(const TRow& row) const;

    TUniLoader FLoader;
    std::vector<TRow> FRows;  // rows 0..FPending-1 are pending, FPending is the current row
    size_t FPending = 0;
    std::vector<bool> FBitColumns;  // BIT columns, whose values are loaded as their bytes
    std::string FInsertHead;
};

// Parameter arrays, 1000 rows per execution, in a transaction; a failed execution is rolled
// back and its rows are retried one by one.
class TBatchOperateExecutor : public TDBWriteExecutor {
public:
    static constexpr int kBatchSize = 1000;
    void BeforeWork() override;
    void AfterWork() override;
    void Write(int row) override;
    void SetValue(int row, size_t column, std::string_view value) override;
    void SetNull(int row, size_t column) override;

private:
    // Sends the pending rows; the last execution ends the checked transaction instead of
    // chaining.
    void Execute(size_t rows, bool last);
    std::string RowText(size_t row) const;

    std::vector<TDacParam*> FParams;
    std::vector<TFieldType> FFieldTypes;
    size_t FPending = 0;
};

// UPDATE by the update key, then INSERT when no row was updated.
class TSimpleUpsertExecutor : public TDBWriteExecutor {
public:
    void BeforeWork() override;
    void AfterWork() override {}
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
