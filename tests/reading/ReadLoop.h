#pragma once
// Reads a reader the way the record loop does: total after Open, first position when the total
// is known and above 0, then rows until the reader ends or passes the total it reported.
#include <string>
#include <vector>

#include "reading/UDataReader.h"

namespace verrandel::test {

// Every delivered row as its column values (FilteredValue).
inline std::vector<std::vector<std::string>> ReadLikeTheEngine(TDataReader& reader) {
    reader.Open();
    const int64_t total = reader.GetRecordCount();
    const bool unknown = reader.IsRecordCountUnknown() || total == -1;
    if (!unknown && total > 0) {
        reader.GotoIndex(1);
    }
    std::vector<std::vector<std::string>> rows;
    const int columns = reader.GetFieldCount();
    while (reader.HasNext()) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c) row.push_back(reader.FilteredValue(c));
        rows.push_back(std::move(row));
        reader.Next();
        if (!unknown && reader.GetRecordIndex() > total) {
            break;
        }
    }
    return rows;
}

}  // namespace verrandel::test
