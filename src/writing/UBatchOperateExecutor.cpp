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
    FQuery->SetSql(FSqlCreator->BuildTemplate(TStatementKind::skInsert).Render(params));
    FParams.clear();
    FFieldTypes.clear();
    for (size_t i = 0; i < FSqlCreator->ColumnCount(); ++i) {
        TDacParam& p = FQuery->ParamByName(FSqlCreator->GetParamName(i));
        const TFieldType type = FSqlCreator->GetFieldType(i);
        p.DataType =
            FSqlCreator->IsNumberColumn(i) || FSqlCreator->IsDateColumn(i) ? TFieldType::ftString : type;
        p.SetArraySize(kBatchSize);
        FParams.push_back(&p);
        FFieldTypes.push_back(type);
    }
    FPending = 0;
    FPendingBytes = 0;
    FRowBytes = 0;
    FRowIds.clear();
    ReadSessionLimits();
}

void TBatchOperateExecutor::SetValue(int, size_t column, std::string_view value) {
    TDacValue& element = FParams.at(column)->Element(FPending);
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
        if (type == TFieldType::ftBoolean && TryStrToInt64(Trim(value), whole)) {
            // A whole number is kept: MySQL's boolean is a TINYINT that holds any of them.
            element.Integer = whole;
            element.Kind = TDacValue::TKind::Integer;
        } else if (type == TFieldType::ftBoolean) {
            element.Boolean = StrToBoolDef(value, false);
            element.Kind = TDacValue::TKind::Boolean;
        } else if (FSqlCreator->IsNumberColumn(column)) {
            const std::string v = Trim(value);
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
            const std::string v = Trim(value);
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
    FParams.at(column)->Element(FPending).Kind = TDacValue::TKind::Null;
}

void TBatchOperateExecutor::Write(int row) {
    // Each value travels with a few bytes of its own; the statement text goes once.
    const int64_t bytes = FRowBytes + 9 * static_cast<int64_t>(FParams.size());
    FRowBytes = 0;
    const int64_t statement = static_cast<int64_t>(FQuery->Sql().size());
    if (!Fits(statement + bytes)) {
        Settle(row, TRowResult::rrFailed, PacketMessage(statement + bytes));
        return;
    }
    if (FPending > 0 && !Fits(statement + FPendingBytes + bytes)) {
        // The execution ends before the current row, which becomes the first of the next one.
        const size_t current = FPending;
        try {
            Execute(FPending, false);
        } catch (const ETransactionLost& e) {
            Settle(row, TRowResult::rrFailed, e.what());
            throw;
        }
        for (TDacParam* param : FParams) param->Element(0) = param->Element(current);
    }
    FRowIds.push_back(row);
    FPendingBytes += bytes;
    Hold(row);
    if (++FPending >= static_cast<size_t>(kBatchSize))
        Execute(FPending, false);
}

void TBatchOperateExecutor::AfterWork() {
    Flush();
}

void TBatchOperateExecutor::Flush() {
    if (FPending > 0) {
        Execute(FPending, true);
    } else if (IsMysql() && Connection().InTransaction()) {
        CommitBatch(true);
    }
}

void TBatchOperateExecutor::Execute(size_t rows, bool last) {
    const std::vector<int64_t> rowIds = std::move(FRowIds);
    FRowIds.clear();
    FPending = 0;
    FPendingBytes = 0;
    TUniConnection& connection = Connection();
    const bool checked = IsMysql();
    if (checked && !connection.InTransaction())
        OpenBatchTransaction();
    try {
        const int64_t affected = FQuery->ExecuteArray(rows);
        if (!checked) {
            ConfirmHeld();
            return;
        }
        if (affected == static_cast<int64_t>(rows) && ReadWarningCount(connection) == 0) {
            CommitBatch(last);
            return;
        }
    } catch (const EDatabaseError& e) {
        if (checked)
            AbortOnFatal(e, FQuery->Sql(), false);
    }
    if (checked)
        RollbackBatch();
    // One execution per kept row, each in its own transaction: a repeated key is a skipped row,
    // a row the server refused or altered a failed one.
    std::vector<std::vector<TDacValue>> saved(FParams.size());
    for (size_t c = 0; c < FParams.size(); ++c) {
        for (size_t r = 0; r < rows; ++r) saved[c].push_back(FParams[c]->Element(r));
    }
    for (size_t r = 0; r < rows; ++r) {
        const int64_t row = rowIds[r];
        for (size_t c = 0; c < FParams.size(); ++c) FParams[c]->Element(0) = saved[c][r];
        if (checked)
            OpenBatchTransaction();
        int64_t affected = 0;
        try {
            affected = FQuery->ExecuteArray(1);
        } catch (const EDatabaseError& e) {
            if (checked) {
                AbortOnFatal(e, FQuery->Sql(), false);
                RollbackBatch();
            }
            if (IsDuplicateKeyError(e)) {
                Settle(row, TRowResult::rrSkipped, kDuplicateReason);
            } else {
                Settle(row, TRowResult::rrFailed, FQuery->Sql() + "\r\n" + e.what());
            }
            continue;
        }
        if (!checked) {
            Settle(row, TRowResult::rrWritten);
            continue;
        }
        const int64_t warnings = ReadWarningCount(connection);
        if (affected == 1 && warnings == 0) {
            CommitRow(row, TRowResult::rrWritten, {});
        } else {
            RollbackBatch();
            Settle(row, TRowResult::rrFailed, FQuery->Sql() + "\r\n" + WarningText(warnings));
        }
    }
}

}  // namespace verrandel
