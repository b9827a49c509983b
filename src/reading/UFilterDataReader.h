#pragma once
// Readers that wrap another reader and narrow what it delivers: a subset and reordering of its
// columns (TPartColumnDataReader) or a window of its rows (TPartRowDataReader). They present the
// same interface, so neither the engine nor the inner reader knows about them. The inner reader
// is not owned and must outlive the filter.
#include <memory>
#include <string>
#include <vector>

#include "reading/UDataReader.h"

namespace verrandel {

class TFilterDataReader : public TDataReader {
public:
    explicit TFilterDataReader(TDataReader* inner) : FInner(inner) {}

    std::string ClassName() const override { return "TFilterDataReader"; }
    TDataReader* Inner() const { return FInner; }

    int64_t GetRecordIndex() const override { return FInner->GetRecordIndex(); }
    std::string GetPositionText() const override { return FInner->GetPositionText(); }
    // "FilterDataReader class " + class name + CR LF + " " + the inner reader's GetInfo.
    std::string GetInfo() override;
    // Opens the inner reader with Open; no row limit reaches it (OpenFirst keeps the base form).
    void Open() override { FInner->Open(); }
    void Close() override { FInner->Close(); }
    void GotoIndex(int64_t index) override { FInner->GotoIndex(index); }
    bool HasNext() override { return FInner->HasNext(); }
    void Next() override { FInner->Next(); }
    std::string GetFieldName(int index) override { return FInner->GetFieldName(index); }
    std::string GetValue(int index) override { return FInner->GetValue(index); }
    std::string FilteredValue(int index) override { return FInner->FilteredValue(index); }
    void FilteredValueTo(int index, std::string& out) override { FInner->FilteredValueTo(index, out); }
    bool IsNull(int index) override { return FInner->IsNull(index); }
    int64_t GetRecordCount() override { return FInner->GetRecordCount(); }
    int GetFieldCount() override { return FInner->GetFieldCount(); }
    std::string GetDesc() override { return FInner->GetDesc(); }
    std::string GetBadFileName() override { return FInner->GetBadFileName(); }
    bool CanReadAhead() const override { return FInner->CanReadAhead(); }
    bool FilteredIsRaw(int index) override { return FInner->FilteredIsRaw(index); }

protected:
    TDataReader* FInner;  // not owned
};

// Column i delivers the inner column named by entry i of the column map; an entry of -1
// delivers an empty name and empty values.
class TPartColumnDataReader : public TFilterDataReader {
public:
    // Entries are inner column indexes as decimal text. Throws EVerrandelError for an entry
    // that is not a whole number.
    TPartColumnDataReader(TDataReader* inner, const std::vector<std::string>& columnMap);
    TPartColumnDataReader(TDataReader* inner, std::vector<int> columnMap);

    std::string ClassName() const override { return "TPartColumnDataReader"; }
    const std::vector<int>& ColumnMap() const { return FColumnMap; }

    int GetFieldCount() override { return static_cast<int>(FColumnMap.size()); }
    std::string GetFieldName(int index) override;
    std::string GetValue(int index) override;
    std::string FilteredValue(int index) override;
    void FilteredValueTo(int index, std::string& out) override;
    // A column that delivers nothing is NULL.
    bool IsNull(int index) override;
    bool FilteredIsRaw(int index) override;

private:
    // The inner column of a column, -1 for a column that delivers nothing.
    int InnerColumn(int index) const;

    std::vector<int> FColumnMap;
};

// Keeps the one column filter a source hands to the engine.
class TPartColumnDataReaderAdapter {
public:
    // Frees the reader made before and makes a new one over inner (not owned).
    TPartColumnDataReader& MakeReader(TDataReader* inner, const std::vector<std::string>& columnMap);
    TPartColumnDataReader* Reader() const { return FReader.get(); }

private:
    std::unique_ptr<TPartColumnDataReader> FReader;
};

// A window of the inner rows: the rows from firstRow (the number of skipped rows + 1) on, at
// most rowLimit of them. Row indexes and the count are those of the window.
//
// The window positions itself: when the inner reader has not reached firstRow at the first
// HasNext, it is moved there, and HasNext is false once rowLimit rows were delivered. A window
// over a reader that could not count its rows (-1) therefore still delivers exactly the rows
// firstRow .. firstRow + rowLimit - 1, and reports its own count as unknown (-1).
class TPartRowDataReader : public TFilterDataReader {
public:
    TPartRowDataReader(TDataReader* inner, int64_t rowLimit, int64_t firstRow);

    std::string ClassName() const override { return "TPartRowDataReader"; }
    int64_t RowLimit() const { return FRowLimit; }
    int64_t FirstRow() const { return FFirstRow; }

    // Inner count + 1 - first row, at most the row limit, at least 0; -1 when the inner count
    // is unknown.
    int64_t GetRecordCount() override;
    int64_t GetRecordIndex() const override { return FInner->GetRecordIndex() - FFirstRow + 1; }
    void GotoIndex(int64_t index) override { FInner->GotoIndex(index + FFirstRow - 1); }
    bool HasNext() override;

private:
    int64_t FRowLimit;
    int64_t FFirstRow;
};

}  // namespace verrandel
