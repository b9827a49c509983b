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
#include "writing/URowOutcome.h"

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
    // A writer that does not report outcomes throws when the row failed; one that does throws
    // only ETransactionLost (the item must end) and reports every row through TakeOutcomes.
    virtual void Write() {}
    // Whether rows are reported through TakeOutcomes (numbered 0, 1, ... from BeforeWork, one
    // per Write call) instead of by Write returning or throwing.
    virtual bool ReportsOutcomes() const { return false; }
    // Moves the outcomes that became final since the last call to the end of out.
    virtual void TakeOutcomes(std::vector<TRowOutcome>& /*out*/) {}
    // Sends and commits the rows the writer holds, so that every row handed to it so far has
    // its outcome; the writer stays ready for more rows. May throw ETransactionLost.
    virtual void Flush() {}
    virtual std::string GetWriterDesc() const { return {}; }
    virtual bool NeedInitBySourceTableStruct() const { return true; }
    virtual void InitBySourceTableStruct(TTableStruct& /*source*/) {}
    virtual bool NeedReadSourceSample() const { return false; }
    virtual void ReadSourceSample(const TSampleRows& /*rows*/) {}
    // "DataWriter class " + class name + CR LF + " Desc: " + GetWriterDesc().
    std::string GetInfo() const {
        return "DataWriter class " + ClassName() + "\r\n" + " Desc: " + GetWriterDesc();
    }
};

}  // namespace verrandel
