#include "reading/UReadAheadReader.h"

#include <cstdlib>

#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

// The largest row worth keeping for reuse.
constexpr size_t kSpareRowBytes = 64u << 10;
// What a cell costs beyond its texts.
constexpr size_t kCellOverhead = sizeof(std::string) * 2 + 16;

}  // namespace

TReadAheadReader::TReadAheadReader(TDataReader& inner, size_t maxRows, size_t maxBytes)
    : FInner(inner), FMaxRows(maxRows == 0 ? 1 : maxRows), FMaxBytes(maxBytes), FMaxSpareBytes(maxBytes / 2) {}

TReadAheadReader::~TReadAheadReader() {
    Stop();
}

void TReadAheadReader::Start() {
    Stop();
    FQueue.clear();
    FTaken.clear();
    FTakenAt = 0;
    FDone.clear();
    FDoneBytes = 0;
    FQueuedBytes = 0;
    FEnded = false;
    FError = nullptr;
    FStopping = false;
    FCurrent = nullptr;
    FFieldCount = FInner.GetFieldCount();
    FFieldNames.assign(static_cast<size_t>(FFieldCount), std::string());
    FRawIsValue.assign(static_cast<size_t>(FFieldCount), 0);
    for (int i = 0; i < FFieldCount; ++i) {
        try {
            FFieldNames[static_cast<size_t>(i)] = FInner.GetFieldName(i);
        } catch (const std::exception&) {
            // asked again at the row that needs it: the caller gets the name empty
        }
        try {
            FRawIsValue[static_cast<size_t>(i)] = FInner.FilteredIsRaw(i) ? 1 : 0;
        } catch (const std::exception&) {
            // the raw value is then read on its own
        }
    }
    FRecordCount = FInner.GetRecordCount();
    FCountUnknown = FInner.IsRecordCountUnknown();
    FDesc = FInner.GetDesc();
    FBadFileName = FInner.GetBadFileName();
    FRecordIndex = FInner.GetRecordIndex();
    // Filters may number the position text after the rows of the reader under them.
    FPositionOffset = 0;
    const std::string position = FInner.GetPositionText();
    long long number = 0;
    if (position.rfind(" Row ", 0) == 0 && TryStrToInt64(position.substr(5), number)) {
        FPositionOffset = number - FRecordIndex;
    }
    FThread = std::thread([this] { Run(); });
}

void TReadAheadReader::Stop() {
    if (!FThread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FRoom.notify_all();
    FThread.join();
    std::lock_guard lock(FMutex);
    FQueue.clear();
    FTaken.clear();
    FTakenAt = 0;
    FQueuedBytes = 0;
    FCurrent = nullptr;
    FEnded = true;
}

void TReadAheadReader::Run() {
    try {
        TRow row;
        bool filled = false;
        for (;;) {
            const bool handed = filled;
            {
                // One lock per row: hand over the row just read, wait for room, take a spare row.
                std::unique_lock lock(FMutex);
                if (filled) {
                    FQueuedBytes += row.Bytes;
                    FQueue.push_back(std::move(row));
                    filled = false;
                    FReady.notify_one();
                }
                // One row always fits, so that a row larger than the byte bound still passes.
                FRoom.wait(lock, [this] {
                    return FStopping || FQueue.empty() || (FQueue.size() < FMaxRows && FQueuedBytes < FMaxBytes);
                });
                if (FStopping) {
                    return;
                }
                if (!FSpare.empty()) {
                    row = std::move(FSpare.back());
                    FSpare.pop_back();
                    FSpareBytes -= row.Capacity;
                } else {
                    row = TRow();
                }
            }
            // The row handed over is left only now, so that a failure to move on comes after it.
            if (handed) {
                FInner.Next();
            }
            if (!FInner.HasNext()) {
                break;
            }
            Capture(row);
            filled = true;
        }
    } catch (...) {
        std::lock_guard lock(FMutex);
        FError = std::current_exception();
    }
    {
        std::lock_guard lock(FMutex);
        FEnded = true;
    }
    FReady.notify_one();
}

void TReadAheadReader::Capture(TRow& row) {
    row.Cells.resize(static_cast<size_t>(FFieldCount));
    row.Bytes = 0;
    row.Capacity = row.Cells.capacity() * sizeof(TCell);
    row.Record = FInner.GetRecordIndex();
    bool failed = false;
    for (int i = 0; i < FFieldCount; ++i) {
        TCell& cell = row.Cells[static_cast<size_t>(i)];
        if (cell.Error) [[unlikely]] {
            cell.Error = nullptr;
        }
        if (cell.RawError) [[unlikely]] {
            cell.RawError = nullptr;
        }
        cell.Null = false;
        cell.Read = !failed;
        cell.Value.clear();
        cell.Raw.clear();
        // The record stops at its first value that cannot be read, as it would unread ahead.
        if (!failed) {
            try {
                FInner.FilteredValueTo(i, cell.Value);
                cell.Null = cell.Value.empty() && FInner.IsNull(i);
            } catch (...) {
                cell.Error = std::current_exception();
                cell.Value.clear();
                failed = true;
            }
        }
        cell.RawIsValue = cell.Read && !cell.Error && FRawIsValue[static_cast<size_t>(i)] != 0;
        if (!cell.RawIsValue) {
            try {
                cell.Raw = FInner.GetValue(i);
            } catch (...) {
                cell.RawError = std::current_exception();
            }
        }
        row.Bytes += cell.Value.size() + cell.Raw.size() + kCellOverhead;
        row.Capacity += cell.Value.capacity() + cell.Raw.capacity();
    }
}

bool TReadAheadReader::WaitCurrent() {
    if (FCurrent != nullptr) {
        return true;
    }
    if (FTakenAt == FTaken.size()) {
        // Every waiting row is taken at once, and the rows done with go back for reuse.
        FTaken.clear();
        FTakenAt = 0;
        {
            std::unique_lock lock(FMutex);
            FReady.wait(lock, [this] { return !FQueue.empty() || FEnded; });
            if (FQueue.empty()) {
                return false;
            }
            FTaken.swap(FQueue);
            FQueuedBytes = 0;
            for (TRow& row : FDone) {
                if (FSpare.size() >= FMaxRows || FSpareBytes + row.Capacity > FMaxSpareBytes) {
                    break;
                }
                FSpareBytes += row.Capacity;
                FSpare.push_back(std::move(row));
            }
        }
        FDone.clear();
        FDoneBytes = 0;
        FRoom.notify_one();
    }
    FCurrent = &FTaken[FTakenAt];
    // A reader that positions itself at its first row (a row window) numbers it only then.
    FRecordIndex = FCurrent->Record;
    return true;
}

bool TReadAheadReader::HasNext() {
    if (WaitCurrent()) {
        return true;
    }
    std::lock_guard lock(FMutex);
    if (FError) {
        std::exception_ptr error = FError;
        std::rethrow_exception(error);
    }
    return false;
}

void TReadAheadReader::Next() {
    if (!WaitCurrent()) {
        return;
    }
    TRow& row = FTaken[FTakenAt++];
    FCurrent = nullptr;
    FRecordIndex = row.Record + 1;
    if (row.Capacity <= kSpareRowBytes && FDone.size() < FMaxRows && FDoneBytes + row.Capacity <= FMaxSpareBytes) {
        FDoneBytes += row.Capacity;
        FDone.push_back(std::move(row));
    }
}

void TReadAheadReader::GotoIndex(int64_t index) {
    while (FRecordIndex < index && HasNext()) {
        Next();
    }
}

std::string TReadAheadReader::GetPositionText() const {
    return " Row " + std::to_string(FRecordIndex + FPositionOffset);
}

std::string TReadAheadReader::GetFieldName(int index) {
    if (index < 0 || index >= FFieldCount) {
        throw EVerrandelError("Column index out of range: " + std::to_string(index));
    }
    return FFieldNames[static_cast<size_t>(index)];
}

void TReadAheadReader::RaiseNoCell(int index) const {
    if (FCurrent == nullptr) {
        throw EVerrandelError("The reader has no current row");
    }
    throw EVerrandelError("Column index out of range: " + std::to_string(index));
}

void TReadAheadReader::RaiseCellError(const TCell& cell, int index) {
    if (cell.Error) {
        std::rethrow_exception(cell.Error);
    }
    // Not read ahead, because an earlier value of the row failed: the reader has moved on.
    throw EVerrandelError("Column " + std::to_string(index) + " was not read");
}

std::string TReadAheadReader::FilteredValue(int index) {
    return FilteredValueRef(index);
}

std::string TReadAheadReader::GetValue(int index) {
    const TCell& cell = Cell(index);
    if (cell.RawError) {
        std::rethrow_exception(cell.RawError);
    }
    return cell.RawIsValue ? cell.Value : cell.Raw;
}

void TReadAheadReader::TakeRawValues(std::vector<std::string>& values) {
    values.resize(static_cast<size_t>(FFieldCount));
    if (!WaitCurrent()) {
        for (std::string& value : values) value.clear();
        return;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        TCell& cell = FCurrent->Cells[i];
        if (cell.RawError) {
            values[i].clear();
        } else {
            std::string& text = cell.RawIsValue ? cell.Value : cell.Raw;
            // The row now holds the buffer it gets in exchange.
            FCurrent->Capacity += values[i].capacity();
            FCurrent->Capacity -= text.capacity();
            values[i].swap(text);
        }
    }
}

}  // namespace verrandel
