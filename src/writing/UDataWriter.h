#pragma once
// The row sink of one conversion item. The engine hands it the text values of a source row
// column by column (StartRecord, SetValue for columns 0.., Write) between BeforeWork and
// AfterWork. Writers whose class depends on the database type register by qualified name
// ("UMysqlWriter.TMysqlWriter").
#include <cstdint>
#include <string>
#include <vector>

#include "dac/UClassRegistry.h"
#include "formats/UDateFormatParser.h"

namespace verrandel {

class TTableStruct;

class TDataWriter : public TRegisteredObject {
public:
    virtual std::vector<std::string> GetFieldNames() const = 0;
    virtual void BeforeWork() {}
    virtual void AfterWork() {}
    virtual void StartRecord() {}
    virtual void SetValue(size_t /*column*/, std::string_view /*value*/) {}
    // The source value is SQL NULL; here: an empty text.
    virtual void SetNull(size_t column) { SetValue(column, {}); }
    // Throws when the row (or, for batch methods, a batch) failed; EWriteRowsFailed names the
    // number of failed rows, GetBadData their values when HasBatchBadData.
    virtual void Write() {}
    virtual bool HasBatchBadData() const { return false; }
    virtual std::string GetBadData() const { return {}; }
    virtual std::string GetWriterDesc() const { return {}; }
    virtual bool NeedInitBySourceTableStruct() const { return true; }
    virtual void InitBySourceTableStruct(TTableStruct& /*source*/) {}
    virtual bool NeedReadSourceSample() const { return false; }
    virtual void ReadSourceSample(const TSampleRows& /*rows*/) {}
    // Rows the destination skipped as duplicates of a unique key in this run (no error).
    virtual int64_t SkippedDuplicates() const { return 0; }

    // "DataWriter class " + class name + CR LF + " Desc: " + GetWriterDesc().
    std::string GetInfo() const {
        return "DataWriter class " + ClassName() + "\r\n" + " Desc: " + GetWriterDesc();
    }
};

}  // namespace verrandel
