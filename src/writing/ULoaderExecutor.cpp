#include "formats/UDateTime.h"
#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {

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
    FCurrent.assign(FSqlCreator->ColumnCount(), std::nullopt);
    FStarted = false;
}

std::string TLoaderExecutor::DateText(size_t column, std::string_view value) {
    const TDateTimeValue dt = FSqlCreator->ParseDateTime(column, value);
    std::string text = FormatDateTime("yyyy-mm-dd hh:nn:ss", dt);
    // The parsed value keeps milliseconds; a format with a fraction keeps every digit given.
    const std::string& format = FSqlCreator->DateFormat(column);
    if (ContainsText(format, "%f") || ContainsText(format, "ff")) {
        const size_t dot = value.rfind('.');
        std::string digits;
        for (size_t i = dot == std::string_view::npos ? value.size() : dot + 1;
             i < value.size() && digits.size() < 6 && value[i] >= '0' && value[i] <= '9'; ++i)
            digits += value[i];
        if (!digits.empty())
            text += "." + digits;
    } else if (dt.Millisecond != 0) {
        text += FormatDateTime(".zzz", dt);
    }
    return text;
}

void TLoaderExecutor::SetValue(int, size_t column, std::string_view value) {
    FStarted = true;
    std::optional<std::string>& field = FCurrent.at(column);
    try {
        const TFieldType type = FSqlCreator->GetFieldType(column);
        if (IsNullText(value) || FSqlCreator->IsNullValue(column, value)) {
            field.reset();
        } else if (type == TFieldType::ftBoolean) {
            field = StrToBoolDef(value, false) ? "1" : "0";
        } else if (FSqlCreator->IsNumberColumn(column)) {
            const std::string v = Trim(value);
            if (IsNullMarker(v)) {
                field.reset();
            } else {
                field = FSqlCreator->ExactNumber(column, v, "DB");
            }
        } else if (FSqlCreator->IsDateColumn(column)) {
            const std::string v = Trim(value);
            if (TSqlCreator::IsEmptyDate(v)) {
                field.reset();
            } else {
                field = DateText(column, v);
            }
        } else {
            field = std::string(value);
        }
    } catch (const std::exception& e) {
        field.reset();
        throw EVerrandelError("TLoaderExecutor.SetValue " + FSqlCreator->GetColumnName(column) + "\r\n" +
                              e.what());
    }
}

void TLoaderExecutor::Write(int) {
    FRows.push_back(std::move(FCurrent));
    FCurrent.assign(FSqlCreator->ColumnCount(), std::nullopt);
    FStarted = false;
    if (FRows.size() >= static_cast<size_t>(kBatchSize))
        Load();
}

void TLoaderExecutor::AfterWork() {
    if (!FRows.empty())
        Load();
    FLoader.Columns.clear();
}

std::string TLoaderExecutor::RowInsert(const TRow& row) const {
    std::string sql = FInsertHead;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            sql += ',';
        sql += row[i] ? "'" + FSqlCreator->Helper().EscapeString(*row[i]) + "'" : std::string("null");
    }
    return sql + ")";
}

void TLoaderExecutor::Load() {
    const std::vector<TRow> rows = std::move(FRows);
    FRows.clear();
    TUniConnection& connection = Connection();
    const bool checked = IsMysql();
    size_t next = 0;
    const IDacSession::TRowSource source = [&](std::vector<const std::string*>& values) {
        if (next >= rows.size())
            return false;
        const TRow& row = rows[next++];
        values.resize(row.size());
        for (size_t i = 0; i < row.size(); ++i) values[i] = row[i] ? &*row[i] : nullptr;
        return true;
    };
    if (checked)
        connection.StartTransaction();
    std::string loadError;
    try {
        connection.Session().BulkLoad(FLoader.TableName, FLoader.Columns, source);
        if (checked)
            connection.Commit();
        return;
    } catch (const EDatabaseError& e) {
        loadError = e.what();
    }
    if (checked) {
        // The load reports its first warning as an error. The rows are loaded again one by one,
        // so duplicates are told apart from rows the server altered.
        try {
            connection.Rollback();
        } catch (const EDatabaseError&) {
            // reported row by row below
        }
    }
    FBadData.clear();
    std::string messages;
    size_t failed = 0;
    int64_t duplicates = 0;
    for (const TRow& row : rows) {
        std::string message = loadError;
        if (checked) {
            const std::string sql = RowInsert(row);
            const TRowOutcome outcome = RunCheckedRow(sql, message);
            if (outcome == TRowOutcome::Duplicate)
                ++duplicates;
            if (outcome != TRowOutcome::Failed)
                continue;
        }
        ++failed;
        FBadData += "\r\n";
        for (size_t i = 0; i < row.size(); ++i)
            FBadData += (i ? "," : "") + (row[i] ? *row[i] : std::string());
        messages += "TLoaderExecutor " + FLoader.TableName + "\r\n" + message + "\r\n";
    }
    CountDuplicates(duplicates);
    if (failed > 0)
        throw EWriteRowsFailed(messages, failed);
}

}  // namespace verrandel
