/*
 * Writes each row as one execution of a single parameterized statement. BeforeWork builds and,
 * unless LOB fields are present, prepares that statement, collects one parameter per column in
 * column order and may open a transaction. SetValue and SetNull then fill the parameters for the
 * current row, and Write executes it and either settles the result at once or holds it until the
 * next commit. With a transaction, CommitIfDue commits every FBatchSize rows and opens the next
 * transaction; Flush and AfterWork commit whatever is still held. FRowBytes adds up the value
 * sizes given to SetValue, and Write resets it, so each size check covers only that row.
 */
#include <charconv>

#include "app/ULog.h"
#include "platform/UStrUtils.h"
#include "writing/USqlCreator.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {
namespace {

// Rows whose date values are logged when their write fails.
constexpr int kDatesLogRows = 20;

}  // namespace

void TOneByOneExecutor::SetDataSet(TUniQuery* query) {
    TDBWriteExecutor::SetDataSet(query);
    // The helper is rebuilt from the connection's provider name; without a connection FHelper
    // stays empty.
    FHelper.reset();
    if (query != nullptr && query->Connection() != nullptr)
        FHelper = CreateByDBType<TDBHelper>(NormalizeDBType(query->Connection()->ProviderName), "DBHelper",
                                            "TDBHelper");
}

void TOneByOneExecutor::BeforeWork() {
    TUniConnection& connection = Connection();
    // A missing helper is created from the current query before its batch size and transaction
    // setting are read below.
    if (!FHelper)
        SetDataSet(FQuery);
    FDatesLog.clear();
    FProvider = LowerCase(connection.ProviderName);
    FBatchSize = FHelper->GetBatchSize();
    FRowBytes = 0;
    ReadSessionLimits();
    FInsert = FSqlCreator->StatementKindOfLoadType() == TStatementKind::skInsert;
    FUpdate = FSqlCreator->StatementKindOfLoadType() == TStatementKind::skUpdate;
    const auto option = connection.SpecificOptions.find("UseUnicode");
    FUseUnicode = option != connection.SpecificOptions.end() && StrToBoolDef(option->second, false);
    FTransaction = FHelper->UseTransaction();
    // A transaction already open on the connection is rolled back, so the first batch begins in
    // one this executor opened.
    if (FTransaction && connection.InTransaction())
        connection.Rollback();
    if (FQuery->Prepared())
        FQuery->Unprepare();
    const std::string sql = FSqlCreator->BuildStatement();
    FQuery->SetSql(sql);
    try {
        // A statement with LOB fields stays unprepared; AfterWork unprepares only in the other
        // case, matching this.
        if (!FSqlCreator->HasLobFields())
            FQuery->Prepare();
        if (FTransaction)
            connection.StartTransaction();
        FParams.clear();
        FFieldTypes.clear();
        // FParams and FFieldTypes are indexed by column position, the same index that SetValue and
        // SetNull receive.
        for (size_t i = 0; i < FSqlCreator->ColumnCount(); ++i) {
            FParams.push_back(&FQuery->ParamByName(FSqlCreator->GetParamName(i)));
            FFieldTypes.push_back(FSqlCreator->GetFieldType(i));
        }
    } catch (const std::exception& e) {
        throw EDatabaseError(sql + "\r\n" + e.what());
    }
}

void TOneByOneExecutor::SetNumber(TDacParam& param, size_t column, std::string_view value) {
    std::string v = Trim(value);
    if (IsNullMarker(v)) {
        param.SetNull(FFieldTypes[column]);
        return;
    }
    if (v.find('(') != std::string::npos)
        v = InsideParentheses(v);
    // Exact numbers travel as validated decimal text, never through a double.
    const std::string number = FSqlCreator->ExactNumber(column, v, "DB");
    // "42" parses completely and is bound as an integer. "1.5" stops parsing at the dot and
    // "12345678901234567890" overflows int64, so both are bound as text.
    int64_t integer = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), integer);
    if (parsed.ec == std::errc() && parsed.ptr == number.data() + number.size()) {
        param.SetInteger(integer);
    } else {
        param.SetText(number, TFieldType::ftString);
    }
}

void TOneByOneExecutor::SetValue(int row, size_t column, std::string_view value) {
    TDacParam& param = *FParams.at(column);
    const TFieldType type = FFieldTypes[column];
    // The raw text length is counted before any conversion, and Write adds the statement's length
    // to it.
    FRowBytes += static_cast<int64_t>(value.size());
    try {
        param.Clear();
        if (FSqlCreator->IsNullToken(column, value)) {
            param.SetNull(type);
        } else if (IsMemoFieldType(type) && value.empty() && FProvider == "sql server") {
            param.SetText("", type);
        } else if (IsLobFieldType(type)) {
            if (IsMemoFieldType(type)) {
                param.SetText(value,
                              FUseUnicode && type == TFieldType::ftOraClob ? TFieldType::ftWideMemo : type);
            } else if (type == TFieldType::ftVarBytes) {
                param.SetText(value, TFieldType::ftString);
            } else {
                param.SetBytes(value, type);
            }
        } else if (type == TFieldType::ftBoolean) {
            // A whole number is kept: MySQL's boolean is a TINYINT that holds any of them.
            long long whole = 0;
            // "2" is bound as the integer 2 and "yes" goes through StrToBoolDef, while an empty
            // value or "N/A" becomes null.
            if (TryStrToInt64(Trim(value), whole)) {
                param.SetInteger(whole);
            } else if (!value.empty() && !SameText(value, "N/A")) {
                param.SetBoolean(StrToBoolDef(value, false));
            } else {
                param.SetNull(type);
            }
        } else if (FSqlCreator->IsNumberColumn(column)) {
            SetNumber(param, column, value);
        } else if (FSqlCreator->IsDateColumn(column)) {
            const std::string v = Trim(value);
            // Kept for the error log of the first rows only (see Write).
            if (row <= kDatesLogRows)
                FDatesLog += FSqlCreator->GetColumnName(column) + "=>\"" + v + "\"    ";
            if (FSqlCreator->IsEmptyDateValue(column, v)) {
                param.SetNull(type);
            } else {
                param.SetText(FSqlCreator->ConvertDate(column, v), TFieldType::ftString);
            }
        } else {
            std::string_view v = value;
            // For the "sql server" provider, plain text longer than 4000 characters is cut to its
            // first 4000.
            if (FProvider == "sql server" && v.size() > 4000)
                v = v.substr(0, 4000);
            param.SetText(v, FUseUnicode ? TFieldType::ftWideString : TFieldType::ftString);
        }
    } catch (const std::exception& e) {
        throw EVerrandelError("TOneByOneExecutor.SetValue " + FSqlCreator->GetColumnName(column) + "\r\n" +
                              e.what());
    }
}

void TOneByOneExecutor::SetNull(int, size_t column) {
    TDacParam& param = *FParams.at(column);
    param.Clear();
    param.SetNull(FFieldTypes[column]);
}

void TOneByOneExecutor::Write(int row) {
    TUniConnection& connection = Connection();
    // For example, 100 bytes of values and a 60-character statement are checked as 160 bytes.
    const int64_t bytes = FRowBytes + static_cast<int64_t>(FQuery->Sql().size());
    FRowBytes = 0;
    // FRowBytes is already reset, so the next row starts its count from zero even when this row is
    // refused unexecuted.
    if (!Fits(bytes)) {
        // Sent anyway it would make the server close the session.
        FDatesLog.clear();
        Settle(row, TRowResult::rrFailed, PacketMessage(bytes));
        return;
    }
    int64_t affected = 0;
    try {
        affected = FQuery->Execute();
    } catch (const EDatabaseError& e) {
        if (row <= kDatesLogRows && !FDatesLog.empty())
            TLog::Global().Error("In TUniDBWriter.Write, All Date: " + FDatesLog);
        FDatesLog.clear();
        const std::string message = FQuery->Sql() + "\r\n" + e.what();
        if (FTransaction) {
            // The server undid only this statement: a repeated key is a skipped row.
            if (FInsert && IsDuplicateKeyError(e) && connection.InTransaction()) {
                Hold(row, TRowResult::rrSkipped, kDuplicateReason);
                CommitIfDue(row);
                return;
            }
            Settle(row, TRowResult::rrFailed, message);
            AbortOnFatal(e, "", false);
            // A deadlock or another error that ended the transaction took the rows written
            // since the last commit with it.
            if (!connection.InTransaction())
                Abort(message +
                      "\r\nThe transaction was rolled back; the rows written since the last commit "
                      "are not in the target.");
            CommitIfDue(row);
            return;
        }
        // Without a transaction each row stands alone, so a duplicate key on an insert is settled
        // at once as skipped.
        if (FInsert && IsDuplicateKeyError(e)) {
            Settle(row, TRowResult::rrSkipped, kDuplicateReason);
            return;
        }
        Settle(row, TRowResult::rrFailed, message);
        AbortOnFatal(e, "", false);
        return;
    }
    FDatesLog.clear();
    // An update that changed no row found no match for its key.
    const TRowResult result = FUpdate && affected == 0 ? TRowResult::rrUnmatched : TRowResult::rrWritten;
    if (FTransaction) {
        Hold(row, result, result == TRowResult::rrUnmatched ? kUnmatchedReason : "");
        CommitIfDue(row);
    } else {
        Settle(row, result, result == TRowResult::rrUnmatched ? kUnmatchedReason : "");
    }
}

void TOneByOneExecutor::CommitIfDue(int row) {
    // With FBatchSize 500, row 499 commits the first 500 rows and row 999 the next 500.
    if ((row + 1) % FBatchSize != 0)
        return;
    CommitBatch(true);
    // A new transaction is opened at once so that the following rows are held again.
    OpenBatchTransaction();
}

void TOneByOneExecutor::Flush() {
    // A lost connection has no transaction left to commit.
    if (FTransaction && Connection().Connected()) {
        CommitBatch(true);
        OpenBatchTransaction();
    }
}

void TOneByOneExecutor::AfterWork() {
    // Unlike Flush, no new transaction is opened, since no rows follow.
    if (FTransaction && Connection().Connected())
        CommitBatch(true);
    if (!FSqlCreator->HasLobFields())
        FQuery->Unprepare();
    FDatesLog.clear();
}

}  // namespace verrandel
