#pragma once
// A conversion item for record-loop tests: rows held in memory, a writer that records what it
// receives, and hooks through which a test makes a value, a record, a batch or the end of the
// writer fail.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ULog.h"
#include "app/ULogAppender.h"
#include "engine/UBadFileCreator.h"
#include "engine/UGridDataConverter.h"
#include "platform/UErrors.h"
#include "reading/UDataReader.h"
#include "writing/UDataWriter.h"

namespace verrandel::test {

// Rows "<r>", "b<r>", "c<r>", "d<r>" for r = 1..count, columns A, B, C, D.
class TScriptReader : public TDataReader {
public:
    TScriptReader(int64_t rows, int64_t reportedTotal, std::string badFile)
        : FRows(rows), FReportedTotal(reportedTotal), FBadFile(std::move(badFile)) {}
    std::string ClassName() const override { return "TScriptReader"; }
    void Open() override {
        FRecordIndex = 1;
        ++OpenCount;
    }
    void Close() override { ++CloseCount; }
    void GotoIndex(int64_t index) override { FRecordIndex = index; }
    bool HasNext() override {
        if (OnHasNext)
            OnHasNext(FRecordIndex);
        return FRecordIndex <= FRows;
    }
    void Next() override {
        if (OnNext)
            OnNext(FRecordIndex);
        ++FRecordIndex;
    }
    std::string GetFieldName(int index) override { return std::string(1, static_cast<char>('A' + index)); }
    std::string GetValue(int index) override {
        if (index == 0)
            return std::to_string(FRecordIndex);
        return std::string(1, static_cast<char>('a' + index)) + std::to_string(FRecordIndex);
    }
    std::string FilteredValue(int index) override {
        if (OnValue)
            OnValue(FRecordIndex, index);
        return GetValue(index);
    }
    int64_t GetRecordCount() override { return FReportedTotal; }
    int GetFieldCount() override { return 4; }
    std::string GetDesc() override { return "From Table: SCOTT.EMP"; }
    std::string GetBadFileName() override { return FBadFile; }

    std::function<void(int64_t row, int column)> OnValue;
    std::function<void(int64_t row)> OnNext;
    std::function<void(int64_t row)> OnHasNext;
    int OpenCount = 0;
    int CloseCount = 0;

private:
    int64_t FRows;
    int64_t FReportedTotal;
    std::string FBadFile;
};

class TScriptWriter : public TDataWriter {
public:
    explicit TScriptWriter(TDataReader& reader) : FReader(&reader) {}
    // The reader whose records the writer receives from now on (a shared target's next item).
    void Bind(TDataReader& reader) { FReader = &reader; }
    std::string ClassName() const override { return "TScriptWriter"; }
    std::vector<std::string> GetFieldNames() const override { return {"A", "B", "C", "D"}; }
    void BeforeWork() override {
        ++BeforeWorkCount;
        FRow = 0;
    }
    void AfterWork() override {
        ++AfterWorkCount;
        if (OnAfterWork)
            OnAfterWork();
    }
    void Flush() override {
        ++FlushCount;
        if (OnFlush)
            OnFlush();
    }
    void StartRecord() override { FValues.clear(); }
    void SetValue(size_t column, std::string_view value) override {
        if (OnSetValue)
            OnSetValue(FReader->GetRecordIndex(), column, value);
        FValues.emplace_back(value);
    }
    // With Outcomes set, every row is held (by its writer index) until a handler reports it.
    void Write() override {
        const int64_t row = FRow++;
        if (Outcomes)
            Held.push_back(row);
        if (OnWrite)
            OnWrite(FReader->GetRecordIndex());
        Written.push_back(FReader->GetRecordIndex());
    }
    bool ReportsOutcomes() const override { return Outcomes; }
    void TakeOutcomes(std::vector<TRowOutcome>& out) override {
        out.insert(out.end(), Reported.begin(), Reported.end());
        Reported.clear();
    }
    // Reports the held rows with result, oldest first.
    void Report(TRowResult result, const std::string& reason = {}, bool maybeCommitted = false) {
        for (int64_t row : Held) Reported.push_back(TRowOutcome{row, result, reason, maybeCommitted});
        Held.clear();
    }
    std::string GetWriterDesc() const override { return "To Table: emp"; }

    std::function<void(int64_t row, size_t column, std::string_view value)> OnSetValue;
    std::function<void(int64_t row)> OnWrite;
    std::function<void()> OnAfterWork;
    std::function<void()> OnFlush;
    bool Outcomes = false;
    std::vector<int64_t> Held;  // writer indexes of rows without an outcome yet
    std::vector<TRowOutcome> Reported;
    std::vector<int64_t> Written;
    int BeforeWorkCount = 0;
    int AfterWorkCount = 0;
    int FlushCount = 0;

private:
    TDataReader* FReader;
    std::vector<std::string> FValues;
    int64_t FRow = 0;
};

// The item: hands out the scripted reader and writer; shared-destination flags as set.
class TScriptItem : public IConvertLoopItem {
public:
    TScriptItem(TScriptReader* reader, TScriptWriter* writer) : FReader(reader), FWriter(writer) {}
    void SetParts(TScriptReader* reader, TScriptWriter* writer) {
        FReader = reader;
        FWriter = writer;
    }
    void PrepareConvert() override {
        ++PrepareCount;
        if (!PrepareError.empty())
            throw EVerrandelError(PrepareError);
    }
    void DoAfterDataReaderOpen() override { FBadFile.Init(FReader); }
    int MaxErrorCount() const override { return ErrorsToAllow; }
    TDataReader* DataReader() const override { return FReader; }
    TDataWriter* DataWriter() const override { return FWriter; }
    bool IsSharedDest() const override { return Shared; }
    bool IsFirstItem() const override { return First; }
    bool IsLastItem() const override { return Last; }
    TBadFileCreator& BadFileCreator() override { return FBadFile; }

    int ErrorsToAllow = 0;
    bool Shared = false, First = false, Last = false;
    int PrepareCount = 0;
    std::string PrepareError;  // PrepareConvert raises it when set

private:
    TScriptReader* FReader;
    TScriptWriter* FWriter;
    TBadFileCreator FBadFile;
};

// Collects what is logged on "Global" while it lives.
class TCapturedLog : public TLogAppender {
public:
    TCapturedLog() : TLogAppender(llDebug) { TLog::Global().AddAppender(this); }
    ~TCapturedLog() override { TLog::Global().RemoveAppender(this); }
    void Append(const std::string& text) override { Lines.push_back(text); }
    int CountContaining(const std::string& part) const {
        int n = 0;
        for (const auto& line : Lines) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> Lines;
};

}  // namespace verrandel::test
