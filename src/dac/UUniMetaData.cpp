#include "dac/UUniMetaData.h"

#include "dac/UUniConnection.h"

namespace verrandel {

void TUniMetaData::Open() {
    if (FConnection == nullptr)
        throw EDatabaseError("Connection is not set");
    Close();
    FRows = FConnection->Session().MetaData(MetaDataKind, Restrictions);
    FRow = 0;
}

std::string TUniMetaData::FieldText(const std::string& column) const {
    if (Eof())
        return {};
    const TSpecificOptions& row = FRows[FRow];
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

}  // namespace verrandel
