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
}

void TBatchOperateExecutor::SetValue(int, size_t column, std::string_view value) {
    TDacValue& element = FParams.at(column)->Element(FPending);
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

void TBatchOperateExecutor::Write(int) {
    if (++FPending >= static_cast<size_t>(kBatchSize))
        Execute(FPending, false);
}

void TBatchOperateExecutor::AfterWork() {
    if (FPending > 0) {
        Execute(FPending, true);
    } else if (IsMysql() && Connection().InTransaction()) {
        CommitBatch(true);
    }
}

std::string TBatchOperateExecutor::RowText(size_t row) const {
    std::string text;
    for (size_t c = 0; c < FParams.size(); ++c) {
        const TDacValue& v = FParams[c]->Element(row);
        if (c > 0)
            text += ',';
        switch (v.Kind) {
            case TDacValue::TKind::Null:
                break;
            case TDacValue::TKind::Integer:
                text += std::to_string(v.Integer);
                break;
            case TDacValue::TKind::Boolean:
                text += v.Boolean ? "1" : "0";
                break;
            default:
                text += v.Text;
                break;
        }
    }
    return text;
}

void TBatchOperateExecutor::Execute(size_t rows, bool last) {
    FPending = 0;
    TUniConnection& connection = Connection();
    const bool checked = IsMysql();
    try {
        if (checked && !connection.InTransaction())
            OpenBatchTransaction();
        const int64_t affected = FQuery->ExecuteArray(rows);
        if (!checked)
            return;
        if (affected == static_cast<int64_t>(rows) && ReadWarningCount(connection) == 0) {
            CommitBatch(last);
            return;
        }
    } catch (const EDatabaseError&) {
    }
    if (checked)
        RollbackBatch();
    // One execution per kept row: those that land are written, each failed one is reported.
    std::vector<std::vector<TDacValue>> saved(FParams.size());
    for (size_t c = 0; c < FParams.size(); ++c) {
        for (size_t r = 0; r < rows; ++r) saved[c].push_back(FParams[c]->Element(r));
    }
    FBadData.clear();
    std::string messages;
    size_t failed = 0;
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < FParams.size(); ++c) FParams[c]->Element(0) = saved[c][r];
        std::string message;
        try {
            if (checked)
                connection.StartTransaction();
            const int64_t affected = FQuery->ExecuteArray(1);
            if (checked) {
                const int64_t warnings = ReadWarningCount(connection);
                if (affected == 1 && warnings == 0) {
                    connection.Commit();
                    continue;
                }
                connection.Rollback();
                message = WarningText(warnings);
            } else {
                continue;
            }
        } catch (const EDatabaseError& e) {
            message = e.what();
            if (checked) {
                try {
                    connection.Rollback();
                } catch (const EDatabaseError&) {
                }
            }
        }
        ++failed;
        for (size_t c = 0; c < FParams.size(); ++c) FParams[c]->Element(0) = saved[c][r];
        FBadData += "\r\n" + RowText(0);
        messages += FQuery->Sql() + "\r\n" + message + "\r\n";
    }
    if (failed > 0)
        throw EWriteRowsFailed(messages, failed);
}

}  // namespace verrandel
