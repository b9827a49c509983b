#include <algorithm>

#include "formats/UDateTime.h"
#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {
namespace {

void AppendDigits(std::string& out, int value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<size_t>(width));
}

// "yyyy-mm-dd hh:nn:ss" of a value whose parts the parser has checked.
void AppendDateTime(std::string& out, const TDateTimeValue& dt) {
    const auto twoDigits = [](int part) { return part >= 0 && part <= 99; };
    if (dt.Year < 0 || dt.Year > 9999 || !twoDigits(dt.Month) || !twoDigits(dt.Day) || !twoDigits(dt.Hour) ||
        !twoDigits(dt.Minute) || !twoDigits(dt.Second)) {
        out += FormatDateTime("yyyy-mm-dd hh:nn:ss", dt);
        return;
    }
    AppendDigits(out, dt.Year, 4);
    out += '-';
    AppendDigits(out, dt.Month, 2);
    out += '-';
    AppendDigits(out, dt.Day, 2);
    out += ' ';
    AppendDigits(out, dt.Hour, 2);
    out += ':';
    AppendDigits(out, dt.Minute, 2);
    out += ':';
    AppendDigits(out, dt.Second, 2);
}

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
    for (size_t i = 0; i < FSqlCreator->ColumnCount(); ++i)
        FLoader.Columns.push_back({FSqlCreator->GetColumnName(i), FSqlCreator->GetFieldType(i)});
    FInsertHead = "insert ignore into " + FLoader.TableName + " (" +
                  FSqlCreator->Helper().JoinQuotedNames(FFieldNames) + ") values (";
    FRows.clear();
    FPending = 0;
    FPendingBytes = 0;
    FRowIds.clear();
    ReadSessionLimits();
    FFractionFormats.assign(FSqlCreator->ColumnCount(), {});
    StartRow();
}

void TLoaderExecutor::StartRow() {
    if (FRows.size() <= FPending)
        FRows.resize(FPending + 1);
    TRow& row = FRows[FPending];
    row.resize(FSqlCreator->ColumnCount());
    for (TField& field : row) field.Null = true;
}

void TLoaderExecutor::DateText(size_t column, std::string_view value, std::string& text) {
    const TDateTimeValue dt = FSqlCreator->ParseDateTime(column, value);
    text.clear();
    AppendDateTime(text, dt);
    // The parsed value keeps milliseconds; a format with a fraction keeps every digit given.
    const std::string& format = FSqlCreator->DateFormat(column);
    TFractionFormat& fraction = FFractionFormats[column];
    if (!fraction.Known || fraction.Format != format) {
        fraction.Format = format;
        fraction.Digits = ContainsText(format, "%f") || ContainsText(format, "ff");
        fraction.Known = true;
    }
    if (fraction.Digits) {
        const size_t dot = value.rfind('.');
        const size_t first = dot == std::string_view::npos ? value.size() : dot + 1;
        size_t last = first;
        while (last < value.size() && last - first < 6 && value[last] >= '0' && value[last] <= '9') ++last;
        if (last > first) {
            text += '.';
            text.append(value.substr(first, last - first));
        }
    } else if (dt.Millisecond > 0 && dt.Millisecond <= 999) {
        text += '.';
        AppendDigits(text, dt.Millisecond, 3);
    } else if (dt.Millisecond != 0) {
        text += FormatDateTime(".zzz", dt);
    }
}

void TLoaderExecutor::SetValue(int, size_t column, std::string_view value) {
    TField& field = FRows[FPending].at(column);
    field.Null = true;
    try {
        const TFieldType type = FSqlCreator->GetFieldType(column);
        if (IsNullText(value) || FSqlCreator->IsNullValue(column, value)) {
            return;
        } else if (type == TFieldType::ftBoolean) {
            // A whole number is kept: MySQL's boolean is a TINYINT that holds any of them.
            long long whole = 0;
            if (TryStrToInt64(Trim(value), whole)) {
                field.Text = std::to_string(whole);
            } else {
                field.Text.assign(1, StrToBoolDef(value, false) ? '1' : '0');
            }
        } else if (FSqlCreator->IsNumberColumn(column)) {
            const std::string v = Trim(value);
            if (IsNullMarker(v))
                return;
            field.Text = FSqlCreator->ExactNumber(column, v, "DB");
        } else if (FSqlCreator->IsDateColumn(column)) {
            const std::string v = Trim(value);
            if (TSqlCreator::IsEmptyDate(v))
                return;
            // A time of day as a date and time would lose its sign, hours past 23 and its
            // fraction (the server keeps only the time part, without a warning).
            if (type == TFieldType::ftTime) {
                field.Text = FSqlCreator->ConvertDate(column, v);
            } else if (IsZeroDate(v)) {
                // No calendar holds it, but a server that allows zero dates stores it as it is.
                field.Text = v;
            } else {
                DateText(column, v, field.Text);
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

int64_t TLoaderExecutor::RowBytes(const TRow& row) {
    // Binary values travel as hexadecimal text; escapes are counted as if every byte needed one.
    int64_t bytes = 0;
    for (const TField& field : row) bytes += field.Null ? 3 : 2 * static_cast<int64_t>(field.Text.size()) + 1;
    return bytes;
}

void TLoaderExecutor::Write(int row) {
    const int64_t bytes = RowBytes(FRows[FPending]);
    // A row is checked again as a one-row INSERT when its load fails: it has to fit either way.
    const int64_t alone = std::max(bytes, static_cast<int64_t>(FInsertHead.size()) + bytes + 1);
    if (!Fits(alone)) {
        Settle(row, TRowResult::rrFailed, PacketMessage(alone));
        StartRow();
        return;
    }
    if (FPending > 0 && !Fits(FPendingBytes + bytes)) {
        // The load ends before the current row, which becomes the first of the next one.
        const size_t current = FPending;
        try {
            Load(false);
        } catch (const ETransactionLost& e) {
            Settle(row, TRowResult::rrFailed, e.what());
            StartRow();
            throw;
        }
        std::swap(FRows[0], FRows[current]);
    }
    FRowIds.push_back(row);
    FPendingBytes += bytes;
    Hold(row);
    if (++FPending >= static_cast<size_t>(kBatchSize))
        Load(false);
    StartRow();
}

void TLoaderExecutor::AfterWork() {
    Flush();
    FLoader.Columns.clear();
}

void TLoaderExecutor::Flush() {
    if (FPending > 0) {
        Load(true);
        StartRow();
    } else if (IsMysql() && Connection().InTransaction()) {
        CommitBatch(true);
    }
}

std::string TLoaderExecutor::RowInsert(const TRow& row) const {
    std::string sql = FInsertHead;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            sql += ',';
        if (row[i].Null) {
            sql += "null";
        } else {
            sql += '\'';
            sql += FSqlCreator->Helper().EscapeString(row[i].Text);
            sql += '\'';
        }
    }
    return sql + ")";
}

void TLoaderExecutor::Load(bool last) {
    // The batch's rows stay in FRows (reused, so their buffers are kept) until the next row is
    // started; the count is reset first so an error below never sends them twice.
    const size_t count = FPending;
    const std::vector<int64_t> rowIds = std::move(FRowIds);
    FPending = 0;
    FPendingBytes = 0;
    FRowIds.clear();
    TUniConnection& connection = Connection();
    const bool checked = IsMysql();
    size_t next = 0;
    const IDacSession::TRowSource source = [&](std::vector<const std::string*>& values) {
        if (next >= count)
            return false;
        const TRow& row = FRows[next++];
        values.resize(row.size());
        for (size_t i = 0; i < row.size(); ++i) values[i] = row[i].Null ? nullptr : &row[i].Text;
        return true;
    };
    std::string loadError;
    if (checked && !connection.InTransaction())
        OpenBatchTransaction();
    try {
        const int64_t loaded = connection.Session().BulkLoad(FLoader.TableName, FLoader.Columns, source);
        if (!checked) {
            ConfirmHeld();
            return;
        }
        // A load that lost no row raised no warning (the load reports its first one as an
        // error); anything else is sorted out row by row.
        if (loaded == static_cast<int64_t>(count)) {
            CommitBatch(last);
            return;
        }
    } catch (const EDatabaseError& e) {
        if (checked)
            AbortOnFatal(e, "LOAD DATA LOCAL INFILE into " + FLoader.TableName, false);
        loadError = e.what();
    }
    if (!checked) {
        FailHeld("TLoaderExecutor " + FLoader.TableName + "\r\n" + loadError);
        return;
    }
    // The rows are loaded again one by one, so duplicates are told apart from rows the server
    // altered.
    RollbackBatch();
    for (size_t r = 0; r < count; ++r) RunCheckedRow(rowIds[r], RowInsert(FRows[r]));
}

}  // namespace verrandel
