/*
 * Drives one item's records from the item's reader to its writer and keeps the row accounting.
 * Init takes and opens the reader, writer and bad file. StartConvert starts the writer (once per
 * shared destination) and may swap in a read-ahead reader, and ConvertOneRecord copies each
 * record. EndConvert or AbortConvert finishes the writer and checks that handed rows equal
 * written, failed, skipped and unmatched ones. For writers that report outcomes, handed rows wait
 * in a pending queue, keyed by the writer's row index, until TakeOutcomes settles them.
 */
#include "engine/UGridDataConverter.h"

#include <algorithm>

#include "app/ULog.h"
#include "engine/UBadFileCreator.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "reading/UDataReader.h"
#include "reading/UReadAheadReader.h"
#include "writing/UDataWriter.h"

namespace verrandel {

namespace {

void Debug(const std::string& text) {
    TLog::Global().Debug(text);
}

// Source record numbers as a short text: "3", "3-7", "3-7, 9" (at most 20 ranges).
std::string RecordRanges(std::vector<int64_t> records) {
    // Sorts first, then takes each run of consecutive numbers as one range: {9, 3, 4, 5, 6, 7}
    // gives "3-7, 9". Equal numbers do not form a run, so {3, 3} gives "3, 3".
    std::sort(records.begin(), records.end());
    std::string text;
    size_t ranges = 0;
    for (size_t i = 0; i < records.size();) {
        size_t j = i;
        while (j + 1 < records.size() && records[j + 1] == records[j] + 1) ++j;
        // The 21st range is not written; ", ..." ends the text instead.
        if (++ranges > 20) {
            text += ", ...";
            break;
        }
        text += (text.empty() ? "" : ", ") + std::to_string(records[i]);
        if (j > i)
            text += "-" + std::to_string(records[j]);
        i = j + 1;
    }
    return text;
}

}  // namespace

TGridDataConverter::TGridDataConverter() = default;

TGridDataConverter::~TGridDataConverter() {
    // Stops any reading thread before the converter's members are destroyed.
    EndReadAhead();
}

void TGridDataConverter::Init() {
    // The pending queue, its indexes and FSharedWriterOpen are not reset here: for a shared
    // destination they carry over from the item before, and StartConvert resets the queue only
    // where the writer starts.
    EndReadAhead();
    FDataReader = nullptr;
    FDataWriter = nullptr;
    FBadFileCreator = nullptr;
    FWriterStarted = false;
    FWriterBroken = false;
    FColumnCount = 0;
    FCounts = TRowCounts{};
    FMaybeCommitted.clear();
    if (FConvertItem == nullptr) {
        throw EVerrandelError("TGridDataConverter.Init: no conversion item.");
    }
    Debug("TGridDataConverter.Init ConvertItem.Prepare");
    FConvertItem->PrepareConvert();
    Debug("TGridDataConverter.Init DataReader");
    FDataReader = FConvertItem->DataReader();
    Debug("TGridDataConverter.Init DataWriter");
    FDataWriter = FConvertItem->DataWriter();
    Debug("TGridDataConverter.Init BadFileCreator");
    FBadFileCreator = &FConvertItem->BadFileCreator();
    FMaxErrorCount = FConvertItem->MaxErrorCount();
    if (FDataReader == nullptr || FDataWriter == nullptr) {
        throw EVerrandelError("TGridDataConverter.Init: the item has no data reader or data writer.");
    }
    FStatus.SetSourceText(FDataReader->GetDesc());
    FStatus.SetDestText(FDataWriter->GetWriterDesc());
    Debug("TGridDataConverter.Init DataReader.Open");
    FDataReader->Open();
    Debug("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen");
    FConvertItem->DoAfterDataReaderOpen();
    Debug("TGridDataConverter.Init BadFileCreator.StartCreate");
    FBadFileCreator->StartCreate();
    // Read once here; ConvertOneRecord and ReadRawValues use this count for every record.
    FColumnCount = FDataReader->GetFieldCount();
}

bool TGridDataConverter::WriterStartsHere() const {
    // With a shared destination of three items, only the first starts the writer and
    // (WriterEndsHere) only the third ends it; an item with its own destination does both.
    return !(FConvertItem->IsSharedDest() && !FConvertItem->IsFirstItem());
}

bool TGridDataConverter::WriterEndsHere() const {
    return !(FConvertItem->IsSharedDest() && !FConvertItem->IsLastItem());
}

void TGridDataConverter::StartConvert() {
    TIterativeConverter::StartConvert();
    FWriteCapLogged = false;
    try {
        if (WriterStartsHere()) {
            Debug("TGridDataConverter.StartConvert DataWriter.BeforeWork");
            // A new writer counts rows from 0, so the pending queue and its indexes restart with
            // it.
            FPending.clear();
            FPendingBase = 0;
            FPendingOpen = 0;
            FWriterRow = 0;
            FDataWriter->BeforeWork();
        }
        // Set for every item, also one that inherits a shared writer, so AbortConvert knows there
        // is a writer to flush or end.
        FWriterStarted = true;
        // Stays true after an earlier item's Flush, which lets AbortConvert and
        // EndOpenSharedWriter find a writer no item has ended.
        FSharedWriterOpen = FConvertItem->IsSharedDest();
        Debug("TGridDataConverter.StartConvert DataReader.GotoIndex");
        // Positions the reader only when its total is known and non-zero; an empty or uncounted
        // source is left where it is.
        if (!IsTotalUnknown() && FStatus.TotalRecords() > 0) {
            FDataReader->GotoIndex(1);
        }
        StartReadAhead();
        Debug("TGridDataConverter.StartConvert Done");
    } catch (const std::exception& e) {
        RecordError(e.what());
        throw EVerrandelError(e.what());
    }
}

void TGridDataConverter::FinishWriter(bool release) {
    // The flags drop before AfterWork runs, so an AfterWork that raises is not called a second
    // time by AbortConvert.
    if (release) {
        Debug("TGridDataConverter.EndConvert DataWriter.AfterWork");
        FWriterStarted = false;
        FSharedWriterOpen = false;
    }
    CallWriter([this, release] {
        if (release) {
            FDataWriter->AfterWork();
        } else {
            // An earlier item of a shared destination only flushes; the writer stays started for
            // the next item.
            FDataWriter->Flush();
        }
    });
}

template <typename TCall>
void TGridDataConverter::CallWriter(TCall&& call) {
    try {
        call();
    } catch (const ETransactionLost& e) {
        FWriterBroken = true;
        TakeOutcomes();
        RecordError(e.what());
        throw;
    }
    // Any other exception leaves the call without taking outcomes.
    TakeOutcomes();
}

void TGridDataConverter::ReadRawValues(std::vector<std::string>& values) {
    if (FReadAhead && FDataReader == FReadAhead.get()) {
        FReadAhead->TakeRawValues(values);
        return;
    }
    values.resize(static_cast<size_t>(FColumnCount));
    for (int i = 0; i < FColumnCount; ++i) {
        try {
            values[static_cast<size_t>(i)] = FDataReader->GetValue(i);
        } catch (const std::exception&) {
            // An unreadable value is kept empty.
            values[static_cast<size_t>(i)].clear();
        }
    }
}

void TGridDataConverter::TakeOutcomes() {
    if (FDataWriter == nullptr || !FDataWriter->ReportsOutcomes()) {
        return;
    }
    FDataWriter->TakeOutcomes(FOutcomes);
    for (TRowOutcome& outcome : FOutcomes) {
        // The writer's row index becomes a queue position: with FPendingBase 100, an outcome for
        // row 103 settles FPending[3].
        const int64_t at = outcome.Row - FPendingBase;
        // An index outside the queue, or a row already settled (a second outcome for it), is
        // logged and skipped without counting.
        if (at < 0 || at >= static_cast<int64_t>(FPending.size()) ||
            !FPending[static_cast<size_t>(at)].Open) {
            Debug("TGridDataConverter: outcome for row " + std::to_string(outcome.Row) +
                  " that is not pending");
            continue;
        }
        TPendingRow& row = FPending[static_cast<size_t>(at)];
        switch (outcome.Result) {
            case TRowResult::rrWritten:
                ++FCounts.Written;
                break;
            case TRowResult::rrFailed:
                // Counted as failed all the same; the record is only noted for the lost-commit
                // notice of ReportRowEquation.
                if (outcome.MaybeCommitted) {
                    FMaybeCommitted.push_back(row.Record);
                }
                FailedRow(row.Record, row.Values, outcome.Reason);
                break;
            case TRowResult::rrSkipped:
            case TRowResult::rrUnmatched:
                // Skipped and unmatched rows are not failures: they go to the skipped-rows list of
                // the bad file creator, not to the bad file.
                ++(outcome.Result == TRowResult::rrSkipped ? FCounts.Skipped : FCounts.Unmatched);
                if (FBadFileCreator != nullptr) {
                    FBadFileCreator->WriteSkippedRow(row.Values, outcome.Reason);
                }
                break;
        }
        row.Open = false;
        --FPendingOpen;
    }
    FOutcomes.clear();
    DropSettled();
}

int64_t TGridDataConverter::FailUnreported() {
    // The number of rows still open before they are failed, which ReportRowEquation uses to tell
    // whether the equation can hold.
    const int64_t count = FPendingOpen;
    for (TPendingRow& row : FPending) {
        if (row.Open) {
            FailedRow(row.Record, row.Values, "The writer reported no outcome for this row.");
            row.Open = false;
        }
    }
    FPendingOpen = 0;
    DropSettled();
    return count;
}

void TGridDataConverter::DropSettled() {
    // The values of dropped rows are kept for later rows, so that their texts' buffers are
    // reused; a large text is let go.
    constexpr size_t kSpareRows = 4096;
    constexpr size_t kSpareText = 4096;
    // Only the front is dropped: one open row keeps every later row queued, settled or not, so a
    // row's position stays its writer index minus FPendingBase, and each pop moves the base by
    // one.
    while (!FPending.empty() && !FPending.front().Open) {
        std::vector<std::string>& values = FPending.front().Values;
        if (FSpareValues.size() < kSpareRows) {
            for (std::string& value : values) {
                if (value.capacity() > kSpareText) {
                    std::string().swap(value);
                }
            }
            FSpareValues.push_back(std::move(values));
        }
        FPending.pop_front();
        ++FPendingBase;
    }
}

void TGridDataConverter::Notice(const std::string& text) {
    TLog::Global().Info(text);
    // The notice is the message only for the OnMessage call; the earlier message is put back
    // afterwards, so the status keeps the loop's own message.
    const std::string earlier = FStatus.Message();
    FStatus.SetMessage(text);
    FStatus.FireMessage();
    FStatus.SetMessage(earlier);
}

bool TGridDataConverter::ReportRowEquation(bool aborted) {
    // Called first: rows the writer never reported become failed rows here, so the error count
    // read below includes them.
    const int64_t unreported = FailUnreported();
    // Failed is the status's error count, which also holds read and set-value errors of records
    // never written, not only rows the writer failed.
    FCounts.Failed = FStatus.ErrorRecords();
    FStatus.SetConvertedRecords(FCounts.Written);
    // Rows the reader still had when the loop ended early were never handed to the writer.
    bool rowsLeft = aborted;
    // After a stop, or after the loop hit its error limit (told by the message text), the reader
    // is asked whether rows remain; a reader that raises there is taken to have some.
    if (!rowsLeft && (FStopRequested || FStatus.Message().find("Maxinum error count") != std::string::npos)) {
        try {
            rowsLeft = FDataReader != nullptr && FDataReader->HasNext();
        } catch (const std::exception&) {
            rowsLeft = true;
        }
    }
    FCounts.NotAttempted = -1;
    // Only with a known total: 1000 records and 640 handed give 360, and more handed than the
    // total gives 0. An unknown total leaves -1, and the notice then names the last handed row
    // instead.
    if (rowsLeft && FStatus.TotalRecords() >= 0) {
        FCounts.NotAttempted = std::max<int64_t>(0, FStatus.TotalRecords() - FCounts.Handed);
    }
    const TRowCounts& c = FCounts;
    // For example, 100 handed = 95 written + 3 failed + 2 skipped + 0 unmatched holds; any
    // unreported row makes it fail even when the sums match.
    const bool holds = unreported == 0 && c.Handed == c.Written + c.Failed + c.Skipped + c.Unmatched;
    Notice("Rows: " + std::to_string(c.Handed) + " handed to the writer = " + std::to_string(c.Written) +
           " written + " + std::to_string(c.Failed) + " failed + " + std::to_string(c.Skipped) +
           " skipped + " + std::to_string(c.Unmatched) + " unmatched" + (holds ? "." : " does not hold."));
    if (c.Skipped + c.Unmatched > 0 && FBadFileCreator != nullptr) {
        Notice("Skipped rows (" + std::to_string(c.Skipped) + " duplicate key, " +
               std::to_string(c.Unmatched) + " without a matching target row) are listed in " +
               FBadFileCreator->SkippedFileName() + ".");
    }
    if (rowsLeft && c.NotAttempted != 0) {
        Notice(c.NotAttempted > 0 ? "Not attempted: " + std::to_string(c.NotAttempted) +
                                        " row(s) of the source were not handed to the writer."
                                  : "Not attempted: the source rows after row " + std::to_string(c.Handed) +
                                        " were not handed to the writer.");
    }
    if (!FMaybeCommitted.empty()) {
        TLog::Global().Error("The answer to a commit was lost: source row(s) " +
                             RecordRanges(FMaybeCommitted) +
                             " may or may not be in the target; they are counted as failed and listed in the "
                             "bad file.");
        Notice(
            "Source row(s) " + RecordRanges(FMaybeCommitted) +
            " may or may not be committed: the answer to their commit was lost. They are counted as failed.");
    }
    if (unreported > 0) {
        RecordError("The writer reported no outcome for " + std::to_string(unreported) +
                    " row(s); they are counted as failed.");
    }
    return holds;
}

void TGridDataConverter::ReportBadFile() {
    if (FBadFileCreator != nullptr && FBadFileCreator->HasRows()) {
        RecordError("Please see the Bad File: " + FBadFileCreator->FileName() + ".");
    }
}

void TGridDataConverter::EndConvert() {
    try {
        // Releases the writer at the item that ends it, otherwise only flushes; outcomes of the
        // last rows arrive during this call.
        FinishWriter(WriterEndsHere());
        Debug("TGridDataConverter.EndConvert Done");
    } catch (const std::exception& e) {
        // A lost transaction was already recorded by CallWriter; any other writer error is
        // recorded here before the accounting is logged as aborted.
        if (dynamic_cast<const ETransactionLost*>(&e) == nullptr) {
            RecordError(e.what());
        }
        ReportRowEquation(true);
        ReportBadFile();
        throw;
    }
    const bool holds = ReportRowEquation(false);
    ReportBadFile();
    // A mismatch fails the item even though the writer finished; the inherited EndConvert is then
    // not reached.
    if (!holds) {
        throw EVerrandelError("The rows of this item do not add up: see the row accounting above.");
    }
    TIterativeConverter::EndConvert();
}

void TGridDataConverter::AbortConvert() {
    // Rows the writer still holds are sent (or reported as failed) before the item ends. The last
    // item of a shared destination ends the writer the earlier items started, also when it broke
    // off before starting itself.
    if (!FWriterStarted && FSharedWriterOpen && FConvertItem != nullptr && FConvertItem->IsSharedDest() &&
        FConvertItem->IsLastItem()) {
        // FSharedWriterOpen still holds from an earlier item, since Init does not clear it; the
        // writer is taken from the item because Init clears FDataWriter first and may have raised
        // before taking it again.
        FDataWriter = FConvertItem->DataWriter();
        FWriterStarted = FDataWriter != nullptr;
    }
    // Nothing was handed to a writer here, so no row accounting is logged.
    if (!FWriterStarted || FDataWriter == nullptr) {
        return;
    }
    if (FWriterBroken) {
        // The connection or transaction is gone: the writer is only released.
        if (WriterEndsHere()) {
            FWriterStarted = false;
            FSharedWriterOpen = false;
            try {
                FDataWriter->AfterWork();
            } catch (const std::exception& e) {
                Debug(std::string("AfterWork after a lost transaction: ") + e.what());
            }
            TakeOutcomes();
        }
    } else {
        try {
            FinishWriter(WriterEndsHere());
        } catch (const std::exception& e) {
            // Writer errors are recorded, not rethrown, so the accounting below still runs.
            if (dynamic_cast<const ETransactionLost*>(&e) == nullptr) {
                RecordError(e.what());
            }
        }
    }
    // Logged as aborted, so rows the reader still holds are counted as not attempted.
    ReportRowEquation(true);
    ReportBadFile();
}

bool TGridDataConverter::EndOpenSharedWriter() {
    if (!FSharedWriterOpen || FDataWriter == nullptr) {
        return false;
    }
    // Comes before FinishWriter and FailUnreported, which both may write failed rows to the bad
    // file.
    if (FBadFileCreator != nullptr) {
        FBadFileCreator->ContinueAfterClose();
    }
    try {
        FinishWriter(true);
        FailUnreported();
    } catch (...) {
        FailUnreported();
        if (FBadFileCreator != nullptr) {
            FBadFileCreator->Close();
        }
        throw;
    }
    ReportBadFile();
    if (FBadFileCreator != nullptr) {
        FBadFileCreator->Close();
    }
    return true;
}

void TGridDataConverter::StartReadAhead() {
    if (!FDataReader->CanReadAhead()) {
        return;
    }
    FReadAhead = std::make_unique<TReadAheadReader>(*FDataReader);
    FReadAhead->Start();
    // From here the loop reads only the wrapper, and the bad file is rebound to it as well.
    FDataReader = FReadAhead.get();
    FBadFileCreator->Init(FDataReader);
}

void TGridDataConverter::EndReadAhead() {
    if (!FReadAhead) {
        return;
    }
    // The thread stops before the inner reader is restored and the wrapper destroyed, so
    // FDataReader never points at a freed reader.
    FReadAhead->Stop();
    FDataReader = &FReadAhead->Inner();
    if (FBadFileCreator != nullptr) {
        FBadFileCreator->Init(FDataReader);
    }
    FReadAhead.reset();
}

void TGridDataConverter::Close() {
    // The reading thread ends before the reader is closed under it.
    EndReadAhead();
    if (FBadFileCreator != nullptr) {
        FBadFileCreator->Close();
    }
    if (FDataReader != nullptr) {
        FDataReader->Close();
    }
}

bool TGridDataConverter::HasNext() {
    try {
        return FDataReader->HasNext();
    } catch (const std::exception& e) {
        // The reader's error is wrapped with the number of records begun so far.
        throw EVerrandelError("Reading the source failed after " + std::to_string(FCounts.Handed) +
                              " row(s) read: " + e.what());
    }
}

bool TGridDataConverter::Next() {
    try {
        FDataReader->Next();
        return true;
    } catch (const std::exception& e) {
        // The reader's position is unknown after a failed move (a cut stream, a lost session):
        // the rows after it cannot be read, so the item ends.
        throw EVerrandelError("Reading the source failed after " + std::to_string(FCounts.Handed) +
                              " row(s) read: " + e.what());
    }
}

bool TGridDataConverter::IsTotalUnknown() {
    return FDataReader->IsRecordCountUnknown() || FStatus.TotalRecords() == -1;
}

void TGridDataConverter::CalcTotalRows() {
    FStatus.SetTotalRecords(FDataReader->GetRecordCount());
    Debug("CalcTotalRows: " + std::to_string(FStatus.TotalRecords()));
}

int64_t TGridDataConverter::GetRecordIndex() {
    return FDataReader->GetRecordIndex();
}

void TGridDataConverter::ConvertOneRecord() {
    // Counted before any value is read, so a record that fails on a read or a set value still
    // counts as handed and, through the error count, as failed.
    ++FCounts.Handed;
    FDataWriter->StartRecord();
    for (int i = 0; i < FColumnCount; ++i) {
        // A read-ahead row's value is used where it stands.
        const std::string* read = &FValue;
        bool isNull = false;
        try {
            if (FReadAhead) {
                read = &FReadAhead->FilteredValueRef(i);
            } else {
                FDataReader->FilteredValueTo(i, FValue);
            }
            // IsNull is asked only for an empty value; a non-empty value is never treated as NULL.
            isNull = read->empty() && FDataReader->IsNull(i);
        } catch (const std::exception& e) {
            Debug("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(" + std::to_string(i) + ")");
            // The record stops here, with no further columns and no Write; the loop goes on with
            // the next record.
            ReadError(e);
            return;
        }
        const std::string& value = *read;
        try {
            // A NULL reaches the writer as NULL, not as an empty text.
            if (isNull) {
                FDataWriter->SetNull(static_cast<size_t>(i));
            } else {
                FDataWriter->SetValue(static_cast<size_t>(i), value);
            }
        } catch (const std::exception& e) {
            Debug("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(" + std::to_string(i) + ")");
            SetValueError(e, i, value);
            return;
        }
    }
    if (FDataWriter->ReportsOutcomes()) {
        // The row is kept until the writer reports what became of it.
        if (FPending.empty()) {
            // An empty queue starts at the writer's next index: after 250 rows FWriterRow is 250,
            // so the new row sits at FPending[0] with base 250.
            FPendingBase = FWriterRow;
        }
        TPendingRow& pending = FPending.emplace_back();
        // A dropped row's vector is reused, keeping its strings' buffers.
        if (!FSpareValues.empty()) {
            pending.Values.swap(FSpareValues.back());
            FSpareValues.pop_back();
        }
        ++FWriterRow;
        ++FPendingOpen;
        pending.Open = true;
        // The source record number, used in failure texts and in the lost-commit list.
        pending.Record = FDataReader->GetRecordIndex();
        ReadRawValues(pending.Values);
        // The row is queued before Write, since the writer may report its outcome within this very
        // call.
        CallWriter([this] { FDataWriter->Write(); });
        return;
    }
    try {
        FDataWriter->Write();
        ++FCounts.Written;
    } catch (const std::exception& e) {
        // Only the first 20 failures get a debug line each; after that, one line notes the cap for
        // the item.
        if (FStatus.ErrorRecords() < 20) {
            Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write " + FDataReader->GetPositionText() +
                  ": " + e.what());
        } else if (!FWriteCapLogged) {
            Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
            FWriteCapLogged = true;
        }
        WriteError(e);
        // A lost transaction ends the item; any other write error lets the loop go on.
        if (dynamic_cast<const ETransactionLost*>(&e) != nullptr) {
            FWriterBroken = true;
            throw;
        }
    }
}

void TGridDataConverter::ReadError(const std::exception& e) {
    FStatus.AddErrorRecords(1);
    // The row is failed, so it is kept in the bad file like any other: what could be read of it,
    // the value the reader could not give left empty.
    if (FBadFileCreator != nullptr) {
        std::vector<std::string> values;
        ReadRawValues(values);
        FBadFileCreator->WriteRow(values);
    }
    ReportError("Read Data Error, at: " + FDataReader->GetPositionText(), e);
}

void TGridDataConverter::SetValueError(const std::exception& e, int column, const std::string& value) {
    FStatus.AddErrorRecords(1);
    // The bad file takes the current row itself here, not the raw values.
    FBadFileCreator->WriteCurrentRow();
    std::string name;
    try {
        name = FDataReader->GetFieldName(column);
    } catch (const std::exception&) {
        // The report goes out without the name.
    }
    ReportError("Set Value Error, at " + FDataReader->GetPositionText() + ", Col: " + std::to_string(column) +
                    " [" + name + "]" + ", Value: " + value,
                e);
}

namespace {

// "Write Data Error, at: " + position, then one line per column with its value and length.
std::string WriteErrorText(const std::string& position, const std::vector<std::string>& values) {
    std::string text = "Write Data Error, at: " + position + "\r\n";
    for (size_t i = 0; i < values.size(); ++i) {
        // Each value is trimmed before it and its Utf8Length are shown.
        const std::string v = Trim(values[i]);
        text += "Col: " + std::to_string(i) + "  Value: " + v + "  Length: " + std::to_string(Utf8Length(v)) +
                "\r\n";
    }
    return text;
}

}  // namespace

void TGridDataConverter::WriteError(const std::exception& e) {
    FStatus.AddErrorRecords(1);
    std::vector<std::string> values;
    ReadRawValues(values);
    FBadFileCreator->WriteRow(values);
    ReportError(WriteErrorText(FDataReader->GetPositionText(), values), e);
}

void TGridDataConverter::FailedRow(int64_t record, const std::vector<std::string>& values,
                                   const std::string& reason) {
    // A row the writer reports on has no reader position, so its source record number is named
    // instead.
    const std::string position = " Row " + std::to_string(record);
    if (FStatus.ErrorRecords() < 20) {
        Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write " + position + ": " + reason);
    } else if (!FWriteCapLogged) {
        Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
        FWriteCapLogged = true;
    }
    FStatus.AddErrorRecords(1);
    if (FBadFileCreator != nullptr) {
        FBadFileCreator->WriteRow(values);
    }
    ReportError(WriteErrorText(position, values), reason);
}

void TGridDataConverter::ReportError(const std::string& where, const std::exception& e) {
    ReportError(where, std::string(e.what()));
}

void TGridDataConverter::ReportError(const std::string& where, const std::string& message) {
    FStatus.SetErrorText(where + "\r\n" + message);
    FStatus.FireError();
    // Every error fires the event, but only while the counter is 0 to 4 does it reach the log,
    // five lines in all.
    if (FLoggedErrorCount <= 4) {
        TLog::Global().Error(message);
        ++FLoggedErrorCount;
    }
}

void TGridDataConverter::RecordError(const std::string& message) {
    // Errors outside a record name the reader's current index, or 0 when there is no reader.
    FStatus.SetErrorText("On record index " +
                         std::to_string(FDataReader != nullptr ? FDataReader->GetRecordIndex() : 0) + ", " +
                         message);
    FStatus.FireError();
    TLog::Global().Error(message);
}

}  // namespace verrandel
