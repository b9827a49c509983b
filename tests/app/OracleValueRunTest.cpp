// Values of every Oracle column kind, as the client library delivers them in the session's text
// forms, copied by the executable into MariaDB: what arrives must be the value that left, a value
// MariaDB cannot hold must fail its row visibly, and created tables must get types that hold the
// values.
#include <gtest/gtest.h>

#include <fstream>

#include "OracleDoubleRun.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UStrUtils.h"

using namespace verrandel;

namespace {

std::string AllBytes(size_t repeat) {
    std::string bytes;
    for (size_t r = 0; r < repeat; ++r) {
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
        }
    }
    return bytes;
}

struct TOracleColumn {
    const char* Name;
    int Type, Size, Precision, Scale, Form;
};

// Character columns the server reports with the implicit form (1) unless they are national.
std::string ColumnLine(const std::string& table, const TOracleColumn& c) {
    const bool text = c.Type == test::kOraVarchar || c.Type == test::kOraChar || c.Type == test::kOraClob;
    const int form = text && c.Form == 0 ? 1 : c.Form;
    return "column\t" + table + "\t" + c.Name + "\t" + std::to_string(c.Type) + "\t" +
           std::to_string(c.Size) + "\t" + std::to_string(c.Precision) + "\t" + std::to_string(c.Scale) +
           "\t" + std::to_string(form) + "\n";
}

std::string CellLine(const std::string& table, size_t column, const std::string* value) {
    return "cell\t" + table + "\t" + std::to_string(column) + "\t" +
           (value ? test::FixtureText(*value) : "\\N") + "\n";
}

class OracleValueRunTest : public test::MysqlSchemaTest {
protected:
    void SetUp() override {
        test::MysqlSchemaTest::SetUp();
        test::WriteOracleToMysqlConfig(FHome);
    }

    test::TRunResult Run(const std::string& session, const std::string& fixture) {
        std::ofstream(FHome / "fixture.txt", std::ios::binary) << "logon\tscott\ttiger\n" << fixture;
        return test::RunOracleToMysql(FHome, session, Schema);
    }

    // A query session copying "select <columns> from SCOTT.<table>" into destTable.
    void WriteQuerySession(const std::string& columns, const std::string& table, const std::string& destTable,
                           int errorsToAllow) {
        std::ofstream(FHome / "q.ulq", std::ios::binary)
            << "[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\nSourceStoreType="
               "\r\n"
               "Columns=\r\nSelectedColumnNames=\r\nMapColumns=0\r\nSql=select "
            << columns << " from SCOTT." << table << "\r\nDestSchema=" << Schema
            << "\r\nDestTable=" << destTable
            << "\r\nLoadType=0\r\nSaveToSqlFile=\r\nSqlToSqlEncoding=\r\nDestFields=\r\nLoadRowsType=All\r\n"
               "LoadRows=0\r\nSkipRows=0\r\nErrorsToAllow="
            << errorsToAllow << "\r\nLogFile=\r\n";
    }

    std::string LogText() const { return test::OracleRunLog(FHome); }

    std::filesystem::path FHome = test::ScratchDir(test::UniqueName("oracle values"));
};

// One source column, the MariaDB column it goes into, and the texts that must arrive for the
// texts the server sends ("<null>": NULL). Every column is NULL in the first row as well.
struct TValueCase {
    TOracleColumn Source;
    const char* DestType;
    std::vector<std::pair<std::string, std::string>> Values;
    bool Binary = false;
};

}  // namespace

TEST_F(OracleValueRunTest, EveryColumnKindArrivesUnchanged) {
    const std::string blob = AllBytes(300);  // 76,800 bytes
    const std::string clob = test::RepeatText("añ€😀 line\n", 70000);
    const std::string nclob = test::RepeatText("𝄞ÿ\t", 70000);
    const std::vector<TValueCase> cases = {
        {{"N10", test::kOraNumber, 22, 10, 0, 0},
         "BIGINT",
         {{"0", "0"}, {"-2147483649", "-2147483649"}, {"9999999999", "9999999999"}}},
        {{"N20", test::kOraNumber, 22, 20, 0, 0},
         "DECIMAL(20,0)",
         {{"9007199254740993", "9007199254740993"},
          {"-12345678901234567890", "-12345678901234567890"},
          {"99999999999999999999", "99999999999999999999"}}},
        {{"N38", test::kOraNumber, 22, 38, 0, 0},
         "DECIMAL(38,0)",
         {{"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
          {"-99999999999999999999999999999999999999", "-99999999999999999999999999999999999999"}}},
        {{"N18_4", test::kOraNumber, 22, 18, 4, 0},
         "DECIMAL(18,4)",
         {{"-.5", "-0.5000"}, {".0001", "0.0001"}, {"12345678901234.5678", "12345678901234.5678"}}},
        {{"NFREE", test::kOraNumber, 22, 0, -127, 0},
         "DOUBLE",
         {{"1.0E-130", "1e-130"}, {"9.99E+125", "9.99e125"}, {"-123.456", "-123.456"}, {"0.1", "0.1"}}},
        {{"NFREE_DEC", test::kOraNumber, 22, 0, -127, 0},
         "DECIMAL(65,30)",
         {{"-.000000000000000000000000000001", "-0.000000000000000000000000000001"},
          {"12345678901234567890123456789012345",
           "12345678901234567890123456789012345.000000000000000000000000000000"}}},
        {{"BD", test::kOraBinaryDouble, 8, 0, 0, 0},
         "DOUBLE",
         {{"1.7976931348623157E+308", "1.7976931348623157e308"},
          {"-0.1", "-0.1"},
          {"123456789.123456789", "123456789.12345679"}}},
        {{"BF", test::kOraBinaryFloat, 4, 0, 0, 0},
         "DOUBLE",
         {{"0.1", "0.1"}, {"-3.4028235E+38", "-3.4028235e38"}, {"16777217", "16777216"}}},
        {{"D", test::kOraDate, 7, 0, 0, 0},
         "DATETIME",
         {{"2021-03-04 05:06:07", "2021-03-04 05:06:07"}, {"9999-12-31 23:59:59", "9999-12-31 23:59:59"}}},
        // MariaDB keeps six fraction digits; the rest is cut, never rounded into the next second.
        {{"TS9", test::kOraTimestamp, 11, 0, 9, 0},
         "DATETIME(6)",
         {{"2021-03-04 05:06:07.123456789", "2021-03-04 05:06:07.123456"},
          {"1999-12-31 23:59:59.999999999", "1999-12-31 23:59:59.999999"}}},
        {{"TS3", test::kOraTimestamp, 11, 0, 3, 0},
         "DATETIME(3)",
         {{"2021-03-04 05:06:07.120000000", "2021-03-04 05:06:07.120"}}},
        {{"TSLTZ", test::kOraTimestampLtz, 11, 0, 6, 0},
         "DATETIME(6)",
         {{"2021-03-04 05:06:07.654321000", "2021-03-04 05:06:07.654321"}}},
        // The offset keeps its sign (east of UTC too); six fraction digits as for every timestamp.
        {{"TSTZ", test::kOraTimestampTz, 13, 0, 9, 0},
         "VARCHAR(40)",
         {{"2021-03-04 05:06:07.123456789 +02:00", "2021-03-04 05:06:07.123456 +02:00"},
          {"2021-03-04 05:06:07.000000000 -03:30", "2021-03-04 05:06:07.000000 -03:30"}}},
        // A date column takes the date and time as written; the offset has no place there.
        {{"TSTZ_DT", test::kOraTimestampTz, 13, 0, 9, 0},
         "DATETIME(6)",
         {{"2021-03-04 05:06:07.123456789 +02:00", "2021-03-04 05:06:07.123456"},
          {"2021-03-04 05:06:07.000000000 -03:30", "2021-03-04 05:06:07.000000"}}},
        {{"IYM", test::kOraIntervalYM, 5, 0, 0, 0},
         "VARCHAR(20)",
         {{"+02-03", "+02-03"}, {"-01-11", "-01-11"}}},
        {{"IDS", test::kOraIntervalDS, 11, 0, 6, 0},
         "VARCHAR(30)",
         {{"+03 04:05:06.789000", "+03 04:05:06.789000"}}},
        {{"C5", test::kOraChar, 5, 0, 0, 0}, "VARCHAR(5)", {{"ab   ", "ab   "}, {"é    ", "é    "}}},
        {{"NC3", test::kOraChar, 3, 0, 0, test::kOraNational}, "VARCHAR(3)", {{"☕  ", "☕  "}}},
        {{"V", test::kOraVarchar, 20, 0, 0, 0},
         "VARCHAR(20)",
         {{"Zoë ☕ 😀", "Zoë ☕ 😀"}, {" a\\b'\"\t", " a\\b'\"\t"}}},
        {{"NV", test::kOraVarchar, 10, 0, 0, test::kOraNational}, "VARCHAR(10)", {{"𝄞 Ω", "𝄞 Ω"}}},
        {{"CL", test::kOraClob, 4000, 0, 0, 0}, "LONGTEXT", {{clob, clob}, {"x", "x"}}},
        {{"NCL", test::kOraClob, 4000, 0, 0, test::kOraNational}, "LONGTEXT", {{nclob, nclob}}},
        {{"RW", test::kOraRaw, 256, 0, 0, 0},
         "VARBINARY(256)",
         {{AllBytes(1), test::HexText(AllBytes(1))}},
         true},
        // Into a text column a RAW value arrives as its hexadecimal text, as Oracle shows it.
        {{"RW_TEXT", test::kOraRaw, 16, 0, 0, 0},
         "CHAR(32)",
         {{AllBytes(1).substr(0, 16), test::HexText(AllBytes(1).substr(0, 16))}}},
        {{"BL", test::kOraBlob, 4000, 0, 0, 0},
         "LONGBLOB",
         {{blob, test::HexText(blob)}, {std::string("\0", 1), "00"}},
         true},
    };
    size_t rows = 0;
    std::string fixture = ColumnLine("VALS", {"ID", test::kOraNumber, 22, 10, 0, 0});
    std::string names = "ID", create = "CREATE TABLE vals (id INT PRIMARY KEY";
    for (const TValueCase& c : cases) {
        fixture += ColumnLine("VALS", c.Source);
        names += std::string(", ") + c.Source.Name;
        create += std::string(", ") + c.Source.Name + " " + c.DestType;
        rows = std::max(rows, c.Values.size() + 1);
    }
    for (size_t r = 0; r < rows; ++r) {
        const std::string id = std::to_string(r);
        fixture += "row\tVALS\n" + CellLine("VALS", 0, &id);
        for (size_t c = 0; c < cases.size(); ++c) {
            const auto& values = cases[c].Values;
            fixture += CellLine("VALS", c + 1, r > 0 && r <= values.size() ? &values[r - 1].first : nullptr);
        }
    }
    fixture += ColumnLine("CNT", {"CNT", test::kOraNumber, 22, 10, 0, 0}) + "row\tCNT\ncell\tCNT\t0\t" +
               std::to_string(rows) + "\nroute\tcount(\tCNT\nroute\tVALS\tVALS\n";
    Connection.ExecSQL(create + ") CHARACTER SET utf8mb4");
    WriteQuerySession(names, "VALS", "vals", 0);
    const test::TRunResult r = Run("q.ulq", fixture);
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM vals"), std::to_string(rows)) << LogText();
    Connection.ExecSQL("SET SESSION group_concat_max_len = 100000000");
    for (const TValueCase& c : cases) {
        std::string expected = "<null>";
        for (size_t i = 0; i + 1 < rows; ++i) {
            expected += "|" + (i < c.Values.size() ? c.Values[i].second : std::string("<null>"));
        }
        const std::string column = c.Source.Name;
        const std::string text = c.Binary ? "HEX(" + column + ")" : "CAST(" + column + " AS CHAR)";
        EXPECT_EQ(test::QueryText(Connection, "SELECT GROUP_CONCAT(COALESCE(" + text +
                                                  ", '<null>') ORDER BY id SEPARATOR '|') FROM vals"),
                  expected)
            << column << " " << c.DestType;
    }
}

TEST_F(OracleValueRunTest, NonFiniteBinaryFloatsFailTheirRowsInsteadOfArrivingChanged) {
    // MariaDB has no infinity and no NaN: those rows fail and are named; the finite ones arrive.
    const struct {
        const char* Value;
        bool Arrives;
    } cases[] = {{"inf", false}, {"-inf", false}, {"nan", false}, {"1.5", true}, {"-0", true}};
    std::string fixture = ColumnLine("FLOATS", {"ID", test::kOraNumber, 22, 10, 0, 0}) +
                          ColumnLine("FLOATS", {"BD", test::kOraBinaryDouble, 8, 0, 0, 0}) +
                          ColumnLine("FLOATS", {"BF", test::kOraBinaryFloat, 4, 0, 0, 0});
    std::string arriving;
    int failing = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = std::to_string(i + 1), value = cases[i].Value;
        fixture += "row\tFLOATS\n" + CellLine("FLOATS", 0, &id) + CellLine("FLOATS", 1, &value) +
                   CellLine("FLOATS", 2, &value);
        if (cases[i].Arrives) {
            arriving += (arriving.empty() ? "" : ",") + id;
        } else {
            ++failing;
        }
    }
    fixture += ColumnLine("CNT", {"CNT", test::kOraNumber, 22, 10, 0, 0}) + "row\tCNT\ncell\tCNT\t0\t" +
               std::to_string(std::size(cases)) + "\nroute\tcount(\tCNT\nroute\tFLOATS\tFLOATS\n";
    Connection.ExecSQL("CREATE TABLE floats (id INT PRIMARY KEY, bd DOUBLE, bf FLOAT)");
    WriteQuerySession("ID, BD, BF", "FLOATS", "floats", 50);
    const test::TRunResult r = Run("q.ulq", fixture);
    EXPECT_EQ(test::QueryText(Connection, "SELECT GROUP_CONCAT(id ORDER BY id) FROM floats"), arriving)
        << LogText();
    EXPECT_EQ(test::QueryText(Connection, "SELECT GROUP_CONCAT(CONCAT(bd, '/', bf) ORDER BY id) FROM floats"),
              "1.5/1.5,0/0")
        << LogText();
    EXPECT_NE(r.Status, 0) << "rows that failed fail the run";
    EXPECT_NE(ReadTextFile(FHome / "r.log")
                  .find("Total Convert Records: " + std::to_string(std::size(cases) - failing)),
              std::string::npos)
        << LogText();
}

TEST_F(OracleValueRunTest, TableCreatedFromTheSourceStructureHoldsEveryValue) {
    // The column as the query describes it, as the catalog spells it (type, char length,
    // precision, scale; "\N" is NULL), a value, the MariaDB type it must get and the value's text there.
    const struct {
        TOracleColumn Source;
        const char *DataType, *CharLength, *Precision, *Scale;
        std::string Value;
        const char *ExpectedType, *Expected;
    } cases[] = {
        {{"N10", test::kOraNumber, 22, 10, 0, 0},
         "NUMBER",
         "0",
         "10",
         "0",
         "-9999999999",
         "bigint",
         "-9999999999"},
        {{"N20", test::kOraNumber, 22, 20, 0, 0},
         "NUMBER",
         "0",
         "20",
         "0",
         "99999999999999999999",
         "decimal(20,0)",
         "99999999999999999999"},
        {{"NINT", test::kOraNumber, 22, 38, 0, 0},
         "NUMBER",
         "0",
         "\\N",
         "0",
         "12345678901234567890123456789012345678",
         "decimal(38,0)",
         "12345678901234567890123456789012345678"},
        {{"NFREE", test::kOraNumber, 22, 0, -127, 0},
         "NUMBER",
         "0",
         "\\N",
         "\\N",
         "-3.14159",
         "decimal(65,30)",
         "-3.141590000000000000000000000000"},
        {{"NBIG", test::kOraNumber, 22, 0, -127, 0},
         "NUMBER",
         "0",
         "\\N",
         "\\N",
         "1.2345678901234567890123E+22",
         "decimal(65,30)",
         "12345678901234567890123.000000000000000000000000000000"},
        {{"N3_5", test::kOraNumber, 22, 3, 5, 0},
         "NUMBER",
         "0",
         "3",
         "5",
         ".00999",
         "decimal(5,5)",
         "0.00999"},
        {{"N12_2", test::kOraNumber, 22, 12, 2, 0},
         "NUMBER",
         "0",
         "12",
         "2",
         "-1234567890.25",
         "decimal(12,2)",
         "-1234567890.25"},
        {{"BD", test::kOraBinaryDouble, 8, 0, 0, 0},
         "BINARY_DOUBLE",
         "0",
         "\\N",
         "\\N",
         "2.5E-300",
         "double",
         "2.5e-300"},
        {{"BF", test::kOraBinaryFloat, 4, 0, 0, 0}, "BINARY_FLOAT", "0", "\\N", "\\N", "0.1", "float", "0.1"},
        {{"D", test::kOraDate, 7, 0, 0, 0},
         "DATE",
         "0",
         "\\N",
         "\\N",
         "1901-02-03 04:05:06",
         "datetime",
         "1901-02-03 04:05:06"},
        {{"TS9", test::kOraTimestamp, 11, 0, 9, 0},
         "TIMESTAMP(9)",
         "0",
         "\\N",
         "9",
         "2040-03-04 05:06:07.123456789",
         "datetime(6)",
         "2040-03-04 05:06:07.123456"},
        {{"V", test::kOraVarchar, 10, 0, 0, 0},
         "VARCHAR2",
         "10",
         "\\N",
         "\\N",
         "😀😀😀😀😀😀😀😀😀😀",
         "varchar(10)",
         "😀😀😀😀😀😀😀😀😀😀"},
        {{"NV", test::kOraVarchar, 4, 0, 0, test::kOraNational},
         "NVARCHAR2",
         "4",
         "\\N",
         "\\N",
         "Ωé€𝄞",
         "varchar(4)",
         "Ωé€𝄞"},
        {{"C", test::kOraChar, 3, 0, 0, 0},
         "CHAR",
         "3",
         "\\N",
         "\\N",
         "ab ",
         "char(3)",
         "ab"},  // MariaDB strips CHAR
                 // blanks
    };
    std::string fixture;
    for (const char* column : {"COLUMN_NAME", "DATA_TYPE", "CHAR_LENGTH", "DATA_PRECISION", "DATA_SCALE",
                               "NULLABLE", "DATA_DEFAULT"}) {
        fixture += ColumnLine("COLS", {column, test::kOraVarchar, 128, 0, 0, 0});
    }
    fixture += ColumnLine("NOIDX", {"COLUMN_NAME", test::kOraVarchar, 128, 0, 0, 0}) +
               ColumnLine("NOIDX", {"INDEX_NAME", test::kOraVarchar, 128, 0, 0, 0}) +
               ColumnLine("NOIDX", {"UNIQUENESS", test::kOraVarchar, 9, 0, 0, 0}) +
               ColumnLine("NOPK", {"COLUMN_NAME", test::kOraVarchar, 128, 0, 0, 0}) +
               ColumnLine("CNT", {"CNT", test::kOraNumber, 22, 10, 0, 0}) + "row\tCNT\ncell\tCNT\t0\t1\n" +
               ColumnLine("SCHEMA", {"CURRENT_SCHEMA", test::kOraVarchar, 128, 0, 0, 0}) +
               "row\tSCHEMA\ncell\tSCHEMA\t0\tSCOTT\n" + "row\tNUMS\n";
    for (const char* column : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}) {
        fixture += ColumnLine("TABLES", {column, test::kOraVarchar, 128, 0, 0, 0});
    }
    fixture +=
        "row\tTABLES\ncell\tTABLES\t0\t\\N\ncell\tTABLES\t1\tSCOTT\ncell\tTABLES\t2\tNUMS\n"
        "cell\tTABLES\t3\tTABLE\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        fixture += ColumnLine("NUMS", c.Source) + CellLine("NUMS", i, &c.Value) + "row\tCOLS\n";
        const std::string catalog[] = {c.Source.Name, c.DataType, c.CharLength, c.Precision,
                                       c.Scale,       "Y",        "\\N"};
        for (size_t f = 0; f < std::size(catalog); ++f) {
            fixture += "cell\tCOLS\t" + std::to_string(f) + "\t" + catalog[f] + "\n";
        }
    }
    // Catalog statements first, then the count, then the rows.
    fixture +=
        "route\tCURRENT_SCHEMA\tSCHEMA\nroute\tALL_TABLES\tTABLES\nroute\tALL_TAB_COLUMNS\tCOLS\nroute\tall_"
        "ind_columns\tNOIDX\nroute\tall_cons_columns\tNOPK\n"
        "route\tcount(\tCNT\nroute\tNUMS\tNUMS\n";
    const std::string dest = Schema;
    std::ofstream(FHome / "t.ula", std::ios::binary)
        << "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
           "SourceStoreType=\r\nSourceSchema=SCOTT\r\nShowViews=0\r\nSelectedItems=NUMS\r\nColumns=\r\n"
           "SelectedColumnNames=\r\nMapColumns=0\r\nSourceTable=NUMS\r\nDestSchema="
        << dest
        << "\r\nLoadType=Append\r\nTableMaps=-1;NUMS;To Be Created\r\nFieldsMaps=\r\nLoadRowsType=All\r\n"
           "LoadRows=0\r\nSkipRows=0\r\nErrorsToAllow=0\r\nLogFile=\r\n";
    const test::TRunResult r = Run("t.ula", fixture);
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    for (const auto& c : cases) {
        const std::string column = c.Source.Name;
        EXPECT_EQ(test::QueryText(
                      Connection,
                      "SELECT REPLACE(COLUMN_TYPE, 'bigint(20)', 'bigint') FROM information_schema.COLUMNS "
                      "WHERE TABLE_SCHEMA = '" +
                          dest + "' AND TABLE_NAME = 'NUMS' AND COLUMN_NAME = '" + column + "'"),
                  c.ExpectedType)
            << column << LogText();
        EXPECT_EQ(test::QueryText(Connection, "SELECT CAST(`" + column + "` AS CHAR) FROM NUMS"), c.Expected)
            << column;
    }
}
