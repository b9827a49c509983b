// A many-to-many run from an Oracle schema of another user into MariaDB, through the executable
// and a client library laid out like Instant Client: every kind of column the type map knows,
// NULLs, a 2 MB CLOB with characters outside the BMP, a date before the year 1, a NUMBER value too
// large for the configured type, a function-based index and a table in the recycle bin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "OracleDoubleRun.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UStrUtils.h"

using namespace verrandel;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// One column of the copied table: how the server describes it, how the catalog spells it, the
// MariaDB type the created table must get, the value sent and the text that must arrive
// (binary columns compared as hexadecimal).
struct TColumnCase {
    const char* Name;
    int Type, Size, Precision, Scale, Form;
    const char *DataType, *CharLength, *DataPrecision, *DataScale;
    const char* ExpectedType;
    std::string Value, Expected;
    bool Binary = false;
};

std::string Line(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& f : fields) {
        line += (line.empty() ? "" : "\t") + f;
    }
    return line + "\n";
}

std::string Cell(const std::string& table, size_t column, const std::string* value) {
    return Line({"cell", table, std::to_string(column), value ? test::FixtureText(*value) : "\\N"});
}

// A catalog table of text columns with its rows ("\N" is NULL), served to the statements that
// match route.
std::string CatalogTable(const std::string& name, const std::vector<std::string>& columns,
                         const std::vector<std::vector<std::string>>& rows, const std::string& route) {
    std::string out;
    for (const std::string& c : columns) {
        out += Line({"column", name, c, std::to_string(test::kOraVarchar), "4000", "0", "0", "1"});
    }
    for (const auto& row : rows) {
        out += Line({"row", name});
        for (size_t i = 0; i < row.size(); ++i) {
            out += Line({"cell", name, std::to_string(i), row[i]});
        }
    }
    return out + Line({"route", route, name});
}

class OracleFidelityRunTest : public test::MysqlSchemaTest {
protected:
    std::filesystem::path FHome = test::ScratchDir(test::UniqueName("oracle fidelity"));
};

}  // namespace

TEST_F(OracleFidelityRunTest, AnotherSchemaArrivesAsTheTypeMapDefinesWithWhatWasLeftOutNamed) {
    const std::string clob = "𝄞" + test::RepeatText("añ€😀 line\n", 2u << 20) + "𝄞";
    const std::string nclob = test::RepeatText("𝄞ÿ\t☕", 70000);
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    const std::vector<TColumnCase> columns = {
        {"ID", test::kOraNumber, 22, 10, 0, 1, "NUMBER", "0", "10", "0", "bigint", "1", "1"},
        {"N20", test::kOraNumber, 22, 20, 0, 1, "NUMBER", "0", "20", "0", "decimal(20,0)",
         "-12345678901234567890", "-12345678901234567890"},
        {"N12_2", test::kOraNumber, 22, 12, 2, 1, "NUMBER", "0", "12", "2", "decimal(12,2)", "-1234567890.25",
         "-1234567890.25"},
        // NUMBER without precision: the type config.ini names.
        {"NFREE", test::kOraNumber, 22, 0, -127, 1, "NUMBER", "0", "\\N", "\\N", "decimal(38,10)", "-3.14159",
         "-3.1415900000"},
        {"BF", test::kOraBinaryFloat, 4, 0, 0, 1, "BINARY_FLOAT", "0", "\\N", "\\N", "float", "0.5", "0.5"},
        {"BD", test::kOraBinaryDouble, 8, 0, 0, 1, "BINARY_DOUBLE", "0", "\\N", "\\N", "double", "2.5E-300",
         "2.5e-300"},
        {"V", test::kOraVarchar, 20, 0, 0, 1, "VARCHAR2", "20", "\\N", "\\N", "varchar(20)", "Zoë ☕ 😀 'x'",
         "Zoë ☕ 😀 'x'"},
        {"NV", test::kOraVarchar, 10, 0, 0, 2, "NVARCHAR2", "10", "\\N", "\\N", "varchar(10)", "𝄞 Ω", "𝄞 Ω"},
        {"C", test::kOraChar, 3, 0, 0, 1, "CHAR", "3", "\\N", "\\N", "char(3)", "ab ", "ab"},
        {"NC", test::kOraChar, 2, 0, 0, 2, "NCHAR", "2", "\\N", "\\N", "char(2)", "☕ ", "☕"},
        {"D", test::kOraDate, 7, 0, 0, 1, "DATE", "0", "\\N", "\\N", "datetime", "1901-02-03 04:05:06",
         "1901-02-03 04:05:06"},
        {"TS", test::kOraTimestamp, 11, 0, 6, 1, "TIMESTAMP(6)", "0", "\\N", "6", "datetime(6)",
         "2040-03-04 05:06:07.123456000", "2040-03-04 05:06:07.123456"},
        // The offset has no place in a MySQL column: the value keeps its own date and time.
        {"TSTZ", test::kOraTimestampTz, 13, 0, 6, 1, "TIMESTAMP(6) WITH TIME ZONE", "0", "\\N", "6",
         "datetime(6)", "2040-03-04 05:06:07.123456000 -03:30", "2040-03-04 05:06:07.123456"},
        {"TSLTZ", test::kOraTimestampLtz, 11, 0, 6, 1, "TIMESTAMP(6) WITH LOCAL TIME ZONE", "0", "\\N", "6",
         "datetime(6)", "2040-03-04 05:06:07.654321000", "2040-03-04 05:06:07.654321"},
        {"RW", test::kOraRaw, 16, 0, 0, 1, "RAW", "0", "\\N", "\\N", "varbinary(2000)", bytes.substr(0, 16),
         test::HexText(bytes.substr(0, 16)), true},
        {"CL", test::kOraClob, 4000, 0, 0, 1, "CLOB", "0", "\\N", "\\N", "longtext", clob, clob},
        {"NCL", test::kOraClob, 4000, 0, 0, 2, "NCLOB", "0", "\\N", "\\N", "longtext", nclob, nclob},
        {"BL", test::kOraBlob, 4000, 0, 0, 1, "BLOB", "0", "\\N", "\\N", "longblob",
         test::RepeatText(bytes, 70000), test::HexText(test::RepeatText(bytes, 70000)), true},
        {"LG", 8, 0, 0, 0, 1, "LONG", "0", "\\N", "\\N", "longblob", "long text ☕",
         test::HexText("long text ☕"), true},
    };
    // Rows: 1 every value, 2 every column NULL, 3 a date before the year 1, 4 a NUMBER with more
    // integer digits than decimal(38,10) holds, 5 one with more fraction digits (the server would
    // round it). Rows 3 to 5 fail and are named; 1 and 2 arrive.
    std::string fixture = Line({"logon", "scott", "tiger"}) + Line({"temporary", "ALLTYPES"});
    std::vector<std::vector<std::string>> catalog;
    for (const TColumnCase& c : columns) {
        fixture += Line({"column", "ALLTYPES", c.Name, std::to_string(c.Type), std::to_string(c.Size),
                         std::to_string(c.Precision), std::to_string(c.Scale), std::to_string(c.Form)});
        catalog.push_back({c.Name, c.DataType, c.CharLength, c.DataPrecision, c.DataScale, "Y", "\\N"});
    }
    const std::string bcDate = "-4712-01-01 00:00:00", tooBig = "12345678901234567890123456789",
                      tooFine = "0.12345678901";
    for (int id = 1; id <= 5; ++id) {
        fixture += Line({"row", "ALLTYPES"});
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::string text = std::to_string(id);
            const std::string* value = i == 0                                           ? &text
                                       : id == 1                                        ? &columns[i].Value
                                       : id == 3 && std::string(columns[i].Name) == "D" ? &bcDate
                                       : id == 4 && std::string(columns[i].Name) == "NFREE" ? &tooBig
                                       : id == 5 && std::string(columns[i].Name) == "NFREE" ? &tooFine
                                                                                            : nullptr;
            fixture += Cell("ALLTYPES", i, value);
        }
    }
    // HR.EMP: a LONG RAW, a plain index, a function-based one and a descending one.
    fixture += Line({"column", "EMP", "EMPNO", std::to_string(test::kOraNumber), "22", "6", "0", "1"}) +
               Line({"column", "EMP", "ENAME", std::to_string(test::kOraVarchar), "30", "0", "0", "1"}) +
               Line({"column", "EMP", "PHOTO", "24", "0", "0", "0", "1"});
    const std::string emp[][3] = {{"7369", "SMITH", "\x89PNG"}, {"7499", "ALLEN", std::string("\0\1", 2)}};
    for (const auto& row : emp) {
        fixture += Line({"row", "EMP"}) + Cell("EMP", 0, &row[0]) + Cell("EMP", 1, &row[1]) +
                   Cell("EMP", 2, &row[2]);
    }
    const std::vector<std::string> columnFields = {"COLUMN_NAME",    "DATA_TYPE",  "CHAR_LENGTH",
                                                   "DATA_PRECISION", "DATA_SCALE", "NULLABLE",
                                                   "DATA_DEFAULT"};
    fixture += CatalogTable("COLS_A", columnFields, catalog, "ALL_TAB_COLUMNS&&:TABLE_NAME=ALLTYPES") +
               CatalogTable("COLS_E", columnFields,
                            {{"EMPNO", "NUMBER", "0", "6", "0", "N", "\\N"},
                             {"ENAME", "VARCHAR2", "30", "\\N", "\\N", "Y", "\\N"},
                             {"PHOTO", "LONG RAW", "0", "\\N", "\\N", "Y", "\\N"}},
                            "ALL_TAB_COLUMNS&&:TABLE_NAME=EMP") +
               CatalogTable("IDX_A", {"COLUMN_NAME", "INDEX_NAME", "UNIQUENESS"}, {},
                            "all_ind_columns&&:TABLE_NAME=ALLTYPES") +
               CatalogTable("IDX_E", {"COLUMN_NAME", "INDEX_NAME", "UNIQUENESS"},
                            {{"EMPNO", "PK_EMP", "UNIQUE"},
                             {"ENAME", "EMP_ENAME", "NONUNIQUE"},
                             {"SYS_NC00004$", "EMP_UPPER_ENAME", "NONUNIQUE"},
                             {"SYS_NC00005$", "EMP_ENAME_DESC", "NONUNIQUE"}},
                            "all_ind_columns&&:TABLE_NAME=EMP") +
               CatalogTable("PK_A", {"COLUMN_NAME"}, {{"ID"}}, "all_cons_columns&&:TABLE_NAME=ALLTYPES") +
               CatalogTable("PK_E", {"COLUMN_NAME"}, {{"EMPNO"}}, "all_cons_columns&&:TABLE_NAME=EMP") +
               CatalogTable("TABS", {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"},
                            {{"\\N", "HR", "ALLTYPES", "TABLE"},
                             {"\\N", "HR", "BIN$5PiuADHVEeOYqgMAAB4M4A==$0", "TABLE"},
                             {"\\N", "HR", "EMP", "TABLE"}},
                            "ALL_TABLES") +
               CatalogTable("CUR", {"CURRENT_SCHEMA"}, {{"SCOTT"}}, "CURRENT_SCHEMA from dual") +
               CatalogTable("CNT_A", {"CNT"}, {{"5"}}, "count(&&ALLTYPES") +
               CatalogTable("CNT_E", {"CNT"}, {{"2"}}, "count(&&EMP") +
               Line({"route", "ALLTYPES", "ALLTYPES"}) + Line({"route", "EMP", "EMP"});
    std::ofstream(FHome / "fixture.txt", std::ios::binary) << fixture;
    std::filesystem::create_directories(FHome / "config" / "Verrandel");
    std::ofstream(FHome / "config" / "Verrandel" / "config.ini")
        << "[Databases]\r\nSourceDBType=Oracle\r\nDestDBType=Mysql\r\n[TypeMap]\r\nNumberWithoutPrecision="
           "Decimal(38,10)\r\n[Oracle]\r\nCallTimeout=30\r\n";
    std::ofstream(FHome / "s.ula", std::ios::binary)
        << "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
           "SourceStoreType=\r\nSourceSchema=HR\r\nShowViews=0\r\nSelectedItems=ALLTYPES,EMP\r\nColumns=\r\n"
           "SelectedColumnNames=\r\nMapColumns=0\r\nDestSchema="
        << Schema
        << "\r\nLoadType=Append\r\nTableMaps=-1;ALLTYPES;To Be Created|-1;EMP;To Be "
           "Created\r\nFieldsMaps=\r\n"
           "LoadRowsType=All\r\nLoadRows=0\r\nSkipRows=0\r\nErrorsToAllow=10\r\nLogFile=\r\n";

    // The client is loaded from a folder like Instant Client's, its sibling library beside it.
    const test::TRunResult r = test::RunOracleToMysql(FHome, "s.ula", Schema, VERRANDEL_OCI_INSTANT_CLIENT);
    const std::string log = ReadTextFile(FHome / "r.log");
    const std::string journal = ReadTextFile(FHome / "journal.txt");
    EXPECT_NE(r.Status, 0) << "two rows failed";

    // The created tables: every column with the type map's type.
    for (const TColumnCase& c : columns) {
        EXPECT_EQ(test::QueryText(
                      Connection,
                      "SELECT REPLACE(COLUMN_TYPE, 'bigint(20)', 'bigint') FROM information_schema.COLUMNS "
                      "WHERE TABLE_SCHEMA = '" +
                          Schema + "' AND TABLE_NAME = 'ALLTYPES' AND COLUMN_NAME = '" + c.Name + "'"),
                  c.ExpectedType)
            << c.Name << "\n"
            << log;
    }
    // Rows 1 and 2 arrived, every value as it left; 3 and 4 failed.
    EXPECT_EQ(test::QueryText(Connection, "SELECT GROUP_CONCAT(ID ORDER BY ID) FROM ALLTYPES"), "1,2") << log;
    Connection.ExecSQL("SET SESSION group_concat_max_len = 100000000");
    for (const TColumnCase& c : columns) {
        const std::string text =
            c.Binary ? "HEX(`" + std::string(c.Name) + "`)" : "CAST(`" + std::string(c.Name) + "` AS CHAR)";
        const std::string expected = std::string(c.Name) == "ID" ? "1|2" : c.Expected + "|<null>";
        const std::string got =
            test::QueryText(Connection, "SELECT GROUP_CONCAT(COALESCE(" + text +
                                            ", '<null>') ORDER BY ID SEPARATOR '|') FROM ALLTYPES");
        EXPECT_EQ(got.size(), expected.size()) << c.Name;
        EXPECT_TRUE(got == expected) << c.Name << ": " << got.substr(0, 200);
    }
    EXPECT_THAT(log,
                HasSubstr("the date 4712-01-01 00:00:00 BC lies before the year 1; MySQL cannot hold it"));
    EXPECT_THAT(log, HasSubstr(tooBig));
    EXPECT_THAT(log, HasSubstr("'0.12345678901' has more digits after the point than NFREE (decimal(38,10)) "
                               "holds; it would be rounded"));
    EXPECT_THAT(log, HasSubstr("3 rows can not convert"));
    // Every failed row is in the bad file, the one the reader failed on too (its date, which no
    // text can give, left empty).
    std::string badRows;
    for (int id : {3, 4, 5}) {
        badRows += "\"" + std::to_string(id) + "\"";
        for (size_t i = 1; i < columns.size(); ++i) {
            const bool free = std::string(columns[i].Name) == "NFREE";
            badRows += free && id == 4   ? ",\"" + tooBig + "\""
                       : free && id == 5 ? ",\"" + tooFine + "\""
                                         : ",\"\"";
        }
        badRows += "\r\n";
    }
    EXPECT_EQ(ReadTextFile(FHome / "Documents" / "Verrandel" / "alltypes_bad.csv"), badRows);

    // EMP with its LONG RAW, its primary key and plain index; the function-based and the
    // descending index are named as left out.
    EXPECT_EQ(test::QueryText(
                  Connection,
                  "SELECT GROUP_CONCAT(CONCAT(EMPNO, ' ', ENAME, ' ', HEX(PHOTO)) ORDER BY EMPNO) FROM EMP"),
              "7369 SMITH 89504E47,7499 ALLEN 0001")
        << log;
    EXPECT_EQ(test::QueryText(Connection,
                              "SELECT GROUP_CONCAT(DISTINCT INDEX_NAME ORDER BY INDEX_NAME) FROM "
                              "information_schema.STATISTICS WHERE TABLE_SCHEMA = '" +
                                  Schema + "' AND TABLE_NAME = 'EMP'"),
              "EMP_ENAME,PRIMARY")
        << log;
    EXPECT_THAT(
        log, HasSubstr("Index EMP_UPPER_ENAME of EMP is not created: it has a function-based or descending "
                       "column (SYS_NC00004$)"));
    EXPECT_THAT(log, HasSubstr("Index EMP_ENAME_DESC of EMP is not created"));
    EXPECT_THAT(log, HasSubstr("HR.BIN$5PiuADHVEeOYqgMAAB4M4A==$0 is in the recycle bin and is not listed"));

    // The client side: the call time-out from config.ini, every temporary LOB freed, no table
    // of the recycle bin read.
    EXPECT_THAT(journal, HasSubstr("CALL TIMEOUT 30000\n"));
    EXPECT_THAT(journal, Not(HasSubstr("TEMPORARY LOBS NOT FREED")));
    EXPECT_THAT(journal, Not(HasSubstr("PREPARE select * from HR.\"BIN$")));
}

// A stop signal while the run waits for the Oracle server (a query that does not answer) breaks
// the call: the run ends within seconds, not when the network gives up, as a stopped run does.
TEST_F(OracleFidelityRunTest, StopSignalBreaksTheOracleCallTheRunWaitsFor) {
    // The server stops answering after the first 500 of 1000 rows.
    std::string fixture =
        Line({"logon", "scott", "tiger"}) +
        Line({"column", "SLOW", "ID", std::to_string(test::kOraNumber), "22", "10", "0", "1"}) +
        Line({"column", "CNT", "CNT", std::to_string(test::kOraNumber), "22", "10", "0", "1"}) +
        Line({"row", "CNT"}) + Line({"cell", "CNT", "0", "1000"}) + Line({"route", "count(", "CNT"}) +
        Line({"route", "SLOW", "SLOW"}) + Line({"fail", "hang", "SCOTT.SLOW", "0", "500", "x"});
    for (int id = 1; id <= 1000; ++id) {
        fixture += Line({"row", "SLOW"}) + Line({"cell", "SLOW", "0", std::to_string(id)});
    }
    std::ofstream(FHome / "fixture.txt", std::ios::binary) << fixture;
    test::WriteOracleToMysqlConfig(FHome);
    Connection.ExecSQL("CREATE TABLE slow_copy (id INT PRIMARY KEY)");
    std::ofstream(FHome / "q.ulq", std::ios::binary)
        << "[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\nSourceStoreType=\r\n"
           "Columns=\r\nSelectedColumnNames=\r\nMapColumns=0\r\nSql=select ID from SCOTT.SLOW\r\nDestSchema="
        << Schema
        << "\r\nDestTable=slow_copy\r\nLoadType=0\r\nSaveToSqlFile=\r\nSqlToSqlEncoding=\r\nDestFields=\r\n"
           "LoadRowsType=All\r\nLoadRows=0\r\nSkipRows=0\r\nErrorsToAllow=0\r\nLogFile=\r\n";
    const auto& server = test::MysqlTestServer();
    const pid_t pid =
        test::StartProgram(test::kVerrandelBinary,
                           {"session=" + (FHome / "q.ulq").string(), "logfile=" + (FHome / "r.log").string(),
                            "oracle_username=scott", "oracle_database=SALES", "mysql_server=" + server.Host,
                            "mysql_port=" + std::to_string(server.Port), "mysql_username=" + server.User,
                            "mysql_database=" + Schema},
                           FHome,
                           {"VERRANDEL_MYSQL_PASSWORD=" + server.Password, "VERRANDEL_ORACLE_PASSWORD=tiger",
                            "VERRANDEL_OCI_LIBRARY=" VERRANDEL_OCI_DOUBLE,
                            "VERRANDEL_OCI_DOUBLE_FIXTURE=" + (FHome / "fixture.txt").string(),
                            "VERRANDEL_OCI_DOUBLE_JOURNAL=" + (FHome / "journal.txt").string()});
    // Logons and the query's start take far less; the double gives up by itself after 30 s.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const auto stopped = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    const test::TRunResult r = test::WaitProgram(pid, FHome, 25);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10));
    const std::string log = ReadTextFile(FHome / "r.log");
    const std::string journal = ReadTextFile(FHome / "journal.txt");
    EXPECT_EQ(r.Status, 1) << r.Err << log;
    EXPECT_THAT(journal, HasSubstr("HANG select"));
    EXPECT_THAT(journal, HasSubstr("HANG ENDED BY A BREAK"));
    EXPECT_THAT(journal, Not(HasSubstr("HANG ENDED BY THE NETWORK")));
    EXPECT_THAT(log, HasSubstr("Stopped"));
    EXPECT_THAT(log, HasSubstr("ORA-01013"));
    EXPECT_THAT(log, HasSubstr("End Convert"));
    // The rows read before the server stopped answering are in the target, as the summary says.
    const std::string inTarget = test::QueryText(Connection, "SELECT COUNT(*) FROM slow_copy");
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM slow_copy WHERE id BETWEEN 1 AND 500"),
              inTarget);
    EXPECT_THAT(log, HasSubstr("Rows: " + inTarget + " handed to the writer = " + inTarget + " written"));
    EXPECT_THAT(log, HasSubstr("Total Convert Records: " + inTarget + "\r\n"));
    EXPECT_NE(inTarget, "0");
}
