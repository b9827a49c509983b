#pragma once
// The row source of one conversion item. The engine opens a reader, asks for the total row count
// and the column count, positions it on the first row to convert, then repeats HasNext, the
// value of every column, Next. Every value crosses this interface as text; NULL reads as "".
//
// Row indexes are 1-based and count rows consumed: 0 after construction, 1 after Open, +1 per
// Next. Errors of the underlying source propagate unchanged.
#include <cstdint>
#include <string>

#include "dac/UClassRegistry.h"

namespace verrandel {

class TDataReader : public TRegisteredObject {
public:
    virtual int64_t GetRecordIndex() const { return FRecordIndex; }
    // " Row " + the current row index (follows prefixes such as "Read Data Error, at: ").
    virtual std::string GetPositionText() const;
    // "DataReader class " + class name + CR LF + " Desc: " + GetDesc.
    virtual std::string GetInfo();
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Calls Open.
    virtual void OpenAll();
    // Opens for a sample of at most rowLimit rows; here: calls Open.
    virtual void OpenFirst(int rowLimit);
    // Moves forward to the 1-based row index; never backwards.
    virtual void GotoIndex(int64_t index) = 0;
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual std::string GetFieldName(int index) = 0;
    virtual std::string GetValue(int index) = 0;
    // The value as the engine passes it on; here: GetValue.
    virtual std::string FilteredValue(int index);
    // FilteredValue into out, whose buffer may be reused.
    virtual void FilteredValueTo(int index, std::string& out) { out = FilteredValue(index); }
    // The column's value is SQL NULL (its text is ""). Sources without NULLs answer false, so an
    // empty text then stays an empty text.
    virtual bool IsNull(int /*index*/) { return false; }
    // Total rows; -1 when they could not be counted.
    virtual int64_t GetRecordCount() = 0;
    virtual int GetFieldCount() = 0;
    virtual bool IsRecordCountUnknown() const { return false; }
    // Whether the reader may run on a thread of its own from its first row to its last (no
    // other object touches it or its connection meanwhile): rows are then read ahead while
    // earlier rows are written.
    virtual bool CanReadAhead() const { return false; }
    // Whether FilteredValue(index) gives the text GetValue(index) gives whenever it does not
    // raise, so that the raw value need not be read separately.
    virtual bool FilteredIsRaw(int /*index*/) { return false; }
    virtual std::string GetDesc() = 0;
    virtual std::string GetBadFileName() = 0;

protected:
    int64_t FRecordIndex = 0;
};

}  // namespace verrandel
