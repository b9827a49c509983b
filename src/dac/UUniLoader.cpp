#include "dac/UUniLoader.h"

#include "dac/UUniConnection.h"

namespace verrandel {

void TUniLoader::AddRow(std::vector<std::optional<std::string>> values) {
    if (values.size() != Columns.size()) {
        throw EDatabaseError("Loader row has " + std::to_string(values.size()) + " values for " +
                             std::to_string(Columns.size()) + " columns");
    }
    FRows.push_back(std::move(values));
}

int64_t TUniLoader::Load() {
    if (FConnection == nullptr)
        throw EDatabaseError("Connection is not set");
    // The buffer is emptied whatever the outcome, so a failed load is never sent twice.
    std::vector<std::vector<std::optional<std::string>>> rows = std::move(FRows);
    FRows.clear();
    if (rows.empty())
        return 0;
    size_t next = 0;
    const IDacSession::TRowSource source = [&](std::vector<const std::string*>& values) {
        if (next >= rows.size())
            return false;
        const auto& row = rows[next++];
        values.resize(row.size());
        for (size_t i = 0; i < row.size(); ++i) values[i] = row[i] ? &*row[i] : nullptr;
        return true;
    };
    return FConnection->Session().BulkLoad(TableName, Columns, source);
}

}  // namespace verrandel
