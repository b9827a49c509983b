/*
 * Integration tests for the MySQL writer, run against the live session of the MysqlSchemaTest
 * fixture. Each test builds a table struct and makes a TMysqlWriter bound to the fixture's
 * Connection. It drives BeforeWork, then StartRecord, SetValue and Write for each row, then
 * AfterWork, and finally collects one TRowOutcome per row with TakeOutcomes. Results are checked
 * in the target table and in the session's status counters (COM_INSERT, COM_COMMIT, COM_BEGIN,
 * COM_STMT_PREPARE), which show how many statements, commits and prepares a write method issued.
 * WriteRows fills the shared Outcomes map that Count and the tests read by row index. A few tests
 * cover the Oracle writer, creation by registered name and refused configurations.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "writing/UMysqlWriter.h"
#include "writing/UOracleWriter.h"
#include "writing/UWriteExecutors.h"
#include "writing/WritingTestSupport.h"

namespace verrandel::test {
namespace {

using ft = TFieldType;
using ::testing::HasSubstr;

// Reads one counter of the given connection's own session. Tests take it before and after a write
// and compare the difference, so only the statements of that session are counted.
int64_t SessionStatus(TUniConnection& connection, const std::string& name) {
    return std::stoll(QueryText(connection,
                                "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                "WHERE VARIABLE_NAME = '" +
                                    name + "'"));
}

class MysqlWriterTest : public MysqlSchemaTest {
protected:
    // An empty method leaves the choice of write method to the writer; tests read WriteMethod
    // after BeforeWork to see what it chose. The writer is given ts and the fixture's Connection
    // by address, so both must stay alive while the writer is used.
    std::unique_ptr<TMysqlWriter> MakeWriter(TTableStruct& ts, const std::string& method = "") {
        auto writer = std::make_unique<TMysqlWriter>();
        writer->ConfiguredWriteMethod = method;
        writer->SetTableStruct(&ts);
        writer->SetConnection(&Connection);
        return writer;
    }
    // Writes rows; returns the number of failed rows. Every row must have exactly one outcome;
    // they are kept in Outcomes by row index.
    size_t WriteRows(TDataWriter& writer, const std::vector<std::vector<std::string>>& rows,
                     std::string* messages = nullptr) {
        // Cleared on each call, because some tests call WriteRows more than once and then index
        // Outcomes for the last call only.
        Outcomes.clear();
        std::vector<TRowOutcome> taken;
        writer.BeforeWork();
        for (const auto& row : rows) {
            writer.StartRecord();
            // Values are set by column position, so each row's order must match the columns of the
            // table struct.
            for (size_t c = 0; c < row.size(); ++c) writer.SetValue(c, row[c]);
            writer.Write();
        }
        // Outcomes are taken only after AfterWork. The batched methods still hold a partial batch
        // at that point: 2.5 batches of rows need a third statement.
        writer.AfterWork();
        writer.TakeOutcomes(taken);
        size_t failed = 0;
        for (const TRowOutcome& o : taken) {
            // emplace returns false when the row index is already present, so a writer that
            // reports a row twice fails the test here.
            EXPECT_TRUE(Outcomes.emplace(o.Row, o).second) << "a second outcome for row " << o.Row;
            if (o.Result == TRowResult::rrFailed) {
                ++failed;
                if (messages)
                    *messages += o.Reason + "\n";
            }
        }
        // With no duplicates rejected above, a size equal to rows.size() means no row is missing
        // an outcome.
        EXPECT_EQ(Outcomes.size(), rows.size()) << "every row has an outcome";
        return failed;
    }
    // Counts only the outcomes of the latest WriteRows call, since Outcomes is cleared at its
    // start.
    size_t Count(TRowResult result) const {
        return static_cast<size_t>(std::count_if(
            Outcomes.begin(), Outcomes.end(), [result](const auto& o) { return o.second.Result == result; }));
    }
    // Keyed by TRowOutcome::Row. In these tests that is the 0-based position in the rows vector:
    // Outcomes[7] is the eighth row written.
    std::map<int64_t, TRowOutcome> Outcomes;
    // Matches the table made by CreateIdName. NAME is varchar(5), so "n" fits and the 8-character
    // "too long" does not.
    std::vector<TColumnSpec> IdName() {
        return {{"ID", "int(11)", ft::ftInteger, ""}, {"NAME", "varchar(5)", ft::ftString, ""}};
    }
    void CreateIdName(const std::string& table) {
        Connection.ExecSQL("CREATE TABLE `" + table + "` (ID int PRIMARY KEY, NAME varchar(5))");
    }
};

// The default method for a plain Append table is values_array. With kBatch rows per statement,
// 2*kBatch + kBatch/2 rows take exactly three INSERT statements, the last one carrying the half
// batch.
TEST_F(MysqlWriterTest, ValuesArraySendsStatementsOfABatchOfRows) {
    constexpr int kBatch = TValuesArrayExecutor::kBatchSize;
    CreateIdName("t");
    auto ts = MakeTableStruct("Mysql", Schema, "t", IdName());
    auto writer = MakeWriter(*ts);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 2 * kBatch + kBatch / 2; ++i) rows.push_back({std::to_string(i), "n"});
    // Taken after the table is created and before writing, so the difference counts only the
    // writer's inserts.
    const int64_t before = SessionStatus(Connection, "COM_INSERT");
    EXPECT_EQ(WriteRows(*writer, rows), 0u);
    EXPECT_EQ(writer->WriteMethod, "values_array");
    EXPECT_EQ(SessionStatus(Connection, "COM_INSERT") - before, 3);
    EXPECT_EQ(QueryText(Connection, "SELECT COUNT(*) FROM t"), std::to_string(rows.size()));
}

// 120 rows under one_by_one commit after row 50 and after row 100. The remaining 20 rows are
// committed by AfterWork, giving three commits.
TEST_F(MysqlWriterTest, OneByOneCommitsEveryFiftyRowsAndAtTheEnd) {
    CreateIdName("t");
    auto ts = MakeTableStruct("Mysql", Schema, "t", IdName(), "Append");
    auto writer = MakeWriter(*ts, "one_by_one");
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 120; ++i) rows.push_back({std::to_string(i), "n"});
    const int64_t before = SessionStatus(Connection, "COM_COMMIT");
    EXPECT_EQ(WriteRows(*writer, rows), 0u);
    EXPECT_EQ(writer->WriteMethod, "one_by_one");
    EXPECT_EQ(SessionStatus(Connection, "COM_COMMIT") - before, 3);  // after 50, 100 and at the end
    EXPECT_EQ(QueryText(Connection, "SELECT COUNT(*) FROM t"), "120");
}

// A key already in the target is a skipped row and a value the server would alter a failed row,
// in every method and wherever the row stands in its batch.
TEST_F(MysqlWriterTest, DuplicateIsSkippedAndAlteredRowFailsInEveryInsertMethod) {
    // Altered rows in the first and in the second batch: the batch after a rolled-back one must
    // be checked in a transaction again. Without strict mode the server truncates a long value
    // with a warning instead of refusing it.
    struct TCase {
        // The write method under test, passed as the configured method.
        std::string Method;
        // Rows per batch: the executor's batch size, or 50 for one_by_one, its commit interval.
        // Each case writes two batches.
        int Batch;
        // Spliced after SET SESSION sql_mode =. "DEFAULT" restores the server default and "''"
        // clears every mode, including strict mode.
        std::string SqlMode;
    };
    const TCase cases[] = {{"values_array", TValuesArrayExecutor::kBatchSize, "DEFAULT"},
                           {"loader", TLoaderExecutor::kBatchSize, "DEFAULT"},
                           {"batch_operate", TBatchOperateExecutor::kBatchSize, "DEFAULT"},
                           {"values_array", TValuesArrayExecutor::kBatchSize, "''"},
                           {"loader", TLoaderExecutor::kBatchSize, "''"},
                           {"batch_operate", TBatchOperateExecutor::kBatchSize, "''"},
                           {"one_by_one", 50, "DEFAULT"},
                           {"one_by_one", 50, "''"}};
    // Captured before any case changes the mode, so each case can check that the writer leaves the
    // session's mode as it found it.
    const std::string kDefaultMode = QueryText(Connection, "SELECT @@SESSION.sql_mode");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Method + " sql_mode " + c.SqlMode);
        const std::string table = "t_" + c.Method;
        Connection.ExecSQL("DROP TABLE IF EXISTS `" + table + "`");
        CreateIdName(table);
        // Pre-existing key 5: the new row with ID 5 must be reported skipped and must not
        // overwrite 'old'.
        Connection.ExecSQL("INSERT INTO `" + table + "` VALUES (5, 'old')");
        Connection.ExecSQL("SET SESSION sql_mode = " + c.SqlMode);
        auto ts = MakeTableStruct("Mysql", Schema, table, IdName());
        auto writer = MakeWriter(*ts, c.Method);
        std::vector<std::vector<std::string>> rows;
        // Rows 7 and Batch+7 get the 8-character value in a varchar(5) column, one in each batch.
        // For Batch 50 these are rows 7 and 57.
        for (int i = 0; i < 2 * c.Batch; ++i)
            rows.push_back({std::to_string(i), i == 7 || i == c.Batch + 7 ? "too long" : "n"});
        std::string messages;
        const size_t failed = WriteRows(*writer, rows, &messages);
        // An empty string is expected for the "''" case, and the captured default otherwise.
        EXPECT_EQ(QueryText(Connection, "SELECT @@SESSION.sql_mode"), c.SqlMode == "''" ? "" : kDefaultMode)
            << "the session's own mode is given back";
        // Reset here so the next case and later tests start from the default mode, whatever the
        // writer did.
        Connection.ExecSQL("SET SESSION sql_mode = DEFAULT");
        EXPECT_EQ(writer->WriteMethod, c.Method);
        EXPECT_EQ(failed, 2u) << messages;
        EXPECT_EQ(Outcomes[7].Result, TRowResult::rrFailed);
        EXPECT_EQ(Outcomes[c.Batch + 7].Result, TRowResult::rrFailed);
        EXPECT_EQ(Outcomes[5].Result, TRowResult::rrSkipped);
        EXPECT_EQ(Count(TRowResult::rrSkipped), 1u);
        // 2 * batch - 3 new rows and the old one
        EXPECT_EQ(QueryText(Connection, "SELECT COUNT(*) FROM `" + table + "`"),
                  std::to_string(2 * c.Batch - 2));
        // The skipped duplicate left the existing row untouched.
        EXPECT_EQ(QueryText(Connection, "SELECT NAME FROM `" + table + "` WHERE ID = 5"), "old");
        // Neither refused row was stored, not even in truncated form under the non-strict mode.
        EXPECT_EQ(QueryText(Connection, "SELECT COUNT(*) FROM `" + table + "` WHERE ID IN (7, " +
                                            std::to_string(c.Batch + 7) + ")"),
                  "0");
        // No transaction is left open on the fixture's session after AfterWork, even after a batch
        // was rolled back.
        EXPECT_FALSE(Connection.InTransaction());
    }
}

// The format that sampling detects for an ISO text ("Z", an offset, fractions) reads the
// column's values in every method: the date and time as written, the offset dropped.
TEST_F(MysqlWriterTest, DetectedIsoFormatsReadTheirValuesInEveryMethod) {
    // Each pair is the source text and the value a datetime(6) column returns. "Z" and "+02:00"
    // both give 10:20:30, so the offset is dropped, not applied.
    const std::pair<std::string, std::string> values[] = {
        {"2020-01-31T10:20:30Z", "2020-01-31 10:20:30.000000"},
        {"2020-01-31T10:20:30.123Z", "2020-01-31 10:20:30.123000"},
        {"2020-01-31T10:20:30.123456Z", "2020-01-31 10:20:30.123456"},
        {"2020-01-31T10:20:30+02:00", "2020-01-31 10:20:30.000000"},
        {"2020-01-31 10:20:30 UTC", "2020-01-31 10:20:30.000000"},
    };
    // Created once; each case only deletes its rows so that SELECT D returns the single new value.
    Connection.ExecSQL("CREATE TABLE iso (ID int, D datetime(6))");
    for (const char* method : {"one_by_one", "values_array", "loader", "batch_operate"}) {
        for (const auto& [value, expected] : values) {
            SCOPED_TRACE(std::string(method) + " " + value);
            Connection.ExecSQL("DELETE FROM iso");
            auto ts = MakeTableStruct(
                "Mysql", Schema, "iso",
                {{"ID", "int(11)", ft::ftInteger, ""}, {"D", "datetime", ft::ftDateTime, ""}});
            // The format detected from this one value (column 0 of a one-row sample) is stored for
            // D before the writer is made, and the writer reads D's values with it.
            ts->DateFormats.SetValue("D", ts->DateFormatParser().DetectColumnFormat({{value}}, 0));
            auto writer = MakeWriter(*ts, method);
            std::string messages;
            // The detected format is printed on failure so that a wrong detection can be told
            // apart from a wrong conversion.
            EXPECT_EQ(WriteRows(*writer, {{"1", value}}, &messages), 0u)
                << ts->DateFormats.Value("D") << " " << messages;
            EXPECT_EQ(QueryText(Connection, "SELECT D FROM iso"), expected) << ts->DateFormats.Value("D");
        }
    }
}

// A value the column's scale would round fails its row like an integer that overflows, in every
// method and whatever the source column was (a decimal text, a MySQL double); values that fit or
// lose only zeros arrive. The server itself would round such a value with no more than a note.
TEST_F(MysqlWriterTest, ValueRoundedToTheColumnsScaleFailsItsRowInEveryMethod) {
    struct TValue {
        const char *A, *I, *Dbl;
        bool Fails;
    };
    // Traced by the scales: "1.55" needs 2 digits where A holds 1, so it fails; "1.50" loses only
    // a zero. 12345678901 exceeds int's 2147483647. "1e-7" is 0.0000001, more than 2 digits for D.
    // "1E+2" is 100 and "250e-2" is 2.5. "100e-4" is 0.01, too fine for A, while "100e-3" is 0.1.
    const TValue values[] = {
        {"1.5", "1", "2.5", false},          {"1.50", "1", "2.5", false},
        {"-0.10", "1", "0.25", false},       {"1.55", "1", "2.5", true},
        {"1.5", "12345678901", "2.5", true}, {"1.5", "1", "3.14159", true},
        {"1.5", "1", "1e-7", true},          {"12.0000000000", "1", "1E+2", false},
        {"0.00000", "1", "250e-2", false},   {"100e-4", "1", "2.5", true},
        {"100e-3", "1", "2.5", false},
    };
    // ID is the primary key, so the GROUP_CONCAT checks below can order by it.
    Connection.ExecSQL("CREATE TABLE rounded (ID int PRIMARY KEY, A decimal(10,1), I int, D decimal(10,2))");
    for (const char* method : {"one_by_one", "values_array", "loader", "batch_operate"}) {
        SCOPED_TRACE(method);
        Connection.ExecSQL("DELETE FROM rounded");
        auto ts = MakeTableStruct("Mysql", Schema, "rounded",
                                  {{"ID", "int(11)", ft::ftInteger, ""},
                                   {"A", "decimal(10,1)", ft::ftBCD, ""},
                                   {"I", "int(11)", ft::ftInteger, ""},
                                   {"D", "decimal(10,2)", ft::ftBCD, ""}});
        auto source = MakeTableStruct("Mysql", Schema, "source",
                                      {{"ID", "int(11)", ft::ftInteger, ""},
                                       {"A", "decimal(12,10)", ft::ftBCD, ""},
                                       {"I", "bigint(20)", ft::ftLargeint, ""},
                                       {"D", "double", ft::ftFloat, ""}});
        auto writer = MakeWriter(*ts, method);
        // Given before BeforeWork, so the source types are known when the writer prepares.
        writer->InitBySourceTableStruct(*source);
        // As the record loop drives it: a value the writer refuses ends its row before the write.
        std::map<int64_t, std::string> failed;
        // Maps the writer's row numbers back to value indexes. A row refused in SetValue never
        // reaches Write, so later rows shift down: if value 3 is refused there, the writer's row 3
        // is value 4.
        std::vector<int64_t> written;  // the writer numbers the rows it was handed
        std::vector<TRowOutcome> outcomes;
        writer->BeforeWork();
        for (size_t i = 0; i < std::size(values); ++i) {
            const std::string row[] = {std::to_string(i), values[i].A, values[i].I, values[i].Dbl};
            writer->StartRecord();
            // SetValue may throw for a value it refuses. That row is then recorded as failed and
            // skipped before Write, as the record loop does.
            try {
                for (size_t c = 0; c < std::size(row); ++c) writer->SetValue(c, row[c]);
            } catch (const std::exception& e) {
                failed[int64_t(i)] = e.what();
                continue;
            }
            written.push_back(int64_t(i));
            writer->Write();
        }
        writer->AfterWork();
        writer->TakeOutcomes(outcomes);
        // Exactly one outcome for each row that reached Write; rows refused in SetValue get none.
        ASSERT_EQ(outcomes.size(), written.size());
        for (const TRowOutcome& o : outcomes) {
            // at() throws if the writer reports a row number it was never handed.
            const int64_t row = written.at(size_t(o.Row));
            // A row refused in SetValue must not also get an outcome from the writer.
            EXPECT_TRUE(failed.find(row) == failed.end()) << "row " << row << " has a second outcome";
            // Any result other than written counts as a failure for this test.
            if (o.Result != TRowResult::rrWritten)
                failed[row] = o.Reason;
        }
        std::string arrived;
        for (size_t i = 0; i < std::size(values); ++i) {
            EXPECT_EQ(failed.count(int64_t(i)), values[i].Fails ? 1u : 0u)
                << "row " << i << " " << failed[int64_t(i)];
            if (!values[i].Fails)
                arrived += (arrived.empty() ? "" : ",") + std::to_string(i);
        }
        // The rows that must arrive are 0, 1, 2, 7, 8 and 10, since rows 3, 4, 5, 6 and 9 fail.
        EXPECT_EQ(QueryText(Connection, "SELECT GROUP_CONCAT(ID ORDER BY ID) FROM rounded"), arrived);
        // Values as stored: row 2 "-0.10" becomes -0.1; row 7 "12.0000000000" becomes 12.0 and
        // "1E+2" becomes 100.00; row 10 "100e-3" becomes 0.1.
        EXPECT_EQ(QueryText(Connection, "SELECT GROUP_CONCAT(CONCAT(A, ' ', D) ORDER BY ID) FROM rounded"),
                  "1.5 2.50,1.5 2.50,-0.1 0.25,12.0 100.00,0.0 2.50,0.1 2.50");
        // Scale failures carry the writer's own message naming the column and its type.
        EXPECT_THAT(failed[3],
                    HasSubstr("'1.55' has more digits after the point than A (decimal(10,1)) holds; "
                              "it would be rounded"));
        EXPECT_THAT(failed[5], HasSubstr("'3.14159' has more digits after the point than D (decimal(10,2))"));
        // The overflow may be reported with the value or with the column name, so either text is
        // accepted.
        EXPECT_THAT(failed[4], ::testing::AnyOf(HasSubstr("12345678901"), HasSubstr("column 'I'")));
        EXPECT_FALSE(Connection.InTransaction());
    }
}

// The checked methods run in one transaction, begun once, and commit each batch once it passes its
// check. Here 2.5 batches give three commits.
TEST_F(MysqlWriterTest, CheckedBatchesAreCommittedOneByOneInAChainedTransaction) {
    struct TCase {
        std::string Method;
        int Batch;
        // Counted on top of the prepares every method causes (the +4 below).
        int64_t Prepares;  // statements the method prepares itself
    };
    const TCase cases[] = {
        {"values_array", TValuesArrayExecutor::kBatchSize, 0},
        {"loader", TLoaderExecutor::kBatchSize, 0},
        {"batch_operate", TBatchOperateExecutor::kBatchSize, 2}};  // one statement for each batch in turn
    // A second session sees only committed rows, so its counts show how far the writer has
    // committed mid-run.
    TUniConnection other;
    ConfigureMysql(other, Schema);
    other.Connect();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Method);
        const std::string table = "c_" + c.Method;
        CreateIdName(table);
        auto ts = MakeTableStruct("Mysql", Schema, table, IdName());
        auto writer = MakeWriter(*ts, c.Method);
        const int64_t begins = SessionStatus(Connection, "COM_BEGIN");
        const int64_t commits = SessionStatus(Connection, "COM_COMMIT");
        const int64_t prepares = SessionStatus(Connection, "COM_STMT_PREPARE");
        writer->BeforeWork();
        // Driven by hand rather than through WriteRows, so the table can be read between the last
        // Write and AfterWork.
        for (int i = 0; i < 2 * c.Batch + c.Batch / 2; ++i) {
            writer->StartRecord();
            writer->SetValue(0, std::to_string(i));
            writer->SetValue(1, "n");
            writer->Write();
        }
        // Each full batch is committed as soon as it passed its check; a batch is sent and
        // committed while the next one is built, so the last full batch may still be on its way.
        const int64_t committed = std::stoll(QueryText(other, "SELECT COUNT(*) FROM `" + table + "`"));
        // By now the first batch has surely been committed; the second may still be in flight. The
        // count is therefore one or two full batches, never the half batch.
        EXPECT_TRUE(committed == c.Batch || committed == 2 * c.Batch) << committed;
        writer->AfterWork();
        // After AfterWork all 2*Batch + Batch/2 rows are committed and visible to the other
        // session.
        EXPECT_EQ(QueryText(other, "SELECT COUNT(*) FROM `" + table + "`"),
                  std::to_string(2 * c.Batch + c.Batch / 2));
        EXPECT_FALSE(Connection.InTransaction());
        // One transaction opened, three commits, and no statement of its own to read warnings
        // (the status read itself prepares one, the session's limits are read once).
        EXPECT_EQ(SessionStatus(Connection, "COM_BEGIN") - begins, 1);
        // One commit for each of the two full batches and one for the half batch.
        EXPECT_EQ(SessionStatus(Connection, "COM_COMMIT") - commits, 3);
        EXPECT_EQ(SessionStatus(Connection, "COM_STMT_PREPARE") - prepares, c.Prepares + 4);
    }
}

// BeforeWork settles the method from the table's columns, the load type and the configured method.
// A blob column forces one_by_one even when loader is configured. Update always goes through
// staged_merge. Upsert on n (no unique key) and on u (NAME is a second unique key) also uses
// staged_merge.
TEST_F(MysqlWriterTest, WriteMethodByTableAndLoadType) {
    Connection.ExecSQL("CREATE TABLE b (ID int PRIMARY KEY, DATA blob)");
    CreateIdName("t");
    // Upsert finds rows by ON DUPLICATE KEY only when the key alone is the one unique key; Update
    // and the other Upserts go through a temporary table; a binary large object goes row by row.
    Connection.ExecSQL("CREATE TABLE n (ID int, NAME varchar(5))");
    Connection.ExecSQL("CREATE TABLE u (ID int PRIMARY KEY, NAME varchar(5) UNIQUE)");
    struct TCase {
        std::string Table;
        std::string LoadType;
        std::string Configured;
        std::string Expected;
    };
    const TCase cases[] = {
        {"b", "Append", "", "one_by_one"},       {"t", "Append", "", "values_array"},
        {"t", "Update", "", "staged_merge"},     {"t", "Upsert", "", "values_upsert"},
        {"t", "Append", "loader", "loader"},     {"t", "Replace", "batch_operate", "batch_operate"},
        {"b", "Append", "loader", "one_by_one"}, {"t", "Update", "loader", "staged_merge"},
        {"n", "Upsert", "", "staged_merge"},     {"u", "Upsert", "", "staged_merge"},
        {"b", "Update", "", "one_by_one"},       {"b", "Upsert", "", "one_by_one"},
    };
    for (const TCase& c : cases) {
        auto ts =
            MakeTableStruct("Mysql", Schema, c.Table,
                            c.Table == "b" ? std::vector<TColumnSpec>{{"ID", "int(11)", ft::ftInteger, ""},
                                                                      {"DATA", "blob", ft::ftBlob, ""}}
                                           : IdName(),
                            c.LoadType, "ID");
        auto writer = MakeWriter(*ts, c.Configured);
        // The choice is made by BeforeWork with no rows written; AfterWork then ends the empty
        // run.
        writer->BeforeWork();
        EXPECT_EQ(writer->WriteMethod, c.Expected) << c.Table << " " << c.LoadType << " " << c.Configured;
        writer->AfterWork();
    }
}

// Append adds row 3 next to rows 1 and 2. The upper-case "REPLACE" is still taken as Replace: the
// table is emptied by TRUNCATE and holds only row 9 afterwards.
TEST_F(MysqlWriterTest, ReplaceInAnyCaseEmptiesTheTableAppendKeepsRows) {
    CreateIdName("t");
    Connection.ExecSQL("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
    auto append = MakeTableStruct("Mysql", Schema, "t", IdName(), "Append");
    EXPECT_EQ(WriteRows(*MakeWriter(*append), {{"3", "c"}}), 0u);
    EXPECT_EQ(QueryText(Connection, "SELECT COUNT(*) FROM t"), "3");
    auto replace = MakeTableStruct("Mysql", Schema, "t", IdName(), "REPLACE");
    auto writer = MakeWriter(*replace);
    EXPECT_EQ(WriteRows(*writer, {{"9", "z"}}), 0u);
    EXPECT_EQ(writer->ClearedBy(), "truncate table");
    EXPECT_EQ(QueryText(Connection, "SELECT GROUP_CONCAT(ID) FROM t"), "9");
}

// child's foreign key refers to parent, so the server refuses TRUNCATE on parent. The writer
// empties it by DELETE instead, which succeeds because child is empty.
TEST_F(MysqlWriterTest, TableThatCannotBeTruncatedIsEmptiedByDelete) {
    Connection.ExecSQL("CREATE TABLE parent (ID int PRIMARY KEY) ENGINE=InnoDB");
    Connection.ExecSQL("CREATE TABLE child (ID int, FOREIGN KEY (ID) REFERENCES parent (ID)) ENGINE=InnoDB");
    Connection.ExecSQL("INSERT INTO parent VALUES (1), (2)");
    auto ts = MakeTableStruct("Mysql", Schema, "parent", {{"ID", "int(11)", ft::ftInteger, ""}}, "Replace");
    auto writer = MakeWriter(*ts);
    EXPECT_EQ(WriteRows(*writer, {{"3"}}), 0u);
    EXPECT_EQ(writer->ClearedBy(), "delete from");
    EXPECT_EQ(QueryText(Connection, "SELECT GROUP_CONCAT(ID) FROM parent"), "3");
}

// The key is given as "id" yet matches column ID. one_by_one sets row 2 to "one" and inserts 3.
// simple_upsert then sets row 2 to "sim" and writes 3 as "new" again.
TEST_F(MysqlWriterTest, UpdateAndUpsertChangeRowsByKey) {
    CreateIdName("t");
    Connection.ExecSQL("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
    for (const std::string method : {"one_by_one", "simple_upsert"}) {
        auto ts = MakeTableStruct("Mysql", Schema, "t", IdName(), "Upsert", "id");
        auto writer = MakeWriter(*ts);
        // Set directly on the writer rather than through ConfiguredWriteMethod.
        writer->WriteMethod = method;
        EXPECT_EQ(WriteRows(*writer, {{"2", method.substr(0, 3)}, {"3", "new"}}), 0u) << method;
    }
    EXPECT_EQ(QueryText(Connection, "SELECT GROUP_CONCAT(CONCAT(ID, NAME) ORDER BY ID) FROM t"),
              "1a,2sim,3new");
    auto update = MakeTableStruct("Mysql", Schema, "t", IdName(), "Update", "ID");
    // Key 4 is absent, so its row is reported unmatched, not failed, and WriteRows still returns
    // 0.
    EXPECT_EQ(WriteRows(*MakeWriter(*update), {{"1", "upd"}, {"4", "none"}}), 0u);
    EXPECT_EQ(Outcomes[0].Result, TRowResult::rrWritten);
    EXPECT_EQ(Outcomes[1].Result, TRowResult::rrUnmatched);
    EXPECT_EQ(QueryText(Connection, "SELECT GROUP_CONCAT(CONCAT(ID, NAME) ORDER BY ID) FROM t"),
              "1upd,2sim,3new");
}

// Ten rows are written under one_by_one, fewer than its 50-row commit interval, so none is
// committed. The session is then killed from another connection and the eleventh Write must throw
// ETransactionLost.
TEST_F(MysqlWriterTest, OneByOneLostTransactionFailsTheItem) {
    CreateIdName("t");
    auto ts = MakeTableStruct("Mysql", Schema, "t", IdName());
    auto writer = MakeWriter(*ts, "one_by_one");
    writer->BeforeWork();
    for (int i = 0; i < 10; ++i) {
        writer->SetValue(0, std::to_string(i));
        writer->SetValue(1, "n");
        writer->Write();
    }
    const std::string id = QueryText(Connection, "SELECT CONNECTION_ID()");
    TUniConnection killer;
    // Connected without the fixture's schema, hence the schema-qualified table name in the count
    // below.
    ConfigureMysql(killer);
    killer.Connect();
    killer.ExecSQL("KILL CONNECTION " + id);
    writer->SetValue(0, "10");
    writer->SetValue(1, "n");
    try {
        writer->Write();
        FAIL() << "a write on a killed session must fail";
    } catch (const ETransactionLost& e) {
        EXPECT_NE(std::string(e.what()).find("connection was lost"), std::string::npos) << e.what();
    }
    // None of the eleven rows is in the target, and each is reported failed.
    EXPECT_EQ(QueryText(killer, "SELECT COUNT(*) FROM `" + Schema + "`.t"), "0");
    std::vector<TRowOutcome> outcomes;
    writer->TakeOutcomes(outcomes);
    // Eleven outcomes: the ten rows lost with the transaction and the one whose Write threw.
    ASSERT_EQ(outcomes.size(), 11u);
    for (const TRowOutcome& o : outcomes) EXPECT_EQ(o.Result, TRowResult::rrFailed) << o.Row;
}

// The writer has no connection, so getting exactly the BFILE message shows the column was refused
// before any statement was tried. GetInfo still reports the target table.
TEST_F(MysqlWriterTest, OracleBfileColumnIsRefusedBeforeTheTableIsTouched) {
    auto ts = MakeTableStruct("Oracle", "S", "T",
                              {{"ID", "NUMBER(10)", ft::ftInteger, ""}, {"F", "BFILE", ft::ftUnknown, ""}},
                              "Replace");
    TOracleWriter writer;
    writer.SetTableStruct(ts.get());  // no connection: any statement would fail differently
    try {
        writer.BeforeWork();
        FAIL() << "BFILE must be refused";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "BFILE is not supported now.");
    }
    EXPECT_EQ(writer.GetInfo(), "DataWriter class TOracleWriter\r\n Desc: To Table: \"S\".\"T\"");
}

// Writers are looked up by database type name; the created objects' class names confirm which
// writer each name maps to.
TEST_F(MysqlWriterTest, WritersAreMadeByRegisteredName) {
    auto mysql = CreateByDBType<TUniDBWriter>("MySQL", "Writer", "TUniDBWriter");
    EXPECT_EQ(mysql->ClassName(), "TMysqlWriter");
    auto oracle = CreateByDBType<TUniDBWriter>("Oracle", "Writer", "TUniDBWriter");
    EXPECT_EQ(oracle->ClassName(), "TOracleWriter");
}

// A table struct with no columns is refused in BeforeWork with this exact message.
TEST_F(MysqlWriterTest, EmptyFieldListIsRefused) {
    auto ts = MakeTableStruct("Mysql", Schema, "t", {});
    auto writer = MakeWriter(*ts);
    try {
        writer->BeforeWork();
        FAIL();
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "FieldNames is not init.");
    }
}

}  // namespace
}  // namespace verrandel::test
