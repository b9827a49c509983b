#pragma once
// The record loop of a conversion item: every record is copied column by column from the item's
// reader to its writer; a record that fails is counted, reported and written to the item's bad
// file, and the loop goes on with the next record.
#include <cstdint>
#include <exception>
#include <string>

#include "engine/UIterativeConverter.h"

namespace verrandel {

class TBadFileCreator;
class TConvertItem;
class TDataReader;
class TDataWriter;

class TGridDataConverter : public TIterativeConverter {
public:
    // The session's item (not owned); the converter takes reader, writer and bad file from it at
    // every Init.
    void SetConvertItem(TConvertItem* item) { FConvertItem = item; }
    TConvertItem* ConvertItem() const { return FConvertItem; }
    int ColumnCount() const { return FColumnCount; }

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
    // Closes the bad file, then the reader.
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
    // The writer's AfterWork; a failed last batch or commit is counted and its rows go to the bad
    // file. Rethrows a lost transaction.
    void FinishWriter();
    // The writer's count of rows skipped as duplicates, as a notice (no error).
    void ReportSkippedDuplicates();
    void ReportBadFile();

    // Record error handlers: each counts the record (or the failed rows of a batch) and reports.
    void ReadError(const std::exception& e);
    void SetValueError(const std::exception& e, int column, const std::string& value);
    void WriteError(const std::exception& e);
    void ReportError(const std::string& where, const std::exception& e);
    void RecordError(const std::string& message);

    TConvertItem* FConvertItem = nullptr;
    int FColumnCount = 0;
    TDataReader* FDataReader = nullptr;
    TDataWriter* FDataWriter = nullptr;
    TBadFileCreator* FBadFileCreator = nullptr;
    bool FWriterStarted = false;  // BeforeWork done (or inherited from the shared destination)
    bool FWriteCapLogged = false;  // the "Error Count>20" line was written for this item
};

}  // namespace verrandel
