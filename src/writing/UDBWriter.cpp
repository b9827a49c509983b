/*
 * Binds the writer to a destination table structure it does not own and shares it with the SQL
 * creator, forwarding field names and source-sample reading to it.
 */
#include "writing/UDBWriter.h"

#include "reading/UTableStruct.h"

namespace verrandel {

TDBWriter::TDBWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}
TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* tableStruct) {
    FTableStruct = tableStruct;
    FSqlCreator->SetTableStruct(tableStruct);
}

std::vector<std::string> TDBWriter::GetFieldNames() const {
    return FTableStruct == nullptr ? std::vector<std::string>{} : FTableStruct->FieldNames;
}

bool TDBWriter::NeedReadSourceSample() const {
    return FTableStruct != nullptr && FTableStruct->NeedReadSourceSample();
}

void TDBWriter::ReadSourceSample(const TSampleRows& rows) {
    // Needs a structure set; NeedReadSourceSample is true only then.
    FTableStruct->ReadSourceSample(rows);
}

}  // namespace verrandel
