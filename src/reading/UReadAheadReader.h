#pragma once
// Reads the rows of another reader on a thread of its own, ahead of the caller, so that reading
// the source and writing the target run at the same time. The rows wait in a queue bounded by a
// number of rows and by bytes (a row larger than the byte bound still passes, alone).
//
// The caller sees the inner reader's rows, values, errors and record numbers exactly as the inner
// reader gives them: a value that fails to read fails when the caller asks for it; a failure of
// the inner reader's HasNext or Next is raised by this reader's HasNext once the rows before it
// were taken. From Start until Stop (or destruction) only the reading thread touches the inner
// reader; afterwards it is the caller's again, positioned somewhere after the rows taken.
//
// Threading: every operation except those of the reading thread is for one caller thread.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "reading/UDataReader.h"

namespace verrandel {

class TReadAheadReader : public TDataReader {
public:
    // The bounds hold for the rows waiting for the caller to take them; the caller takes them
    // all at once, so up to twice as many are held.
    static constexpr size_t kDefaultMaxRows = 1000;
    static constexpr size_t kDefaultMaxBytes = 8u << 20;

    // inner: open and positioned on the first row to deliver; not owned, outlives this reader.
    explicit TReadAheadReader(TDataReader& inner, size_t maxRows = kDefaultMaxRows,
                              size_t maxBytes = kDefaultMaxBytes);
    ~TReadAheadReader() override;
    TReadAheadReader(const TReadAheadReader&) = delete;
    TReadAheadReader& operator=(const TReadAheadReader&) = delete;

    std::string ClassName() const override { return "TReadAheadReader"; }
    TDataReader& Inner() const { return FInner; }

    // Takes what the caller may ask of the inner reader without a row (names, counts, texts) and
    // starts the reading thread.
    void Start();
    // Ends the reading thread (waits for the inner call in progress); the rows read ahead and
    // not taken are dropped. Safe to call more than once.
    void Stop();

    int64_t GetRecordIndex() const override { return FRecordIndex; }
    std::string GetPositionText() const override;
    void Open() override {}
    // Stops the thread; the inner reader is closed by its owner.
    void Close() override { Stop(); }
    void GotoIndex(int64_t index) override;
    bool HasNext() override;
    void Next() override;
    std::string GetFieldName(int index) override;
    std::string GetValue(int index) override;
    std::string FilteredValue(int index) override;
    bool IsNull(int index) override { return Cell(index).Null; }
    int64_t GetRecordCount() override { return FRecordCount; }
    int GetFieldCount() override { return FFieldCount; }
    bool IsRecordCountUnknown() const override { return FCountUnknown; }
    std::string GetDesc() override { return FDesc; }
    std::string GetBadFileName() override { return FBadFileName; }

    // FilteredValue without a copy; valid until Next. Inline: the record loop asks it for every
    // value.
    const std::string& FilteredValueRef(int index) {
        const TCell& cell = Cell(index);
        if (cell.Error || !cell.Read) [[unlikely]] {
            RaiseCellError(cell, index);
        }
        return cell.Value;
    }
    // The current row's raw values (GetValue of every column, an unreadable one empty) swapped
    // into values, whose former texts the row keeps (their buffers are reused): asking for the
    // row's values afterwards gives those texts.
    void TakeRawValues(std::vector<std::string>& values);

private:
    struct TCell {
        std::string Value;  // FilteredValue
        std::string Raw;    // GetValue, when it differs from Value
        std::exception_ptr Error;     // FilteredValue failed
        std::exception_ptr RawError;  // GetValue failed
        bool Null = false;
        bool RawIsValue = true;
        bool Read = false;  // FilteredValue was asked (not after an earlier column failed)
    };
    struct TRow {
        std::vector<TCell> Cells;
        size_t Bytes = 0;     // what the row's values weigh against the queue's byte bound
        size_t Capacity = 0;  // the texts' buffers, counted when the row is kept for reuse
        int64_t Record = 0;  // the inner reader's record index at the row
    };

    void Run();
    // Reads the inner reader's current row into row.
    void Capture(TRow& row);
    // Waits for the current row or the end; true when there is a current row.
    bool WaitCurrent();
    const TCell& Cell(int index) {
        if ((FCurrent == nullptr && !WaitCurrent()) || index < 0 || index >= FFieldCount) [[unlikely]] {
            RaiseNoCell(index);
        }
        return FCurrent->Cells[static_cast<size_t>(index)];
    }
    [[noreturn]] void RaiseNoCell(int index) const;
    [[noreturn]] static void RaiseCellError(const TCell& cell, int index);

    TDataReader& FInner;
    const size_t FMaxRows;
    const size_t FMaxBytes;
    // Taken rows are kept for reuse of their buffers (no allocation per row once the run is
    // under way): rows whose texts hold at most kSpareRowBytes, together at most this many bytes.
    const size_t FMaxSpareBytes;

    std::mutex FMutex;
    std::condition_variable FRoom;   // the queue has room, or the thread must stop
    std::condition_variable FReady;  // a row arrived, or the reading ended
    std::vector<TRow> FQueue;
    std::vector<TRow> FSpare;  // rows for the thread to fill
    size_t FSpareBytes = 0;    // text capacity of FSpare's rows
    // The caller's side, without a lock: the rows it took (FTaken from FTakenAt on, the current
    // one first) and the rows it is done with.
    std::vector<TRow> FTaken;
    size_t FTakenAt = 0;
    std::vector<TRow> FDone;
    size_t FDoneBytes = 0;
    size_t FQueuedBytes = 0;
    bool FEnded = false;        // the thread read its last row or failed
    std::exception_ptr FError;  // what ended the reading, raised after the rows before it
    bool FStopping = false;
    std::thread FThread;
    // Per column, FilteredIsRaw of the inner reader, taken at Start.
    std::vector<char> FRawIsValue;

    TRow* FCurrent = nullptr;  // FTaken[FTakenAt], once the caller waited for it
    int64_t FRecordIndex = 0;
    int64_t FPositionOffset = 0;  // the inner position text's row number minus its record index
    std::vector<std::string> FFieldNames;
    int FFieldCount = 0;
    int64_t FRecordCount = 0;
    bool FCountUnknown = false;
    std::string FDesc;
    std::string FBadFileName;
};

}  // namespace verrandel
