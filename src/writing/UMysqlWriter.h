#pragma once
// The MySQL/MariaDB writer: multi-row inserts for Append and Replace; Update and Upsert in batches
// (an Upsert by the table's only unique key as INSERT ... ON DUPLICATE KEY UPDATE, the others
// through a temporary table); one row at a time when the table has binary large objects or the
// user may not create temporary tables. An Upsert whose key is not the table's only unique key
// updates by the key and inserts when nothing matched. Registered as "UMysqlWriter.TMysqlWriter".
#include <vector>

#include "writing/UUniDBWriter.h"

namespace verrandel {

class TMysqlWriter : public TUniDBWriter {
public:
    std::string ClassName() const override { return "TMysqlWriter"; }

    // The source's field types tell which values arrive as hexadecimal text (binary columns).
    bool NeedInitBySourceTableStruct() const override { return true; }
    void InitBySourceTableStruct(TTableStruct& source) override;
    // A binary source value bound for a binary column is stored as its bytes: the server,
    // unlike Oracle for RAW, does not read hexadecimal text into a binary column.
    void SetValue(size_t column, std::string_view value) override;

protected:
    void InitWriteMethod() override;
    // The run writes in strict mode: without it the server stores a value that does not fit
    // cut or clamped, with only a warning that a row-by-row write would not see.
    void DoBeforeWork() override;
    // Gives the session its own sql_mode back.
    void DoAfterWork() override;

private:
    // True when the update key column alone forms the target table's one unique index (or its
    // primary key) and no other unique index exists.
    bool UpdateKeyIsTheOnlyUniqueKey();
    // Whether this session may create a temporary table in the target's schema (tried once).
    bool CanCreateTemporaryTables();

    bool FSqlModeSet = false;
    std::vector<TFieldType> FSourceTypes;  // by position, as the reader delivers the columns
    std::vector<bool> FFromHex;            // by position: decode the value to bytes
    std::vector<bool> FDropOffset;         // by position: drop a time stamp's trailing offset
    std::string FBytes;
};

}  // namespace verrandel
