/*
 * Writes the same 10,000 mixed rows through each MySQL write method and checks that every table
 * ends up with the same contents. For each method, the test creates a table, points a writer at
 * it, and calls BeforeWork, then StartRecord, SetValue and Write for each row, then AfterWork. It
 * then checks the row count, that every outcome is rrWritten, and an MD5 over all rows in ID
 * order; spot checks compare a few cells with the source values.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "writing/UMysqlWriter.h"
#include "writing/UWriteExecutors.h"
#include "writing/WritingTestSupport.h"

namespace verrandel::test {
namespace {

using ft = TFieldType;

// 10,000 rows of mixed types: quotes, backslashes, UTF-8, placeholder-like text, big integers,
// many-digit decimals, microsecond date-times and NULLs.
std::vector<std::vector<std::string>> FixtureRows() {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 10000; ++i) {
        rows.push_back({
            std::to_string(i),
            std::to_string(9007199254740993LL + i * 7919LL),
            fmt::format("{}.{:04}", i * 37 - 50000, i % 10000),
            i % 13 == 0 ? "" : fmt::format("name '{}' \\ \"q\" ünï 日本 :p_ID_0 {}", i, i % 3 ? "" : "'&x"),
            fmt::format("20{:02}-{:02}-{:02} {:02}:{:02}:{:02}.{:06}", i % 30, i % 12 + 1, i % 28 + 1, i % 24,
                        i % 60, (i * 7) % 60, (i * 123457) % 1000000),
            i % 11 == 0 ? "null" : std::string(i % 300, 'x') + "\r\nline " + std::to_string(i),
            i % 5 == 0 ? "" : std::to_string(i % 1000),
        });
    }
    return rows;
}

class ExecutorFixtureTest : public MysqlSchemaTest {};

// The upsert executor is selectable by name only.
class TUpsertWriter : public TMysqlWriter {
protected:
    // simple_upsert is chosen by this override, which is why ConfiguredWriteMethod is left empty
    // for it.
    void InitWriteMethod() override { WriteMethod = "simple_upsert"; }
};

TEST_F(ExecutorFixtureTest, EveryExecutorWritesTheFixtureIdentically) {
    const std::vector<TColumnSpec> columns = {
        {"ID", "int(11)", ft::ftInteger, ""},
        {"BIG", "bigint(20)", ft::ftLargeint, ""},
        {"AMOUNT", "decimal(18,4)", ft::ftBCD, ""},
        {"NAME", "varchar(100)", ft::ftString, ""},
        {"WHEN_AT", "datetime(6)", ft::ftDateTime, "yyyy-mm-dd hh24:mi:ss.ffffff"},
        {"NOTE", "text", ft::ftMemo, ""},
        {"N", "int(11)", ft::ftInteger, ""},
    };
    const auto rows = FixtureRows();
    // Without this, GROUP_CONCAT over 10,000 rows would be cut short before the MD5 was taken.
    Connection.ExecSQL("SET SESSION group_concat_max_len = 4294967295");
    std::vector<std::string> checksums;
    for (const std::string method :
         {"one_by_one", "values_array", "loader", "batch_operate", "simple_upsert"}) {
        const std::string table = "f_" + method;
        Connection.ExecSQL("CREATE TABLE `" + table +
                           "` (ID int PRIMARY KEY, BIG bigint, AMOUNT decimal(18,4), NAME varchar(100), "
                           "WHEN_AT datetime(6), NOTE text, N int NULL) CHARACTER SET utf8mb4");
        auto ts = MakeTableStruct("Mysql", Schema, table, columns,
                                  method == "simple_upsert" ? "Upsert" : "Append", "ID");
        std::unique_ptr<TMysqlWriter> writer =
            method == "simple_upsert" ? std::unique_ptr<TMysqlWriter>(std::make_unique<TUpsertWriter>())
                                      : std::make_unique<TMysqlWriter>();
        writer->SetTableStruct(ts.get());
        writer->SetConnection(&Connection);
        writer->ConfiguredWriteMethod = method == "simple_upsert" ? "" : method;
        writer->BeforeWork();
        // BeforeWork settles the method, and the check confirms that the one under test was really
        // used.
        ASSERT_EQ(writer->WriteMethod, method);
        for (const auto& row : rows) {
            writer->StartRecord();
            for (size_t c = 0; c < row.size(); ++c) writer->SetValue(c, row[c]);
            writer->Write();
        }
        writer->AfterWork();
        EXPECT_EQ(QueryText(Connection, "SELECT COUNT(*) FROM `" + table + "`"), "10000") << method;
        std::vector<TRowOutcome> outcomes;
        writer->TakeOutcomes(outcomes);
        EXPECT_EQ(std::count_if(outcomes.begin(), outcomes.end(),
                                [](const TRowOutcome& o) { return o.Result == TRowResult::rrWritten; }),
                  10000)
            << method;
        // CONCAT_WS skips NULLs, so IFNULL marks them; otherwise a NULL note and a shifted field
        // could give the same text.
        checksums.push_back(
            QueryText(Connection,
                      "SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', ID, BIG, AMOUNT, NAME, WHEN_AT, "
                      "IFNULL(NOTE, '<null>'), IFNULL(N, '<null>')) ORDER BY ID SEPARATOR '#')) FROM `" +
                          table + "`"));
    }
    for (size_t i = 1; i < checksums.size(); ++i) EXPECT_EQ(checksums[i], checksums[0]) << i;
    // Spot checks against the source values.
    EXPECT_EQ(QueryText(Connection, "SELECT BIG FROM f_loader WHERE ID = 9999"),
              std::to_string(9007199254740993LL + 9999 * 7919LL));
    EXPECT_EQ(QueryText(Connection, "SELECT NAME FROM f_values_array WHERE ID = 3"), rows[3][3]);
    // The microsecond date-time must read back exactly as the source text.
    EXPECT_EQ(QueryText(Connection, "SELECT WHEN_AT FROM f_batch_operate WHERE ID = 1"), rows[1][4]);
    EXPECT_EQ(QueryText(Connection, "SELECT COUNT(*) FROM f_one_by_one WHERE N IS NULL"), "2000");
}

}  // namespace
}  // namespace verrandel::test
