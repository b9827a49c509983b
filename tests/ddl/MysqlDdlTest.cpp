// Table creation against the MariaDB test server: the generated DDL runs, the server's catalog
// reports the expected column types, and created tables hold what the mapping promised.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "connect/USqlExecutor.h"
#include "dac/MysqlTestSchema.h"
#include "ddl/DdlTestSupport.h"
#include "ddl/RepresentativeTable.h"
#include "ddl/UCreateDestTableCommand.h"
#include "ddl/UTableCreator.h"

namespace verrandel {
namespace {

class MysqlDdl : public test::MysqlSchemaTest {
protected:
    // Column name -> "<column type>[ NOT NULL][ DEFAULT <default>][ <extra>][ CHARACTER SET <set>]" as
    // the server's catalog describes the created column (the parts SHOW CREATE TABLE prints).
    std::map<std::string, std::string> ServerColumns(const std::string& table) {
        TUniQuery query(&Connection);
        query.SetSql(
            "select COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA, CHARACTER_SET_NAME"
            " from information_schema.COLUMNS where TABLE_SCHEMA='" +
            Schema + "' and TABLE_NAME='" + table + "'");
        std::map<std::string, std::string> columns;
        for (query.Open(); !query.Eof(); query.Next()) {
            std::string text = std::string(query.Value(1).Data);
            if (std::string(query.Value(2).Data) == "NO") {
                text += " NOT NULL";
            }
            if (!query.Value(3).IsNull) {
                text += " DEFAULT " + std::string(query.Value(3).Data);
            }
            if (!std::string(query.Value(4).Data).empty()) {
                text += " " + std::string(query.Value(4).Data);
            }
            if (!query.Value(5).IsNull) {
                text += " CHARACTER SET " + std::string(query.Value(5).Data);
            }
            columns[std::string(query.Value(0).Data)] = text;
        }
        return columns;
    }
    std::string TableCollation(const std::string& table) {
        return test::QueryText(Connection,
                               "select TABLE_COLLATION from information_schema.TABLES where TABLE_SCHEMA='" +
                                   Schema + "' and TABLE_NAME='" + table + "'");
    }
    std::string KeyColumns(const std::string& table) {
        return test::QueryText(
            Connection,
            "select group_concat(COLUMN_NAME order by SEQ_IN_INDEX) from information_schema.STATISTICS"
            " where TABLE_SCHEMA='" +
                Schema + "' and TABLE_NAME='" + table + "' and INDEX_NAME='PRIMARY'");
    }
    std::vector<std::string> IndexNames(const std::string& table) {
        TUniQuery query(&Connection);
        query.SetSql("select distinct INDEX_NAME from information_schema.STATISTICS where TABLE_SCHEMA='" +
                     Schema + "' and TABLE_NAME='" + table + "' order by INDEX_NAME");
        std::vector<std::string> names;
        for (query.Open(); !query.Eof(); query.Next()) {
            names.emplace_back(query.Value(0).Data);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(MysqlDdl, MappedOracleTableIsCreatedLoadedAndThenIndexed) {
    test::TFakeDictionary dictionary;
    *dictionary.Table = test::RepresentativeOracleTable();
    TUniSqlExecutor executor(&Connection);
    TCreateDestTableCommand command(&executor, "MySQL", &dictionary);
    ASSERT_EQ(command.CreateFromSourceTable("Oracle", "HR", "EMP_DATA", "Mysql", Schema, "EMP_DATA"),
              "EMP_DATA");

    const auto columns = ServerColumns("EMP_DATA");
    // Display widths ("bigint(20)") depend on the server version; the rest is compared whole.
    const std::pair<const char*, const char*> expected[] = {
        {"ID", "bigint"},
        {"AMOUNT", "decimal(12,2) DEFAULT 0.00"},
        {"RATE", "varchar(255) DEFAULT NULL CHARACTER SET utf8mb4"},
        {"RATIO", "double DEFAULT NULL"},
        {"SCORE", "float DEFAULT NULL"},
        {"CODE", "char(3) DEFAULT 'ABC' CHARACTER SET utf8mb4"},
        {"NCODE", "char(2) DEFAULT NULL CHARACTER SET utf8mb4"},
        {"NAME", "varchar(100) DEFAULT 'O''Brien' CHARACTER SET utf8mb4"},  // the server's quoting; nullable as at the source
        {"FIRST NAME", "varchar(50) DEFAULT NULL CHARACTER SET utf8mb4"},
        {"CREATED", "datetime DEFAULT NULL"},
        {"UPDATED", "datetime(6) DEFAULT NULL"},
        {"EVENT_TZ", "datetime(3) DEFAULT NULL"},
        {"EVENT_LTZ", "datetime(6) DEFAULT NULL"},
        {"NOTES", "longtext DEFAULT NULL CHARACTER SET utf8mb4"},
        {"PHOTO", "longblob DEFAULT NULL"},
        {"LEGACY", "longblob DEFAULT NULL"},
        {"LEGACY_RAW", "longblob DEFAULT NULL"},
        {"GUID", "varbinary(2000) DEFAULT NULL"},
        {"FLAG", "bigint"},
        {"QTY", "bigint"},
        {"PRICE", "decimal(38,2) DEFAULT NULL"},
        {"PERIOD", "varchar(255) DEFAULT NULL CHARACTER SET utf8mb4"},
        {"A_COLUMN_NAME_THAT_IS_FAR_TOO_LONG_FOR_MYSQL_BECAUSE_IT_HAS_SEVE",
         "varchar(20) DEFAULT NULL CHARACTER SET utf8mb4"},
    };
    for (const auto& [name, type] : expected) {
        ASSERT_TRUE(columns.count(name)) << name;
        EXPECT_EQ(columns.at(name).rfind(type, 0), 0u) << name << ": " << columns.at(name);
    }
    EXPECT_EQ(columns.size(), 27u);
    EXPECT_EQ(columns.at("QTY").substr(columns.at("QTY").find(" ")), " DEFAULT 0");
    EXPECT_EQ(TableCollation("EMP_DATA"), "utf8mb4_general_ci");
    EXPECT_EQ(KeyColumns("EMP_DATA"), "ID,LINE_NO");
    EXPECT_EQ(IndexNames("EMP_DATA"), std::vector<std::string>{"PRIMARY"});  // data first

    // The row gets the escaped default back as it was, a 4-byte character and a time beyond 2038
    // with its microseconds.
    Connection.ExecSQL(
        "insert into `EMP_DATA` (`ID`, `LINE_NO`, `FIRST NAME`, `UPDATED`, `LEGACY_RAW`) values "
        "(1, 1, '\xF0\x9F\x98\x80 x', '2040-01-02 03:04:05.123456', x'00ff10')");
    EXPECT_EQ(test::QueryText(Connection, "select `NAME` from `EMP_DATA`"), "O'Brien");
    EXPECT_EQ(test::QueryText(Connection, "select `FIRST NAME` from `EMP_DATA`"), "\xF0\x9F\x98\x80 x");
    EXPECT_EQ(test::QueryText(Connection, "select `UPDATED` from `EMP_DATA`"), "2040-01-02 03:04:05.123456");
    EXPECT_EQ(test::QueryText(Connection, "select hex(`LEGACY_RAW`) from `EMP_DATA`"), "00FF10");

    command.CreateIndexes();
    EXPECT_EQ(IndexNames("EMP_DATA"),
              (std::vector<std::string>{"IXSCORE", "IX_CREATED", "IX_LONG", "PRIMARY", "UX_NAME"}));
    command.CreateIndexes();  // nothing left to run
}

TEST_F(MysqlDdl, OrdersGoldenRunsAsItIs) {
    std::ifstream in(test::TestDataDir() / "ddl" / "mysql_orders.sql", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    TUniSqlExecutor executor(&Connection);
    ASSERT_TRUE(executor.ExecuteScript(text.str()));
    const auto columns = ServerColumns("orders");
    EXPECT_EQ(columns.at("id").rfind("int", 0), 0u);
    EXPECT_NE(columns.at("id").find(" NOT NULL auto_increment"), std::string::npos) << columns.at("id");
    EXPECT_EQ(columns.at("note"), "varchar(20) DEFAULT 'x' CHARACTER SET utf8mb4");
    EXPECT_EQ(KeyColumns("orders"), "id");
}

TEST_F(MysqlDdl, CreateFromColumnsMakesTheCleanedTable) {
    TUniSqlExecutor executor(&Connection);
    TCreateDestTableCommand command(&executor, "Mysql", nullptr);
    command.TableCreator().SetDefaultFieldType("varchar(255)");
    ASSERT_EQ(command.CreateFromColumns(Schema, "Query Result", {"a=int", "b c"}), "query_result");
    const auto columns = ServerColumns("query_result");
    EXPECT_EQ(columns.at("a").rfind("int", 0), 0u);
    EXPECT_EQ(columns.at("b_c"), "varchar(255) DEFAULT NULL CHARACTER SET utf8mb4");
}

}  // namespace
}  // namespace verrandel
