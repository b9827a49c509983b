#include <algorithm>

#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {

TValuesArrayExecutor::~TValuesArrayExecutor() {
    // A batch still in flight finishes before the connection may be used again; its rows are
    // then without an outcome, which the engine reports as failed.
    if (FSending.valid()) {
        FSending.wait();
    }
}

void TValuesArrayExecutor::BeforeWork() {
    FBatchSize = kBatchSize;
    FSqlCreator->Prepare();
    FHead = FSqlCreator->InsertValuesHead();
    FChecked = IsMysql();
    ReadSessionLimits();
    FStatementBytes = FPacketLimit > 0 ? std::min<int64_t>(FPacketLimit, kBatchBytes) : kBatchBytes;
    // Rows that repeat a unique key are skipped by the server instead of failing the batch;
    // the affected rows and warnings tell them apart from rows it altered.
    if (FChecked)
        FHead.replace(0, 11, "insert ignore into");
    FRowTemplate = FSqlCreator->ValuesRowTemplate();
    FCurrent.assign(FSqlCreator->ColumnCount(), TColumnLiteral{"null", false});
    FBuilding = TBatch{};
    FBuilding.Statement = FHead;
    FBuilding.RowEnds.reserve(kBatchSize);
    FBuilding.Rows.reserve(kBatchSize);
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
        TDBWriteExecutor::Settle(row, TRowResult::rrFailed, PacketMessage(alone));
        return;
    }
    // A batch ends before its statement would outgrow the batch's bytes or the session's packet
    // limit; a row larger than the batch's bytes goes alone.
    const auto grown = static_cast<int64_t>(FBuilding.Statement.size() + 1 + FRowText.size());
    if (!FBuilding.Rows.empty() && (grown > FStatementBytes || !Fits(grown))) {
        try {
            Send(false);
        } catch (const ETransactionLost& e) {
            TDBWriteExecutor::Settle(row, TRowResult::rrFailed, e.what());
            throw;
        }
    }
    // Rows go straight into the pending statement; RowEnds keeps where each one ends.
    if (!FBuilding.Rows.empty())
        FBuilding.Statement += ',';
    FBuilding.Statement += FRowText;
    FBuilding.RowEnds.push_back(FBuilding.Statement.size());
    FBuilding.Rows.push_back(row);
    if (FBuilding.Rows.size() >= static_cast<size_t>(kBatchSize))
        Send(false);
}

void TValuesArrayExecutor::AfterWork() {
    Send(true);
}

void TValuesArrayExecutor::Flush() {
    Send(true);
}

void TValuesArrayExecutor::FailBuilding(const std::string& reason) {
    for (int64_t row : FBuilding.Rows) TDBWriteExecutor::Settle(row, TRowResult::rrFailed, reason);
    FBuilding.Rows.clear();
    FBuilding.RowEnds.clear();
    FBuilding.Statement = FHead;
}

void TValuesArrayExecutor::Send(bool last) {
    try {
        Collect();
    } catch (const ETransactionLost& e) {
        FailBuilding(e.what());
        throw;
    }
    if (FBuilding.Rows.empty()) {
        if (last && FChecked && Connection().InTransaction())
            CommitBatch(true);
        return;
    }
    // The batch leaves the builder first, so an error below never sends its rows twice.
    FInFlight = std::move(FBuilding);
    FBuilding = TBatch{};
    FBuilding.Statement.reserve(FInFlight.Statement.capacity());
    FBuilding.Statement = FHead;
    FBuilding.RowEnds.reserve(kBatchSize);
    FBuilding.Rows.reserve(kBatchSize);
    for (int64_t row : FInFlight.Rows) Hold(row);
    if (!FChecked) {
        TSent sent;
        try {
            Connection().ExecSQL(FInFlight.Statement);
            sent.Committed = true;
        } catch (const EDatabaseError&) {
            sent.Error = std::current_exception();
        }
        SettleBatch(FInFlight, sent);
        FInFlight = TBatch{};
        return;
    }
    FSending = std::async(std::launch::async, &TValuesArrayExecutor::SendChecked, std::ref(Connection()),
                          std::cref(FInFlight.Statement), FInFlight.Rows.size(), last);
    if (last)
        Collect();
}

TValuesArrayExecutor::TSent TValuesArrayExecutor::SendChecked(TUniConnection& connection,
                                                               const std::string& statement, size_t rows,
                                                               bool last) {
    TSent sent;
    try {
        if (!connection.InTransaction())
            connection.StartTransaction();
        sent.Affected = connection.ExecSQL(statement);
        sent.Warnings = ReadWarningCount(connection);
    } catch (...) {
        sent.Error = std::current_exception();
        return sent;
    }
    // A batch that lost no row and raised no warning is written; a skipped duplicate (which
    // raises one warning) or an altered row sends the batch row by row, so that each row gets
    // its own outcome.
    if (sent.Affected != static_cast<int64_t>(rows) || sent.Warnings != 0)
        return sent;
    try {
        if (last) {
            connection.Commit();
        } else {
            connection.ExecSQL("COMMIT AND CHAIN");
        }
        sent.Committed = true;
    } catch (...) {
        sent.Error = std::current_exception();
        sent.DuringCommit = true;
    }
    return sent;
}

void TValuesArrayExecutor::Collect() {
    if (!FSending.valid())
        return;
    const TSent sent = FSending.get();
    TBatch batch = std::move(FInFlight);
    FInFlight = TBatch{};
    SettleBatch(batch, sent);
}

void TValuesArrayExecutor::SettleBatch(TBatch& batch, const TSent& sent) {
    if (sent.Committed) {
        ConfirmHeld();
        return;
    }
    if (sent.Error && FChecked) {
        try {
            std::rethrow_exception(sent.Error);
        } catch (const EDatabaseError& e) {
            if (sent.DuringCommit) {
                AbortOnFatal(e, "COMMIT", true);
                // A commit the server refused leaves nothing of the batch.
                Abort(std::string("COMMIT\r\n") + e.what() + "\r\nThe rows of this batch are not committed.");
            }
            AbortOnFatal(e, "", false);
        } catch (const std::exception& e) {
            Abort(e.what());
        }
    }
    if (FChecked)
        RollbackBatch();
    RetryRowByRow(batch);
}

void TValuesArrayExecutor::RetryRowByRow(const TBatch& batch) {
    TUniConnection& connection = Connection();
    // Each row follows the "\r\n" after the head or after the previous row's ",".
    for (size_t r = 0; r < batch.Rows.size(); ++r) {
        const size_t begin = (r == 0 ? FHead.size() : batch.RowEnds[r - 1] + 1) + 2;
        std::string sql = FHead;
        sql += std::string_view(batch.Statement).substr(begin, batch.RowEnds[r] - begin);
        if (FChecked) {
            RunCheckedRow(batch.Rows[r], sql);
            continue;
        }
        try {
            connection.ExecSQL(sql);
            TDBWriteExecutor::Settle(batch.Rows[r], TRowResult::rrWritten);
        } catch (const EDatabaseError& e) {
            TDBWriteExecutor::Settle(batch.Rows[r], TRowResult::rrFailed, sql + "\r\n" + e.what());
        }
    }
}

}  // namespace verrandel
