#pragma once
// A writer bound to a destination table structure and the SQL creator made for it.
#include <memory>

#include "writing/UDataWriter.h"
#include "writing/USqlCreator.h"

namespace verrandel {

class TDBWriter : public TDataWriter {
public:
    TDBWriter();
    ~TDBWriter() override;

    // The destination structure (not owned); also handed to the SQL creator.
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* TableStruct() const { return FTableStruct; }
    TSqlCreator& SqlCreator() const { return *FSqlCreator; }

    std::vector<std::string> GetFieldNames() const override;
    bool NeedInitBySourceTableStruct() const override { return false; }
    // Some per-column date format is "auto detect".
    bool NeedReadSourceSample() const override;
    void ReadSourceSample(const TSampleRows& rows) override;

protected:
    TTableStruct* FTableStruct = nullptr;  // not owned
    std::unique_ptr<TSqlCreator> FSqlCreator;
};

}  // namespace verrandel
