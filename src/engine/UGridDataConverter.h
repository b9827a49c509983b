#pragma once
// The record loop of a conversion item: every record is copied column by column from the item's
// reader to its writer; a record that fails is counted, reported and written to the item's bad
// file, and the loop goes on with the next record.
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/UIterativeConverter.h"
#include "writing/URowOutcome.h"

namespace verrandel {

class TBadFileCreator;
class TDataReader;
class TDataWriter;
class TReadAheadReader;

// What the record loop takes from the item it runs: the session's TConvertItem (the executor
// hands it over through an adapter), or an item a test scripts.
class IConvertLoopItem {
public:
    virtual ~IConvertLoopItem() = default;
    // Builds the reader and the writer of the current item.
    virtual void PrepareConvert() = 0;
    // The reader is open: the bad file is bound to it and the column counts are checked.
    virtual void DoAfterDataReaderOpen() = 0;
    // 0: no limit.
    virtual int MaxErrorCount() const = 0;
    virtual TDataReader* DataReader() const = 0;
    virtual TDataWriter* DataWriter() const = 0;
    virtual TBadFileCreator& BadFileCreator() = 0;
    // Several items into one destination: its writer starts at the first and ends at the last.
    virtual bool IsSharedDest() const = 0;
    virtual bool IsFirstItem() const = 0;
    virtual bool IsLastItem() const = 0;
};

class TGridDataConverter : public TIterativeConverter {
public:
    TGridDataConverter();
    ~TGridDataConverter() override;

    // The item to run (not owned); the converter takes reader, writer and bad file from it at
    // every Init.
    void SetConvertItem(IConvertLoopItem* item) { FConvertItem = item; }
    IConvertLoopItem* ConvertItem() const { return FConvertItem; }
    int ColumnCount() const { return FColumnCount; }
    // Ends a shared destination's writer that earlier items started and no item ended (the last
    // item failed before its loop began, or the run stopped early). Every item already flushed
    // its rows, so this only commits and releases. False when no such writer is open. Raises
    // when the transaction is lost.
    bool EndOpenSharedWriter();

    // The row accounting of the last item: rows handed to the writer and what became of them.
    struct TRowCounts {
        int64_t Handed = 0;  // records the loop began (read, and handed to the writer unless a
                             // value failed before)
        int64_t Written = 0;
        int64_t Failed = 0;
        int64_t Skipped = 0;
        int64_t Unmatched = 0;
        int64_t NotAttempted = -1;  // source rows after a stop; -1 when none or unknown
    };
    const TRowCounts& RowCounts() const { return FCounts; }

protected:
    // Prepares the item, takes its reader, writer and bad file, opens the reader.
    void Init() override;
    // The writer's BeforeWork (only at the first item of a shared destination) and the reader on
    // its first record.
    void StartConvert() override;
    // The writer's AfterWork (only at the last item of a shared destination), the bad-file notice,
    // then the inherited end.
    void EndConvert() override;
    void AbortConvert() override;
    // Ends the reading thread, closes the bad file, then the reader.
    void Close() override;
    bool HasNext() override;
    bool Next() override;
    void ConvertOneRecord() override;
    bool IsTotalUnknown() override;
    void CalcTotalRows() override;
    int64_t GetRecordIndex() override;

private:
    bool WriterStartsHere() const;
    bool WriterEndsHere() const;
    // The writer's AfterWork (or, for a shared destination's earlier item, its Flush); the
    // outcomes it reports are counted. Rethrows a lost transaction.
    void FinishWriter(bool release);
    // Runs a writer call, then takes the outcomes it reported; a lost transaction marks the
    // writer broken and is recorded and rethrown.
    template <typename TCall>
    void CallWriter(TCall&& call);
    // The reader's raw values of the current record (an unreadable one empty).
    void ReadRawValues(std::vector<std::string>& values);
    // Takes the writer's outcomes and routes each row: written, failed (bad file), skipped or
    // unmatched (skipped file).
    void TakeOutcomes();
    // Rows the writer holds and never reported: counted as failed, into the bad file.
    int64_t FailUnreported();
    // Drops the settled rows at the front of the pending queue.
    void DropSettled();
    // Logs the row equation of the item; false when it does not add up.
    bool ReportRowEquation(bool aborted);
    void ReportBadFile();
    void Notice(const std::string& text);
    // A reader that can run on a thread of its own reads ahead from here on (the loop then
    // talks to the read-ahead reader); EndReadAhead gives the loop its own reader back.
    void StartReadAhead();
    void EndReadAhead();

    // Record error handlers: each counts the record (or the failed rows of a batch) and reports.
    void ReadError(const std::exception& e);
    void SetValueError(const std::exception& e, int column, const std::string& value);
    void WriteError(const std::exception& e);
    // A row the writer reported failed: its values go to the bad file.
    void FailedRow(int64_t record, const std::vector<std::string>& values, const std::string& reason);
    void ReportError(const std::string& where, const std::exception& e);
    void ReportError(const std::string& where, const std::string& message);
    void RecordError(const std::string& message);

    IConvertLoopItem* FConvertItem = nullptr;
    int FColumnCount = 0;
    TDataReader* FDataReader = nullptr;
    std::unique_ptr<TReadAheadReader> FReadAhead;  // reads FDataReader's rows while it is set
    TDataWriter* FDataWriter = nullptr;
    TBadFileCreator* FBadFileCreator = nullptr;
    bool FWriterStarted = false;     // BeforeWork done (or inherited from the shared destination)
    bool FSharedWriterOpen = false;  // a shared destination's writer is started and not yet ended
    bool FWriteCapLogged = false;    // the "Error Count>20" line was written for this item
    bool FWriterBroken = false;      // the writer ended the item (ETransactionLost)

    // Rows handed to a writer that reports outcomes, by the writer's row index, until their
    // outcome arrives: the source record number and the raw values (for the bad file).
    // Rows are kept in writer order from FPendingBase on; a settled row is closed and the closed
    // rows at the front are dropped, so the queue holds about one batch.
    struct TPendingRow {
        int64_t Record = 0;
        std::vector<std::string> Values;
        bool Open = false;
    };
    std::deque<TPendingRow> FPending;
    std::vector<std::vector<std::string>> FSpareValues;  // values of dropped rows, for reuse
    std::string FValue;  // the value being handed over (without read-ahead)
    int64_t FPendingBase = 0;  // the writer's index of FPending.front()
    int64_t FPendingOpen = 0;  // rows in FPending still without an outcome
    int64_t FWriterRow = 0;    // the writer's index of the next row (0 at its BeforeWork)
    std::vector<TRowOutcome> FOutcomes;
    std::vector<int64_t> FMaybeCommitted;  // records whose commit answer was lost
    TRowCounts FCounts;
};

}  // namespace verrandel
