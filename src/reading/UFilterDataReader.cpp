#include "reading/UFilterDataReader.h"

#include <algorithm>

#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

std::vector<int> ParseColumnMap(const std::vector<std::string>& entries) {
    std::vector<int> map;
    map.reserve(entries.size());
    for (const std::string& entry : entries) {
        int column = 0;
        if (!TryStrToInt(Trim(entry), column)) {
            throw EVerrandelError("'" + entry + "' is not a valid integer value");
        }
        map.push_back(column);
    }
    return map;
}

}  // namespace

std::string TFilterDataReader::GetInfo() {
    return "FilterDataReader class " + ClassName() + "\r\n" + " " + FInner->GetInfo();
}

TPartColumnDataReader::TPartColumnDataReader(TDataReader* inner, const std::vector<std::string>& columnMap)
    : TFilterDataReader(inner), FColumnMap(ParseColumnMap(columnMap)) {}

TPartColumnDataReader::TPartColumnDataReader(TDataReader* inner, std::vector<int> columnMap)
    : TFilterDataReader(inner), FColumnMap(std::move(columnMap)) {}

int TPartColumnDataReader::InnerColumn(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= FColumnMap.size()) {
        throw EVerrandelError("Column index out of range: " + std::to_string(index));
    }
    return FColumnMap[static_cast<size_t>(index)];
}

std::string TPartColumnDataReader::GetFieldName(int index) {
    const int column = InnerColumn(index);
    return column == -1 ? std::string() : FInner->GetFieldName(column);
}

std::string TPartColumnDataReader::GetValue(int index) {
    const int column = InnerColumn(index);
    return column == -1 ? std::string() : FInner->GetValue(column);
}

std::string TPartColumnDataReader::FilteredValue(int index) {
    const int column = InnerColumn(index);
    return column == -1 ? std::string() : FInner->FilteredValue(column);
}

void TPartColumnDataReader::FilteredValueTo(int index, std::string& out) {
    const int column = InnerColumn(index);
    if (column == -1) {
        out.clear();
    } else {
        FInner->FilteredValueTo(column, out);
    }
}

bool TPartColumnDataReader::IsNull(int index) {
    const int column = InnerColumn(index);
    return column == -1 || FInner->IsNull(column);
}

bool TPartColumnDataReader::FilteredIsRaw(int index) {
    const int column = InnerColumn(index);
    return column == -1 || FInner->FilteredIsRaw(column);
}

TPartColumnDataReader& TPartColumnDataReaderAdapter::MakeReader(TDataReader* inner,
                                                                const std::vector<std::string>& columnMap) {
    FReader.reset();
    FReader = std::make_unique<TPartColumnDataReader>(inner, columnMap);
    return *FReader;
}

TPartRowDataReader::TPartRowDataReader(TDataReader* inner, int64_t rowLimit, int64_t firstRow)
    : TFilterDataReader(inner), FRowLimit(rowLimit), FFirstRow(std::max<int64_t>(firstRow, 1)) {}

int64_t TPartRowDataReader::GetRecordCount() {
    const int64_t inner = FInner->GetRecordCount();
    if (inner < 0) {
        return -1;
    }
    return std::max<int64_t>(0, std::min(inner + 1 - FFirstRow, FRowLimit));
}

bool TPartRowDataReader::HasNext() {
    if (FInner->GetRecordIndex() < FFirstRow && FInner->HasNext()) {
        FInner->GotoIndex(FFirstRow);
    }
    return GetRecordIndex() >= 1 && GetRecordIndex() <= FRowLimit && FInner->HasNext();
}

}  // namespace verrandel
