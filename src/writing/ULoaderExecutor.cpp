#include <algorithm>
#include <charconv>

#include "formats/UDateTime.h"
#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {
namespace {

// "yyyy-mm-dd..." with a zero year, month or day, as MySQL gives its zero dates.
bool IsZeroDate(std::string_view v) {
    if (v.size() < 10 || v[4] != '-' || v[7] != '-')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (v[i] < '0' || v[i] > '9')
            return false;
    }
    return v.substr(0, 4) == "0000" || v.substr(5, 2) == "00" || v.substr(8, 2) == "00";
}

bool IsBitType(std::string_view dbType) {
    const std::string t = LowerCase(Trim(dbType));
    return t.rfind("bit", 0) == 0 && (t.size() == 3 || t[3] == '(' || t[3] == ' ');
}

// The big-endian bytes of a BIT value: the server reads a BIT column's load field as its bits
// (the digits "1" would arrive as the bits of the character code 49).
void BitBytes(uint64_t value, std::string& out) {
    out.clear();
    do {
        out.insert(out.begin(), static_cast<char>(value & 0xFF));
        value >>= 8;
    } while (value != 0);
}

uint64_t BitValue(std::string_view bytes) {
    uint64_t value = 0;
    for (char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

}  // namespace

void TLoaderExecutor::SetDataSet(TUniQuery* query) {
    TDBWriteExecutor::SetDataSet(query);
    FLoader.SetConnection(query != nullptr ? query->Connection() : nullptr);
}

void TLoaderExecutor::BeforeWork() {
    FBatchSize = kBatchSize;
    FSqlCreator->Prepare();
    FLoader.TableName = FSqlCreator->GetQualifiedTableName();
    FSqlCreator->ClearDateFormats();
    FLoader.Columns.clear();
    FBitColumns.assign(FSqlCreator->ColumnCount(), false);
    for (size_t i = 0; i < FSqlCreator->ColumnCount(); ++i) {
        // BIT values travel as their bytes, through the loader's binary path.
        FBitColumns[i] = FSqlCreator->IsNumberColumn(i) && IsBitType(FSqlCreator->GetColumnDBType(i));
        FLoader.Columns.push_back({FSqlCreator->GetColumnName(i),
                                   FBitColumns[i] ? TFieldType::ftVarBytes : FSqlCreator->GetFieldType(i)});
    }
    FInsertHead = "insert ignore into " + FLoader.TableName + " (" +
                  FSqlCreator->Helper().JoinQuotedNames(FFieldNames) + ") values (";
    FBuilding = TBatch{};
    FInFlight = TBatch{};
    FChecked = IsMysql();
    FBatchContext = "LOAD DATA LOCAL INFILE into " + FLoader.TableName;
    ReadSessionLimits();
    StartRow();
}

void TLoaderExecutor::StartRow() {
    FCurrent.resize(FSqlCreator->ColumnCount());
    for (TField& field : FCurrent) field.Null = true;
}

void TLoaderExecutor::SetValue(int, size_t column, std::string_view value) {
    TField& field = FCurrent.at(column);
    field.Null = true;
    try {
        const TFieldType type = FSqlCreator->GetFieldType(column);
        if (FSqlCreator->IsNullToken(column, value)) {
            return;
        } else if (type == TFieldType::ftBoolean) {
            // A whole number is kept: MySQL's boolean is a TINYINT that holds any of them.
            long long whole = 0;
            if (TryStrToInt64(TrimView(value), whole)) {
                field.Text = std::to_string(whole);
            } else {
                field.Text.assign(1, StrToBoolDef(value, false) ? '1' : '0');
            }
        } else if (FSqlCreator->IsNumberColumn(column)) {
            const std::string_view v = TrimView(value);
            if (IsNullMarker(v))
                return;
            field.Text = FSqlCreator->ExactNumber(column, v, "DB");
            if (FBitColumns[column]) {
                uint64_t bits = 0;
                const auto r =
                    std::from_chars(field.Text.data(), field.Text.data() + field.Text.size(), bits);
                if (r.ec != std::errc() || r.ptr != field.Text.data() + field.Text.size())
                    throw EConvertError("'" + std::string(v) + "' is not a valid BIT value");
                BitBytes(bits, field.Text);
            }
        } else if (FSqlCreator->IsDateColumn(column)) {
            const std::string_view v = TrimView(value);
            if (FSqlCreator->IsEmptyDateValue(column, v))
                return;
            // A time of day as a date and time would lose its sign, hours past 23 and its
            // fraction (the server keeps only the time part, without a warning).
            if (type == TFieldType::ftTime) {
                field.Text = FSqlCreator->ConvertDate(column, v);
            } else if (IsZeroDate(v)) {
                // No calendar holds it, but a server that allows zero dates stores it as it is.
                field.Text.assign(v);
            } else {
                FSqlCreator->CanonicalDateTo(column, v, field.Text);
            }
        } else {
            field.Text.assign(value);
        }
        field.Null = false;
    } catch (const std::exception& e) {
        field.Null = true;
        throw EVerrandelError("TLoaderExecutor.SetValue " + FSqlCreator->GetColumnName(column) + "\r\n" +
                              e.what());
    }
}

void TLoaderExecutor::SetNull(int, size_t column) {
    FCurrent.at(column).Null = true;
}

int64_t TLoaderExecutor::RowBytes(const TRow& row) {
    // Binary values travel as hexadecimal text; escapes are counted as if every byte needed one.
    int64_t bytes = 0;
    for (const TField& field : row) bytes += field.Null ? 3 : 2 * static_cast<int64_t>(field.Text.size()) + 1;
    return bytes;
}

void TLoaderExecutor::Write(int row) {
    const int64_t bytes = RowBytes(FCurrent);
    // A row is checked again as a one-row INSERT when its load fails: it has to fit either way.
    const int64_t alone = std::max(bytes, static_cast<int64_t>(FInsertHead.size()) + bytes + 1);
    if (!Fits(alone)) {
        Settle(row, TRowResult::rrFailed, PacketMessage(alone));
        StartRow();
        return;
    }
    // The load ends before a row that would take it past the packet limit.
    if (BatchRows() > 0 && !Fits(FBuilding.Bytes + bytes))
        SendBatchBefore(row);
    // The row trades places with a spare row of the batch, whose buffers the next row reuses.
    if (FBuilding.Rows.size() <= BatchRows())
        FBuilding.Rows.emplace_back();
    std::swap(FBuilding.Rows[BatchRows()], FCurrent);
    AddToBatch(row);
    FBuilding.Bytes += bytes;
    if (BatchRows() >= static_cast<size_t>(kBatchSize))
        SendBatch(false);
    StartRow();
}

void TLoaderExecutor::AfterWork() {
    SendBatch(true);
    FLoader.Columns.clear();
}

void TLoaderExecutor::Flush() {
    SendBatch(true);
}

void TLoaderExecutor::ShiftBatch() {
    std::swap(FBuilding, FInFlight);
    FBuilding.Bytes = 0;
}

bool TLoaderExecutor::SendShifted(TUniConnection& connection) {
    const size_t count = InFlightRows().size();
    size_t next = 0;
    const IDacSession::TRowSource source = [this, count, &next](std::vector<const std::string*>& values) {
        if (next >= count)
            return false;
        const TRow& row = FInFlight.Rows[next++];
        values.resize(row.size());
        for (size_t i = 0; i < row.size(); ++i) values[i] = row[i].Null ? nullptr : &row[i].Text;
        return true;
    };
    // A load that lost no row raised no warning (the load reports its first one as an error);
    // anything else is sorted out row by row.
    return connection.Session().BulkLoad(FLoader.TableName, FLoader.Columns, source) ==
               static_cast<int64_t>(count) ||
           !FChecked;
}

void TLoaderExecutor::RetryShifted(const std::string& error) {
    if (!FChecked) {
        FailHeld("TLoaderExecutor " + FLoader.TableName + "\r\n" + error);
        return;
    }
    // The rows are loaded again one by one, so duplicates are told apart from rows the server
    // altered.
    const std::vector<int64_t>& rows = InFlightRows();
    for (size_t r = 0; r < rows.size(); ++r) RunCheckedRow(rows[r], RowInsert(FInFlight.Rows[r]));
}

std::string TLoaderExecutor::RowInsert(const TRow& row) const {
    std::string sql = FInsertHead;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            sql += ',';
        if (row[i].Null) {
            sql += "null";
        } else if (FBitColumns[i]) {
            sql += std::to_string(BitValue(row[i].Text));
        } else {
            sql += '\'';
            sql += FSqlCreator->Helper().EscapeString(row[i].Text);
            sql += '\'';
        }
    }
    return sql + ")";
}

}  // namespace verrandel
