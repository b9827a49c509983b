/*
 * Builds an index's comma-joined column list in call order: appending A and then B to IX stores
 * "A,B".
 */
#include "metadata/UTableInfo.h"

namespace verrandel {

void TTableInfo::AppendIndexColumn(std::string_view indexName, std::string_view columnName) {
    std::string columns = IndexColumns.Value(indexName);
    if (!columns.empty()) {
        columns += ',';
    }
    columns += columnName;
    IndexColumns.SetValue(indexName, columns);
}

}  // namespace verrandel
