#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {
namespace {

// The value list of a rendered row " (v1,v2) ": what follows its "(" without the last ")".
std::string ValueList(std::string_view row) {
    std::string text = Trim(row);
    const size_t open = text.find('(');
    if (open != std::string::npos)
        text.erase(0, open + 1);
    if (!text.empty() && text.back() == ')')
        text.pop_back();
    return text;
}

}  // namespace

void TValuesArrayExecutor::BeforeWork() {
    FBatchSize = kBatchSize;
    FSqlCreator->Prepare();
    FHead = FSqlCreator->InsertValuesHead();
    FChecked = IsMysql();
    // Rows that repeat a unique key are skipped by the server instead of failing the batch;
    // the affected rows and warnings tell them apart from rows it altered.
    if (FChecked)
        FHead.replace(0, 11, "insert ignore into");
    FRowTemplate = FSqlCreator->ValuesRowTemplate();
    FCurrent.assign(FSqlCreator->ColumnCount(), TColumnLiteral{"null", false});
    FRowEnds.clear();
    FRowEnds.reserve(kBatchSize);
    FStatement = FHead;
}

void TValuesArrayExecutor::SetValue(int, size_t column, std::string_view value) {
    FSqlCreator->ReplaceParamByValue(FCurrent, column, value);
}

void TValuesArrayExecutor::SetNull(int, size_t column) {
    TSqlCreator::NullLiteralTo(FCurrent.at(column));
}

void TValuesArrayExecutor::Write(int) {
    // Rows go straight into the pending statement; FRowEnds keeps where each one ends.
    if (!FRowEnds.empty())
        FStatement += ',';
    FStatement += "\r\n";
    FRowTemplate.RenderTo(FCurrent, FStatement);
    FRowEnds.push_back(FStatement.size());
    for (TColumnLiteral& literal : FCurrent) {
        literal.Text.assign("null", 4);
        literal.WholeExpression = false;
    }
    if (FRowEnds.size() >= static_cast<size_t>(kBatchSize))
        Flush(false);
}

void TValuesArrayExecutor::AfterWork() {
    if (!FRowEnds.empty()) {
        Flush(true);
    } else if (FChecked && Connection().InTransaction()) {
        CommitBatch(true);
    }
}

void TValuesArrayExecutor::Flush(bool last) {
    // The batch leaves the members first, so an error below never sends its rows twice.
    const std::string statement = std::move(FStatement);
    const std::vector<size_t> rowEnds = std::move(FRowEnds);
    FStatement = FHead;
    FRowEnds.clear();
    const size_t rows = rowEnds.size();
    TUniConnection& connection = Connection();
    if (!FChecked) {
        try {
            connection.ExecSQL(statement);
            return;
        } catch (const EDatabaseError&) {
        }
    } else {
        try {
            if (!connection.InTransaction())
                OpenBatchTransaction();
            const int64_t affected = connection.ExecSQL(statement);
            const int64_t warnings = ReadWarningCount(connection);
            const int64_t missing = static_cast<int64_t>(rows) - affected;
            // Each skipped duplicate raises one warning; any other warning means a row was
            // altered: the batch is rolled back and retried row by row.
            if (warnings == missing) {
                CommitBatch(last);
                CountDuplicates(missing);
                return;
            }
        } catch (const EDatabaseError&) {
        }
        RollbackBatch();
    }
    // Row by row from the kept rows: the rows that land on their own are written, each
    // failed row is counted and reported. Each row follows the "\r\n" after the head or
    // after the previous row's ",".
    FBadData.clear();
    std::string messages;
    size_t failed = 0;
    int64_t duplicates = 0;
    for (size_t r = 0; r < rows; ++r) {
        const size_t begin = (r == 0 ? FHead.size() : rowEnds[r - 1] + 1) + 2;
        const std::string_view row = std::string_view(statement).substr(begin, rowEnds[r] - begin);
        std::string sql = FHead;
        sql += row;
        std::string message;
        if (FChecked) {
            const TRowOutcome outcome = RunCheckedRow(sql, message);
            if (outcome == TRowOutcome::Duplicate)
                ++duplicates;
            if (outcome != TRowOutcome::Failed)
                continue;
        } else {
            try {
                connection.ExecSQL(sql);
                continue;
            } catch (const EDatabaseError& e) {
                message = e.what();
            }
        }
        ++failed;
        FBadData += "\r\n" + ValueList(row);
        messages += sql + "\r\n" + message + "\r\n";
    }
    CountDuplicates(duplicates);
    if (failed > 0)
        throw EWriteRowsFailed(messages, failed);
}

}  // namespace verrandel
