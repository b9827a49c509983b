#include <charconv>

#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {

void TBatchOperateExecutor::BeforeWork() {
    FBatchSize = kBatchSize;
    // The INSERT with the columns' value expressions, so date texts are read by the column's
    // format on the server.
    FSqlCreator->Prepare();
    std::vector<std::string> params;
    for (size_t i = 0; i < FSqlCreator->ColumnCount(); ++i)
        params.push_back(":" + FSqlCreator->GetParamName(i));
    const std::string sql = FSqlCreator->BuildTemplate(TStatementKind::skInsert).Render(params);
    FFieldTypes.clear();
    for (size_t i = 0; i < FSqlCreator->ColumnCount(); ++i)
        FFieldTypes.push_back(FSqlCreator->GetFieldType(i));
    // Two statements with the same text, one for the batch being built and one for the batch
    // being sent, which trade places.
    FOtherQuery = std::make_unique<TUniQuery>(FQuery->Connection());
    FBuilding = TBatch{FQuery, {}, 0};
    FInFlight = TBatch{FOtherQuery.get(), {}, 0};
    for (TBatch* batch : {&FBuilding, &FInFlight}) {
        batch->Query->SetSql(sql);
        for (size_t i = 0; i < FSqlCreator->ColumnCount(); ++i) {
            TDacParam& p = batch->Query->ParamByName(FSqlCreator->GetParamName(i));
            p.DataType = FSqlCreator->IsNumberColumn(i) || FSqlCreator->IsDateColumn(i) ? TFieldType::ftString
                                                                                        : FFieldTypes[i];
            p.SetArraySize(kBatchSize + 1);
            batch->Params.push_back(&p);
        }
    }
    FChecked = IsMysql();
    FBatchContext = sql;
    FStatementBytes = static_cast<int64_t>(sql.size());
    FRowBytes = 0;
    ReadSessionLimits();
}

void TBatchOperateExecutor::SetValue(int, size_t column, std::string_view value) {
    TDacValue& element = FBuilding.Params.at(column)->Element(BatchRows());
    FRowBytes += static_cast<int64_t>(value.size());
    const TFieldType type = FFieldTypes[column];
    // The element's text buffer is kept from row to row (emptied, not freed).
    element.Text.clear();
    const auto setText = [&element](std::string_view text, TDacValue::TKind kind) {
        element.Text.assign(text);
        element.Kind = kind;
    };
    try {
        element.Kind = TDacValue::TKind::Null;
        if (FSqlCreator->IsNullToken(column, value))
            return;
        long long whole = 0;
        if (type == TFieldType::ftBoolean && TryStrToInt64(TrimView(value), whole)) {
            // A whole number is kept: MySQL's boolean is a TINYINT that holds any of them.
            element.Integer = whole;
            element.Kind = TDacValue::TKind::Integer;
        } else if (type == TFieldType::ftBoolean) {
            element.Boolean = StrToBoolDef(value, false);
            element.Kind = TDacValue::TKind::Boolean;
        } else if (FSqlCreator->IsNumberColumn(column)) {
            const std::string_view v = TrimView(value);
            if (IsNullMarker(v))
                return;
            const std::string number = FSqlCreator->ExactNumber(column, v, "DB");
            int64_t integer = 0;
            const auto parsed = std::from_chars(number.data(), number.data() + number.size(), integer);
            if (FSqlCreator->IsIntegerColumn(column) && parsed.ec == std::errc() &&
                parsed.ptr == number.data() + number.size()) {
                element.Integer = integer;
                element.Kind = TDacValue::TKind::Integer;
            } else {
                setText(number, TDacValue::TKind::Text);
            }
        } else if (FSqlCreator->IsDateColumn(column)) {
            const std::string_view v = TrimView(value);
            if (FSqlCreator->IsEmptyDateValue(column, v))
                return;
            setText(FSqlCreator->ConvertDate(column, v), TDacValue::TKind::Text);
        } else if (IsBlobFieldType(type)) {
            setText(value, TDacValue::TKind::Bytes);
        } else {
            setText(value, TDacValue::TKind::Text);
        }
    } catch (const std::exception& e) {
        element.Kind = TDacValue::TKind::Null;
        throw EVerrandelError("TBatchOperateExecutor.SetValue " + FSqlCreator->GetColumnName(column) +
                              "\r\n" + e.what());
    }
}

void TBatchOperateExecutor::SetNull(int, size_t column) {
    FBuilding.Params.at(column)->Element(BatchRows()).Kind = TDacValue::TKind::Null;
}

void TBatchOperateExecutor::Write(int row) {
    // Each value travels with a few bytes of its own; the statement text goes once.
    const int64_t bytes = FRowBytes + 9 * static_cast<int64_t>(FBuilding.Params.size());
    FRowBytes = 0;
    if (!Fits(FStatementBytes + bytes)) {
        Settle(row, TRowResult::rrFailed, PacketMessage(FStatementBytes + bytes));
        return;
    }
    // The execution ends before a row that would take it past the packet limit; the row moves
    // to the next one.
    if (BatchRows() > 0 && !Fits(FStatementBytes + FBuilding.Bytes + bytes))
        SendBatchBefore(row);
    AddToBatch(row);
    FBuilding.Bytes += bytes;
    if (BatchRows() >= static_cast<size_t>(kBatchSize))
        SendBatch(false);
}

void TBatchOperateExecutor::AfterWork() {
    SendBatch(true);
}

void TBatchOperateExecutor::Flush() {
    SendBatch(true);
}

void TBatchOperateExecutor::ShiftBatch() {
    std::swap(FBuilding, FInFlight);
    // The row under assembly, if any, moves along to the batch now being built.
    for (size_t c = 0; c < FBuilding.Params.size(); ++c)
        std::swap(FBuilding.Params[c]->Element(0), FInFlight.Params[c]->Element(InFlightRows().size()));
    FBuilding.Bytes = 0;
}

bool TBatchOperateExecutor::SendShifted(TUniConnection& connection) {
    const size_t rows = InFlightRows().size();
    const int64_t affected = FInFlight.Query->ExecuteArray(rows);
    return !FChecked || (affected == static_cast<int64_t>(rows) && ReadWarningCount(connection) == 0);
}

void TBatchOperateExecutor::RetryShifted(const std::string&) {
    // One execution per row, each in its own transaction: a repeated key is a skipped row, a row
    // the server refused or altered a failed one.
    TUniConnection& connection = Connection();
    TUniQuery& query = *FInFlight.Query;
    const std::vector<int64_t>& rows = InFlightRows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const int64_t row = rows[r];
        // Row r trades places with element 0, the one a single execution sends (rows before it
        // are done).
        if (r > 0) {
            for (TDacParam* param : FInFlight.Params) std::swap(param->Element(0), param->Element(r));
        }
        if (FChecked)
            OpenBatchTransaction();
        int64_t affected = 0;
        try {
            affected = query.ExecuteArray(1);
        } catch (const EDatabaseError& e) {
            if (FChecked) {
                AbortOnFatal(e, query.Sql(), false);
                RollbackBatch();
            }
            if (IsDuplicateKeyError(e)) {
                Settle(row, TRowResult::rrSkipped, kDuplicateReason);
            } else {
                Settle(row, TRowResult::rrFailed, query.Sql() + "\r\n" + e.what());
            }
            continue;
        }
        if (!FChecked) {
            Settle(row, TRowResult::rrWritten);
            continue;
        }
        const int64_t warnings = ReadWarningCount(connection);
        if (affected == 1 && warnings == 0) {
            CommitRow(row, TRowResult::rrWritten, {});
        } else {
            RollbackBatch();
            Settle(row, TRowResult::rrFailed, query.Sql() + "\r\n" + WarningText(warnings));
        }
    }
}

}  // namespace verrandel
