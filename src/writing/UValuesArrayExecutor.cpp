#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {

void TValuesArrayExecutor::BeforeWork() {
    FBatchSize = kBatchSize;
    FSqlCreator->Prepare();
    FHead = FSqlCreator->InsertValuesHead();
    FChecked = IsMysql();
    ReadSessionLimits();
    // Rows that repeat a unique key are skipped by the server instead of failing the batch;
    // the affected rows and warnings tell them apart from rows it altered.
    if (FChecked)
        FHead.replace(0, 11, "insert ignore into");
    FRowTemplate = FSqlCreator->ValuesRowTemplate();
    FCurrent.assign(FSqlCreator->ColumnCount(), TColumnLiteral{"null", false});
    FRowEnds.clear();
    FRowEnds.reserve(kBatchSize);
    FBatchRows.clear();
    FStatement = FHead;
}

void TValuesArrayExecutor::SetValue(int, size_t column, std::string_view value) {
    FSqlCreator->ReplaceParamByValue(FCurrent, column, value);
}

void TValuesArrayExecutor::SetNull(int, size_t column) {
    TSqlCreator::NullLiteralTo(FCurrent.at(column));
}

void TValuesArrayExecutor::Write(int row) {
    FRowText.clear();
    FRowText += "\r\n";
    FRowTemplate.RenderTo(FCurrent, FRowText);
    for (TColumnLiteral& literal : FCurrent) {
        literal.Text.assign("null", 4);
        literal.WholeExpression = false;
    }
    const int64_t alone = static_cast<int64_t>(FHead.size() + FRowText.size());
    if (!Fits(alone)) {
        Settle(row, TRowResult::rrFailed, PacketMessage(alone));
        return;
    }
    // A batch ends before the statement would outgrow the session's packet limit.
    if (!FRowEnds.empty() && !Fits(static_cast<int64_t>(FStatement.size() + 1 + FRowText.size()))) {
        try {
            Flush(false);
        } catch (const ETransactionLost& e) {
            Settle(row, TRowResult::rrFailed, e.what());
            throw;
        }
    }
    // Rows go straight into the pending statement; FRowEnds keeps where each one ends.
    if (!FRowEnds.empty())
        FStatement += ',';
    FStatement += FRowText;
    FRowEnds.push_back(FStatement.size());
    FBatchRows.push_back(row);
    Hold(row);
    if (FRowEnds.size() >= static_cast<size_t>(kBatchSize))
        Flush(false);
}

void TValuesArrayExecutor::AfterWork() {
    Flush(true);
}

void TValuesArrayExecutor::Flush() {
    Flush(true);
}

void TValuesArrayExecutor::Flush(bool last) {
    if (FRowEnds.empty()) {
        if (FChecked && Connection().InTransaction())
            CommitBatch(true);
        return;
    }
    // The batch leaves the members first, so an error below never sends its rows twice.
    const std::string statement = std::move(FStatement);
    const std::vector<size_t> rowEnds = std::move(FRowEnds);
    const std::vector<int64_t> batchRows = std::move(FBatchRows);
    FStatement = FHead;
    FRowEnds.clear();
    FBatchRows.clear();
    const size_t rows = rowEnds.size();
    TUniConnection& connection = Connection();
    if (!FChecked) {
        try {
            connection.ExecSQL(statement);
            ConfirmHeld();
            return;
        } catch (const EDatabaseError&) {
        }
    } else {
        if (!connection.InTransaction())
            OpenBatchTransaction();
        try {
            const int64_t affected = connection.ExecSQL(statement);
            const int64_t warnings = ReadWarningCount(connection);
            // A batch that lost no row and raised no warning is written; a skipped duplicate
            // (which raises one warning) or an altered row sends the batch row by row, so that
            // each row gets its own outcome.
            if (affected == static_cast<int64_t>(rows) && warnings == 0) {
                CommitBatch(last);
                return;
            }
        } catch (const EDatabaseError& e) {
            AbortOnFatal(e, "", false);
        }
        RollbackBatch();
    }
    // Row by row from the kept rows. Each row follows the "\r\n" after the head or after the
    // previous row's ",".
    for (size_t r = 0; r < rows; ++r) {
        const size_t begin = (r == 0 ? FHead.size() : rowEnds[r - 1] + 1) + 2;
        std::string sql = FHead;
        sql += std::string_view(statement).substr(begin, rowEnds[r] - begin);
        if (FChecked) {
            RunCheckedRow(batchRows[r], sql);
            continue;
        }
        try {
            connection.ExecSQL(sql);
            Settle(batchRows[r], TRowResult::rrWritten);
        } catch (const EDatabaseError& e) {
            Settle(batchRows[r], TRowResult::rrFailed, sql + "\r\n" + e.what());
        }
    }
}

}  // namespace verrandel
