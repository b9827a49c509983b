#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {
namespace {

// The value list of a rendered row " (v1,v2) ": what follows its "(" without the last ")".
std::string ValueList(const std::string& row) {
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
    FRows.clear();
    FRows.reserve(kBatchSize);
}

void TValuesArrayExecutor::SetValue(int, size_t column, std::string_view value) {
    FSqlCreator->ReplaceParamByValue(FCurrent, column, value);
}

void TValuesArrayExecutor::Write(int) {
    std::string row;
    FRowTemplate.RenderTo(FCurrent, row);
    FRows.push_back(std::move(row));
    for (TColumnLiteral& literal : FCurrent) literal = {"null", false};
    if (FRows.size() >= static_cast<size_t>(kBatchSize))
        Flush();
}

void TValuesArrayExecutor::AfterWork() {
    if (!FRows.empty())
        Flush();
}

void TValuesArrayExecutor::Flush() {
    const std::vector<std::string> rows = std::move(FRows);
    FRows.clear();
    FStatement = FHead;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            FStatement += ',';
        FStatement += "\r\n";
        FStatement += rows[i];
    }
    TUniConnection& connection = Connection();
    if (!FChecked) {
        try {
            connection.ExecSQL(FStatement);
            return;
        } catch (const EDatabaseError&) {
        }
    } else {
        connection.StartTransaction();
        try {
            const int64_t affected = connection.ExecSQL(FStatement);
            const int64_t warnings = ReadWarningCount(connection);
            const int64_t missing = static_cast<int64_t>(rows.size()) - affected;
            // Each skipped duplicate raises one warning; any other warning means a row was
            // altered, and the batch is retried row by row.
            if (warnings == missing) {
                connection.Commit();
                CountDuplicates(missing);
                return;
            }
            connection.Rollback();
        } catch (const EDatabaseError&) {
            try {
                connection.Rollback();
            } catch (const EDatabaseError&) {
                // the batch is retried row by row below
            }
        }
    }
    // Row by row from the kept rows: the rows that land on their own are written, each
    // failed row is counted and reported.
    FBadData.clear();
    std::string messages;
    size_t failed = 0;
    int64_t duplicates = 0;
    for (const std::string& row : rows) {
        const std::string sql = FHead + row;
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
