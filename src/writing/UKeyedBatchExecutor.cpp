#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "app/ULog.h"
#include "platform/UStrUtils.h"
#include "reading/UTableStruct.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {
namespace {

// The stage's own column: the row's place in its batch.
constexpr const char* kSeqColumn = "verrandel_seq";
constexpr const char* kStageTable = "verrandel_stage";

// The server takes a row alias in INSERT ... ON DUPLICATE KEY UPDATE (MySQL 8.0.19 and later,
// where VALUES(column) there is deprecated and warns); MariaDB and older MySQL use VALUES().
bool TakesRowAlias(const std::string& version) {
    if (version.find("MariaDB") != std::string::npos)
        return false;
    int major = 0, minor = 0, patch = 0;
    if (std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &patch) < 2)
        return false;
    return major > 8 || (major == 8 && (minor > 0 || patch >= 19));
}

}  // namespace

TKeyedBatchExecutor::~TKeyedBatchExecutor() {
    AwaitBatch();
    DropStage();
}

void TKeyedBatchExecutor::BeforeWork() {
    FBatchSize = kBatchSize;
    FChecked = true;
    FSqlCreator->Prepare();
    ReadSessionLimits();
    FUpdate = FSqlCreator->StatementKindOfLoadType() == TStatementKind::skUpdate;
    // The row statements check the key first (an update key that names no column fails here).
    FUpdateRow = FSqlCreator->BuildTemplate(TStatementKind::skUpdate);
    FInsertRow = FSqlCreator->BuildTemplate(TStatementKind::skInsert);
    if (!FStaged)
        FUpsertRow = FSqlCreator->BuildTemplate(TStatementKind::skUpsert);
    FRowTemplate = FSqlCreator->ValuesRowTemplate();
    FCurrent.assign(FSqlCreator->ColumnCount(), TColumnLiteral{"null", false});
    FBuilding = TBatch{};

    const TDBHelper& helper = FSqlCreator->Helper();
    const std::string& updateKey = FSqlCreator->TableStruct()->UpdateKey;
    std::string key;
    std::vector<std::string> names;
    for (size_t i = 0; i < FSqlCreator->ColumnCount(); ++i) {
        names.push_back(FSqlCreator->GetColumnName(i));
        if (SameText(names.back(), updateKey))
            key = helper.QuoteName(names.back());
    }
    if (!FStaged) {
        FHead = FSqlCreator->InsertValuesHead();
        const bool alias = TakesRowAlias(Connection().ServerVersion());
        std::string assignments;
        for (const std::string& name : names) {
            const std::string quoted = helper.QuoteName(name);
            if (quoted == key)
                continue;
            assignments += (assignments.empty() ? "" : ",") + quoted + "=" +
                           (alias ? "verrandel_new." + quoted : "values(" + quoted + ")");
        }
        // With the key as the only column, the key set to itself keeps the existing row.
        if (assignments.empty())
            assignments = key + "=" + key;
        FTail = std::string(alias ? " as verrandel_new" : "") + "\r\non duplicate key update " + assignments;
        FBuilding.Statement = FHead;
        return;
    }

    const std::string target = FSqlCreator->GetQualifiedTableName();
    FStage = helper.GetQualifiedName(FSqlCreator->TableStruct()->SchemaName, kStageTable);
    std::string seq = kSeqColumn;
    while (std::any_of(names.begin(), names.end(), [&seq](const std::string& n) { return SameText(n, seq); }))
        seq += "_";
    const std::string quotedSeq = helper.QuoteName(seq);
    const std::string columns = helper.JoinQuotedNames(names);
    std::string stageColumns, sets;
    for (const std::string& name : names) {
        const std::string quoted = helper.QuoteName(name);
        stageColumns += (stageColumns.empty() ? "s." : ",s.") + quoted;
        if (quoted != key)
            sets += (sets.empty() ? "t." : ",t.") + quoted + "=s." + quoted;
    }
    if (sets.empty())
        sets = "t." + key + "=t." + key;
    const std::string match = " t on t." + key + "=s." + key;
    // The stage takes the target's column types and collations, so values are converted and
    // keys compared as the target does; its unique key on the update key makes a batch that
    // holds a key twice fail, to be applied in source order row by row.
    FStageSql = "create temporary table " + FStage + " (" + quotedSeq +
                " bigint not null default 0, unique key (" + key + ")) select " + columns + " from " +
                target + " where 1=0";
    FHead = "insert into " + FStage + " (" + quotedSeq + "," + columns + ") values";
    FTail.clear();
    FBatchSql.clear();
    // The stage leads the join: it holds one batch, the target may hold millions of rows, and a
    // stage just filled may still look empty to the optimizer.
    FBatchSql.push_back("update " + FStage + " s straight_join " + target + " t on t." + key + "=s." + key +
                        " set " + sets);
    if (!FUpdate)
        FBatchSql.push_back("insert into " + target + " (" + columns + ") select " + stageColumns + " from " +
                            FStage + " s left join " + target + match + " where t." + key +
                            " is null order by s." + quotedSeq);
    FUnmatchedSql = "select s." + quotedSeq + " from " + FStage + " s left join " + target + match +
                    " where t." + key + " is null";
    FClearStage = "delete from " + FStage;
    FDropUnmatched.clear();
    FStageKeys.clear();
    FOneByOne = false;

    // Another unique key whose value one row of the batch gives while the target row of another
    // row of the batch holds it: applied together, the second row could pass where it fails in
    // source order. Such a batch goes row by row.
    FOrderChecks.clear();
    {
        TUniQuery q(&Connection());
        const std::string& schema = FSqlCreator->TableStruct()->SchemaName;
        q.SetSql(
            "select index_name, column_name, sub_part from information_schema.statistics where table_schema "
            "= " +
            (schema.empty() ? std::string("database()") : "'" + helper.EscapeString(schema) + "'") +
            " and table_name = '" + helper.EscapeString(FSqlCreator->TableStruct()->TableName) +
            "' and non_unique = 0 order by index_name, seq_in_index");
        q.Open();
        std::vector<std::pair<std::string, std::vector<std::string>>> keys;
        std::vector<bool> prefixed;  // a key that compares only the first characters of a column
        for (; !q.Eof(); q.Next()) {
            const std::string index(q.Value(0).Data);
            if (keys.empty() || keys.back().first != index) {
                keys.emplace_back(index, std::vector<std::string>{});
                prefixed.push_back(false);
            }
            keys.back().second.emplace_back(q.Value(1).Data);
            if (!q.Value(2).IsNull)
                prefixed.back() = true;
        }
        bool keyUnique = false;
        bool everyKeyWritten = true;  // every other unique key has a column the run writes
        std::string stageKeys;
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::vector<std::string>& keyColumns = keys[k].second;
            if (keyColumns.size() == 1 && SameText(keyColumns.front(), updateKey)) {
                keyUnique = keyUnique || !prefixed[k];
                continue;
            }
            // Compared on the columns the run writes (the others keep their values or defaults):
            // a superset of the batches that could depend on order. A row with a NULL update key
            // is new, so it differs from every target row.
            std::string on, group;
            for (const std::string& column : keyColumns) {
                const auto written =
                    std::find_if(names.begin(), names.end(),
                                 [&column](const std::string& n) { return SameText(n, column); });
                if (written == names.end())
                    continue;
                const std::string quoted = helper.QuoteName(*written);
                on += (on.empty() ? "t." : " and t.") + quoted + "=s." + quoted;
                group += (group.empty() ? "" : ",") + quoted;
            }
            if (on.empty()) {
                everyKeyWritten = false;
                continue;
            }
            if (prefixed[k]) {
                // Values equal in their first characters collide there, which a join on whole
                // values cannot find without reading the whole target.
                TLog::Global().Info(
                    FSqlCreator->TableStruct()->LoadType + " of " + FSqlCreator->TableStruct()->TableName +
                    ": the unique key " + keys[k].first +
                    " compares the first characters of a column; rows are written one by one.");
                FOneByOne = true;
                everyKeyWritten = false;
                continue;
            }
            FOrderChecks.push_back("select 1 from " + FStage + " s straight_join " + target + " t on " + on +
                                   " where not coalesce(t." + key + "=s." + key + ", false) limit 1");
            stageKeys += ", unique key (" + group + ")";
        }
        // The matched rows go in as one INSERT ... ON DUPLICATE KEY UPDATE, which the server
        // applies faster than UPDATE ... JOIN, where every row it inserts can collide only with
        // the target row of its own key: an Update by the table's only unique key, or an Upsert by
        // a unique key whose other unique keys the order checks cover, no two rows of the batch
        // sharing their values (the stage's own unique keys refuse such a batch, which then goes
        // row by row; a stage the server cannot give these keys applies it by UPDATE ... JOIN
        // instead). Keys on the first characters of a column are not covered. A NOT NULL column without
        // default that the run does not write makes every INSERT fail: UPDATE ... JOIN then.
        const bool onlyKey = keyUnique && keys.size() == 1;
        if (keyUnique && (FUpdate ? onlyKey : everyKeyWritten) && !MissesRequiredColumn(names)) {
            std::string assignments;
            for (const std::string& name : names) {
                const std::string quoted = helper.QuoteName(name);
                if (quoted != key)
                    assignments += (assignments.empty() ? "" : ",") + quoted + "=s." + quoted;
            }
            FMergeSql = FBatchSql;
            FBatchSql.assign(1, "insert into " + target + " (" + columns + ") select " + stageColumns +
                                    " from " + FStage + " s order by s." + quotedSeq +
                                    " on duplicate key update " +
                                    (assignments.empty() ? key + "=" + key : assignments));
            if (FUpdate) {
                // The unmatched rows leave the stage first; the matched target rows are locked by
                // the query that finds them, so none can vanish before the insert.
                FUnmatchedSql += " lock in share mode";
                FDropUnmatched = "delete from " + FStage + " where " + quotedSeq + " in (";
            }
            if (!FUpdate)
                FStageKeys = stageKeys;
        }
    }
    CreateStage();
    FBuilding.Statement = FHead;
}

bool TKeyedBatchExecutor::MissesRequiredColumn(const std::vector<std::string>& names) {
    // Such a column makes every INSERT fail, also one that would only update: UPDATE ... JOIN
    // leaves it alone.
    const TDBHelper& helper = FSqlCreator->Helper();
    const std::string& schema = FSqlCreator->TableStruct()->SchemaName;
    TUniQuery q(&Connection());
    q.SetSql("select column_name from information_schema.columns where table_schema = " +
             (schema.empty() ? std::string("database()") : "'" + helper.EscapeString(schema) + "'") +
             " and table_name = '" + helper.EscapeString(FSqlCreator->TableStruct()->TableName) +
             "' and is_nullable = 'NO' and column_default is null and extra not like '%auto_increment%'"
             " and extra not like '%generated%' and extra not in ('VIRTUAL', 'PERSISTENT', 'STORED')");
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const std::string column(q.Value(0).Data);
        if (std::none_of(names.begin(), names.end(),
                         [&column](const std::string& n) { return SameText(n, column); }))
            return true;
    }
    return false;
}

void TKeyedBatchExecutor::CreateStage() {
    TUniConnection& connection = Connection();
    // A MyISAM stage is filled, read and emptied in a fraction of the time a transactional one
    // takes. It is not rolled back with a batch, so a batch that fails empties it itself. Where
    // statements are logged as statements, a transaction mixing it with the target would warn,
    // and a server may refuse the engine or its key length: the default engine is used then.
    bool statementLog = true;
    try {
        TUniQuery q(&connection);
        q.SetSql("select @@log_bin, @@binlog_format");
        q.Open();
        statementLog = !q.Eof() && q.Value(0).Data != "0" && SameText(q.Value(1).Data, "STATEMENT");
    } catch (const EDatabaseError& e) {
        AbortOnFatal(e, "", false);
    }
    // The definitions to try, best first: MyISAM, then the default engine; with the other unique
    // keys, then without them (and the batches applied by UPDATE ... JOIN).
    const size_t select = FStageSql.rfind(") select ");
    struct TTry {
        std::string Sql;
        bool Myisam, Keys;
    };
    std::vector<TTry> tries;
    for (const bool keys : {true, false}) {
        if (keys && FStageKeys.empty())
            continue;
        std::string sql = FStageSql;
        if (keys)
            sql.insert(select, FStageKeys);
        if (!statementLog && !FStageDefaultEngine) {
            std::string myisam = sql;
            myisam.insert(myisam.rfind(") select ") + 1, " engine=MyISAM");
            tries.push_back({myisam, true, keys});
        }
        tries.push_back({sql, false, keys});
    }
    try {
        connection.ExecSQL("drop temporary table if exists " + FStage);
        for (size_t i = 0;; ++i) {
            try {
                connection.ExecSQL(tries[i].Sql);
            } catch (const EDatabaseError& e) {
                if (i + 1 == tries.size())
                    throw;
                AbortOnFatal(e, tries[i].Sql, false);
                TLog::Global().Debug(std::string("The stage takes a plainer definition: ") + e.what());
                continue;
            }
            FStageMyisam = tries[i].Myisam;
            if (!tries[i].Keys && !FStageKeys.empty()) {
                FStageKeys.clear();
                FOneByOne = false;
                FBatchSql = FMergeSql;
            }
            break;
        }
        FStageCreated = true;
    } catch (const EDatabaseError& e) {
        AbortOnFatal(e, FStageSql, false);
        throw EDatabaseError(FStageSql + "\r\n" + e.what());
    }
}

void TKeyedBatchExecutor::DropStage() {
    if (!FStageCreated)
        return;
    FStageCreated = false;
    try {
        if (Connection().Connected())
            Connection().ExecSQL("drop temporary table if exists " + FStage);
    } catch (const std::exception& e) {
        // a lost session has dropped its temporary tables
        TLog::Global().Debug(std::string("Dropping the stage table: ") + e.what());
    }
}

void TKeyedBatchExecutor::SetValue(int, size_t column, std::string_view value) {
    FSqlCreator->ReplaceParamByValue(FCurrent, column, value);
}

void TKeyedBatchExecutor::SetNull(int, size_t column) {
    TSqlCreator::NullLiteralTo(FCurrent.at(column));
}

void TKeyedBatchExecutor::Write(int row) {
    FRowText.clear();
    FRowText += "\r\n";
    FRowTemplate.RenderTo(FCurrent, FRowText);
    if (FStaged)  // the row template begins " (": the stage's row number goes first
        FRowText.insert(4, std::to_string(BatchRows()) + ",");
    std::vector<TColumnLiteral> literals = std::move(FCurrent);
    FCurrent.assign(literals.size(), TColumnLiteral{"null", false});
    const int64_t alone = static_cast<int64_t>(FHead.size() + FRowText.size() + FTail.size());
    if (!Fits(alone)) {
        Settle(row, TRowResult::rrFailed, PacketMessage(alone));
        return;
    }
    if (BatchRows() > 0 &&
        !Fits(static_cast<int64_t>(FBuilding.Statement.size() + 1 + FRowText.size() + FTail.size()))) {
        SendBatchBefore(row);
        if (FStaged) {  // renumbered as the first row of the next batch
            FRowText.clear();
            FRowText += "\r\n";
            FRowTemplate.RenderTo(literals, FRowText);
            FRowText.insert(4, "0,");
        }
    }
    if (BatchRows() > 0)
        FBuilding.Statement += ',';
    FBuilding.Statement += FRowText;
    FBuilding.Literals.push_back(std::move(literals));
    AddToBatch(row);
    if (BatchRows() >= static_cast<size_t>(kBatchSize))
        SendBatch(false);
}

void TKeyedBatchExecutor::AfterWork() {
    try {
        SendBatch(true);
    } catch (...) {
        DropStage();
        throw;
    }
    DropStage();
}

void TKeyedBatchExecutor::Flush() {
    SendBatch(true);
}

void TKeyedBatchExecutor::ClearBuilding() {
    FBuilding.Statement.assign(FHead);
    FBuilding.Literals.clear();
}

void TKeyedBatchExecutor::ShiftBatch() {
    // The two batches trade places, so their buffers are kept from batch to batch.
    std::swap(FBuilding, FInFlight);
    FInFlight.Statement += FTail;
    FInFlight.Unmatched.clear();
    FInFlight.StageRefused = false;
    ClearBuilding();
}

bool TKeyedBatchExecutor::SendShifted(TUniConnection& connection) {
    try {
        return ApplyBatch(connection, FInFlight, FInFlight.Unmatched);
    } catch (const EDatabaseError& e) {
        // ER_GTID_UNSAFE_NON_TRANSACTIONAL_TABLE: this server keeps a non-transactional table
        // out of a transaction; the next batches go through a stage of the default engine.
        FInFlight.StageRefused = e.Code == 1785 && FStageMyisam;
        throw;
    }
}

void TKeyedBatchExecutor::SettleCommitted() {
    const std::vector<int64_t>& rows = InFlightRows();
    for (const size_t seq : FInFlight.Unmatched) Hold(rows[seq], TRowResult::rrUnmatched, kUnmatchedReason);
}

void TKeyedBatchExecutor::RetryShifted(const std::string&) {
    // The batch is rolled back; it failed its check, or the server refused it.
    if (FInFlight.StageRefused) {
        FStageDefaultEngine = true;
        try {
            DropStage();
            CreateStage();
        } catch (const ETransactionLost&) {
            throw;
        } catch (const EDatabaseError& e) {
            Abort(e.what());
        }
    } else if (FStaged) {
        // Rolled back with the batch when the stage is transactional; emptied here either way.
        try {
            Connection().ExecSQL(FClearStage);
        } catch (const EDatabaseError& e) {
            AbortOnFatal(e, FClearStage, false);
            Abort(FClearStage + "\r\n" + e.what());
        }
    }
    const std::vector<int64_t>& rows = InFlightRows();
    for (size_t r = 0; r < rows.size(); ++r) ApplyRow(rows[r], FInFlight.Literals[r]);
}

bool TKeyedBatchExecutor::ApplyBatch(TUniConnection& connection, const TBatch& batch,
                                     std::vector<size_t>& unmatched) const {
    if (FOneByOne)
        return false;
    const size_t rows = batch.Literals.size();
    const int64_t affected = connection.ExecSQL(batch.Statement);
    if (ReadWarningCount(connection) != 0)
        return false;
    // On duplicate key update counts 1 for an inserted row and 1 or 2 for an updated one.
    if (!FStaged)
        return affected >= static_cast<int64_t>(rows);
    if (affected != static_cast<int64_t>(rows))
        return false;
    for (const std::string& check : FOrderChecks) {
        TUniQuery q(&connection);
        q.SetSql(check);
        q.Open();
        if (!q.Eof())
            return false;
    }
    if (FUpdate) {
        TUniQuery q(&connection);
        q.SetSql(FUnmatchedSql);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            long long seq = -1;
            if (!TryStrToInt64(q.Value(0).Data, seq) || seq < 0 || static_cast<size_t>(seq) >= rows)
                return false;
            unmatched.push_back(static_cast<size_t>(seq));
        }
    }
    if (!unmatched.empty() && !FDropUnmatched.empty()) {
        std::string sql = FDropUnmatched;
        for (size_t i = 0; i < unmatched.size(); ++i) sql += (i ? "," : "") + std::to_string(unmatched[i]);
        if (connection.ExecSQL(sql + ")") != static_cast<int64_t>(unmatched.size()))
            return false;
    }
    for (const std::string& sql : FBatchSql) {
        connection.ExecSQL(sql);
        if (ReadWarningCount(connection) != 0)
            return false;
    }
    connection.ExecSQL(FClearStage);
    return true;
}

void TKeyedBatchExecutor::ApplyRow(int64_t row, const std::vector<TColumnLiteral>& literals) {
    TUniConnection& connection = Connection();
    const TSqlStatementTemplate& first = FStaged ? FUpdateRow : FUpsertRow;
    FSql.clear();
    first.RenderTo(literals, FSql);
    if (!Fits(static_cast<int64_t>(FSql.size()))) {
        Settle(row, TRowResult::rrFailed, PacketMessage(static_cast<int64_t>(FSql.size())));
        return;
    }
    OpenBatchTransaction();
    TRowResult result = TRowResult::rrWritten;
    int64_t warnings = 0;
    try {
        const int64_t affected = connection.ExecSQL(FSql);
        warnings = ReadWarningCount(connection);
        if (FStaged && affected == 0 && warnings == 0) {
            if (FUpdate) {
                result = TRowResult::rrUnmatched;
            } else {
                // Nothing has the key (a NULL key matches nothing): the row is new.
                FSql.clear();
                FInsertRow.RenderTo(literals, FSql);
                if (!Fits(static_cast<int64_t>(FSql.size()))) {
                    RollbackBatch();
                    Settle(row, TRowResult::rrFailed, PacketMessage(static_cast<int64_t>(FSql.size())));
                    return;
                }
                connection.ExecSQL(FSql);
                warnings = ReadWarningCount(connection);
            }
        }
    } catch (const EDatabaseError& e) {
        Settle(row, TRowResult::rrFailed, FSql + "\r\n" + e.what());
        AbortOnFatal(e, "", false);
        RollbackBatch();
        return;
    }
    if (warnings != 0) {
        RollbackBatch();
        Settle(row, TRowResult::rrFailed, FSql + "\r\n" + WarningText(warnings));
        return;
    }
    CommitRow(row, result, result == TRowResult::rrUnmatched ? kUnmatchedReason : "");
}

}  // namespace verrandel
