#include <algorithm>

#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {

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
    for (TBatch* batch : {&FBuilding, &FInFlight}) {
        *batch = TBatch{};
        batch->Statement = FHead;
        batch->RowEnds.reserve(kBatchSize);
    }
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
    // A batch ends before its statement would outgrow the batch's bytes or the session's packet
    // limit; a row larger than the batch's bytes goes alone.
    const auto grown = static_cast<int64_t>(FBuilding.Statement.size() + 1 + FRowText.size());
    if (BatchRows() > 0 && (grown > FStatementBytes || !Fits(grown)))
        SendBatchBefore(row);
    // Rows go straight into the pending statement; RowEnds keeps where each one ends.
    if (BatchRows() > 0)
        FBuilding.Statement += ',';
    FBuilding.Statement += FRowText;
    FBuilding.RowEnds.push_back(FBuilding.Statement.size());
    AddToBatch(row);
    if (BatchRows() >= static_cast<size_t>(kBatchSize))
        SendBatch(false);
}

void TValuesArrayExecutor::AfterWork() {
    SendBatch(true);
}

void TValuesArrayExecutor::Flush() {
    SendBatch(true);
}

void TValuesArrayExecutor::ShiftBatch() {
    // The two batches trade places, so their buffers are kept from batch to batch.
    std::swap(FBuilding, FInFlight);
    ClearBuilding();
}

bool TValuesArrayExecutor::SendShifted(TUniConnection& connection) {
    const int64_t affected = connection.ExecSQL(FInFlight.Statement);
    // A batch that lost no row and raised no warning is written; a skipped duplicate (which
    // raises one warning) or an altered row sends the batch row by row, so that each row gets
    // its own outcome.
    return !FChecked ||
           (affected == static_cast<int64_t>(InFlightRows().size()) && ReadWarningCount(connection) == 0);
}

void TValuesArrayExecutor::ClearBuilding() {
    FBuilding.Statement.assign(FHead);
    FBuilding.RowEnds.clear();
}

void TValuesArrayExecutor::RetryShifted(const std::string&) {
    const TBatch& batch = FInFlight;
    const std::vector<int64_t>& rows = InFlightRows();
    TUniConnection& connection = Connection();
    // Each row follows the "\r\n" after the head or after the previous row's ",".
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t begin = (r == 0 ? FHead.size() : batch.RowEnds[r - 1] + 1) + 2;
        std::string sql = FHead;
        sql += std::string_view(batch.Statement).substr(begin, batch.RowEnds[r] - begin);
        if (FChecked) {
            RunCheckedRow(rows[r], sql);
            continue;
        }
        try {
            connection.ExecSQL(sql);
            Settle(rows[r], TRowResult::rrWritten);
        } catch (const EDatabaseError& e) {
            Settle(rows[r], TRowResult::rrFailed, sql + "\r\n" + e.what());
        }
    }
}

}  // namespace verrandel
