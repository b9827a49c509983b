// Values that look like NULL, empty dates, bits, exact decimals and numbers in either notation
// reach the target as the source holds them, whatever the write method, through the executable
// (MySQL to MySQL); rows that cannot be stored land in the bad file and nowhere else. Then the
// session and sampling cases around them: stale column positions, subset and all-NULL samples,
// dates read per record and in ISO form, long session values, field maps with blanks, and a
// script file that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "RunProgram.h"
#include "TargetRows.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UStrUtils.h"

using namespace verrandel;

namespace {

using TKeys = std::vector<std::pair<std::string, std::string>>;

class ValueRunFixture : public test::MysqlSchemaTest {
protected:
    void SetUp() override {
        test::MysqlSchemaTest::SetUp();
        Dest = Schema + "_d";
        Connection.ExecSQL("CREATE DATABASE `" + Dest + "` CHARACTER SET utf8mb4");
        WriteConfig("");
    }
    void TearDown() override {
        Connection.ExecSQL("DROP DATABASE IF EXISTS `" + Dest + "`");
        test::MysqlSchemaTest::TearDown();
    }

    // config.ini: MySQL on both sides and the write method ("" for the writer's own choice).
    void WriteConfig(const std::string& method) {
        std::filesystem::create_directories(FHome / "config" / "Verrandel");
        std::string config = "[Databases]\r\nSourceDBType=Mysql\r\nDestDBType=Mysql\r\n";
        if (!method.empty())
            config += "[DBWrite]\r\nWriteMethod=" + method + "\r\n";
        std::ofstream(FHome / "config" / "Verrandel" / "config.ini", std::ios::trunc) << config;
    }

    void WriteSession(const std::string& name, const TKeys& keys) {
        std::string text = "[Load]\r\n";
        for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
        std::ofstream(FHome / name, std::ios::binary | std::ios::trunc) << text;
    }

    // The keys of a session into one target table: the head, then the common tail; extra keys
    // replace or follow them.
    static TKeys OneTargetSession(TKeys keys, const TKeys& extra) {
        const TKeys tail{{"SaveToSqlFile", ""}, {"SqlToSqlEncoding", ""}, {"DestFields", ""},
                         {"LoadRowsType", "All"}, {"LoadRows", "0"},          {"SkipRows", "0"},
                         {"ErrorsToAllow", "0"},  {"LogFile", ""}};
        keys.insert(keys.end(), tail.begin(), tail.end());
        for (const auto& [key, value] : extra) {
            auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& kv) { return kv.first == key; });
            if (it != keys.end())
                it->second = value;
            else
                keys.emplace_back(key, value);
        }
        return keys;
    }

    // One table into one table of the same name.
    TKeys TableSession(const std::string& table, const std::string& loadType, const TKeys& extra = {}) const {
        const std::string code = loadType == "Append"    ? "0"
                                 : loadType == "Replace" ? "1"
                                 : loadType == "Update"  ? "2"
                                                         : "3";
        return OneTargetSession({{"ConvertType", "TableToTable"},
                                 {"SourceType", "Table"},
                                 {"DestType", "Table"},
                                 {"SourceSchema", Schema},
                                 {"SourceTable", table},
                                 {"DestSchema", Dest},
                                 {"DestTable", table},
                                 {"LoadType", code},
                                 {"UpdateKey", "id"}},
                                extra);
    }

    test::TRunResult Run(const std::string& session, const std::string& shellPrefix = "") {
        const auto& s = test::MysqlTestServer();
        std::filesystem::remove(FHome / "r.log");
        std::vector<std::string> args{"session=" + (FHome / session).string(),
                                      "logfile=" + (FHome / "r.log").string(),
                                      "mysql_server=" + s.Host,
                                      "mysql_port=" + std::to_string(s.Port),
                                      "mysql_username=" + s.User,
                                      "mysql_database=" + Schema};
        const std::vector<std::string> env{"VERRANDEL_MYSQL_PASSWORD=" + s.Password};
        if (shellPrefix.empty())
            return test::RunProgram(test::kVerrandelBinary, args, FHome, env);
        // The program started by a shell that first applies the prefix (limits, signals).
        args.insert(args.begin(), {"-c", shellPrefix + "; exec \"$0\" \"$@\"", test::kVerrandelBinary.string()});
        return test::RunProgram("/bin/sh", args, FHome, env);
    }

    std::string LogText() const { return ReadTextFile(FHome / "r.log"); }

    std::vector<std::string> Rows(const std::string& schema, const std::string& table) {
        return test::TableRows(Connection, schema, table);
    }
    static std::string RowDifference(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected) {
        return test::RowDifference(actual, expected);
    }

    std::filesystem::path BadFile(const std::string& table) const {
        return FHome / "Documents" / "Verrandel" / (LowerCase(table) + "_bad.csv");
    }

    // The first field (the key) of every line of the item's bad file, quotes removed.
    std::set<std::string> BadKeys(const std::string& table) const {
        std::set<std::string> keys;
        if (!std::filesystem::exists(BadFile(table)))
            return keys;
        std::string text = ReadFileBytes(BadFile(table));
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3);
        for (const std::string& line : SplitLines(text)) {
            std::string key = Trim(line.substr(0, line.find(',')));
            key.erase(std::remove_if(key.begin(), key.end(), [](char c) { return c == '"' || c == '\''; }),
                      key.end());
            if (!key.empty())
                keys.insert(key);
        }
        return keys;
    }

    std::string Dest;
    std::filesystem::path FHome = test::ScratchDir(test::UniqueName("value integrity"));
};

// ---- every write method over the values that were changed on the way ----

struct TMethodCase {
    const char* Method;  // config.ini [DBWrite] WriteMethod ("" for the writer's own choice)
    const char* LoadType;
    bool KeyUnique;  // the target's id is its primary key (without it Upsert updates by the key)
};

void PrintTo(const TMethodCase& c, std::ostream* os) {
    *os << (c.Method[0] ? c.Method : "default") << " " << c.LoadType << (c.KeyUnique ? "" : " no unique key");
}

std::string MethodCaseName(const ::testing::TestParamInfo<TMethodCase>& info) {
    return std::string(info.param.Method[0] ? info.param.Method : "default") + "_" + info.param.LoadType +
           (info.param.KeyUnique ? "" : "_NoUniqueKey");
}

// Source columns and target columns (same names); the texts into DECIMAL and DOUBLE come from
// text columns, so the notation of each target column is detected from its first value.
constexpr const char* kSourceColumns =
    "id INT PRIMARY KEY, t VARCHAR(20), e ENUM('null','(null)','x'), j JSON, d DATE, dt VARCHAR(20), "
    "b1 BIT(1), b8 BIT(8), dec38 DECIMAL(38,10), cd VARCHAR(20), cf VARCHAR(20)";
constexpr const char* kTargetColumns =
    "id INT, t VARCHAR(20), e ENUM('null','(null)','x'), j JSON, d DATE, dt DATE, b1 BIT(1), b8 BIT(8), "
    "dec38 DECIMAL(38,10), cd DECIMAL(20,4), cf DOUBLE";

struct TValueRow {
    const char* Source;    // the row in the source
    const char* Expected;  // the row the target must hold; nullptr: the row fails
};

const TValueRow kValueRows[] = {
    // The null texts and valid early dates; the first numbers fix the notations: cd the decimal
    // point with groups, cf the decimal comma.
    {"(1, 'null', 'null', 'null', '1900-01-01', '2021-03-04', 1, 165, "
     "12345678901234567890.1234567891, '1,234.5', '7.654,32')",
     "(1, 'null', 'null', 'null', '1900-01-01', '2021-03-04', 1, 165, "
     "12345678901234567890.1234567891, 1234.5, 7654.32)"},
    // A text "1900-01-01" is the empty-date mark for a date column.
    {"(2, '(null)', '(null)', NULL, '1899-12-31', '1900-01-01', 0, 0, -0.0000000001, '7,654', '12,5')",
     "(2, '(null)', '(null)', NULL, '1899-12-31', NULL, 0, 0, -0.0000000001, 7654, 12.5)"},
    {"(3, '\\\\N', 'x', '\"x\"', NULL, '-', NULL, 255, 9999999999999999999999999999.9999999999, "
     "'1,234,567.891', '1.234.567,5')",
     "(3, '\\\\N', 'x', '\"x\"', NULL, NULL, NULL, 255, 9999999999999999999999999999.9999999999, "
     "1234567.891, 1234567.5)"},
    // Empty texts: kept in text columns, NULL for numbers and dates.
    {"(4, '', 'x', '[]', '2020-02-29', '', 1, 1, 0, '', '-')",
     "(4, '', 'x', '[]', '2020-02-29', NULL, 1, 1, 0, NULL, NULL)"},
    {"(5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
     "(5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"},
    // Not numbers of their column's notation, never read another way.
    {"(6, 'a', 'x', '1', NULL, NULL, 0, 2, 1, '12,5', '1')", nullptr},
    {"(7, 'b', 'x', '2', NULL, NULL, 0, 3, 1, '1', '7.65')", nullptr},
    // A date text that no format reads.
    {"(8, 'c', 'x', '3', NULL, 'not a date', 0, 4, 1, '1', '1')", nullptr},
};

class ValueIntegrityRunTest : public ValueRunFixture, public ::testing::WithParamInterface<TMethodCase> {};

TEST_P(ValueIntegrityRunTest, ValuesArriveAsTheSourceHoldsThemAndBadRowsGoToTheBadFile) {
    const TMethodCase& c = GetParam();
    WriteConfig(c.Method);
    const std::string loadType = c.LoadType;
    Connection.ExecSQL(std::string("CREATE TABLE src (") + kSourceColumns + ")");
    Connection.ExecSQL(std::string("CREATE TABLE exp (") + kTargetColumns + ")");
    const std::string key = c.KeyUnique ? ", PRIMARY KEY (id)" : ", KEY (id)";
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.src (" + kTargetColumns + key + ")");
    // Rows already there: Replace removes them; Update and Upsert change them, except the rows
    // that fail, which keep their old values.
    const std::string old = "'old', 'x', NULL, '2000-01-01', NULL, 0, 0, 0, 0, 0)";
    std::set<std::string> failed;
    for (const TValueRow& row : kValueRows) {
        Connection.ExecSQL(std::string("INSERT INTO src VALUES ") + row.Source);
        const std::string id = std::string(row.Source).substr(1, std::string(row.Source).find(',') - 1);
        if (row.Expected == nullptr)
            failed.insert(id);
        if (loadType == "Update" || loadType == "Upsert")
            Connection.ExecSQL("INSERT INTO `" + Dest + "`.src VALUES (" + id + ", " + old);
        if (row.Expected != nullptr)
            Connection.ExecSQL(std::string("INSERT INTO exp VALUES ") + row.Expected);
        else if (loadType == "Update" || loadType == "Upsert")
            Connection.ExecSQL("INSERT INTO exp VALUES (" + id + ", " + old);
    }
    if (loadType == "Replace")
        Connection.ExecSQL("INSERT INTO `" + Dest + "`.src VALUES (100, " + old);
    // The field list as the wizard stored it before its NULLIF column was hidden: "NULL" as
    // every field's NULLIF text, which a database value never matches.
    std::string fields;
    for (const char* name : {"id", "t", "e", "j", "d", "dt", "b1", "b8", "dec38", "cd", "cf"})
        fields += std::string(fields.empty() ? "" : "|") + name + ";;;NULL";
    WriteSession("v.uld", TableSession("src", loadType, {{"DestFields", fields}}));

    const test::TRunResult r = Run("v.uld");
    EXPECT_EQ(r.Status, 1) << r.Err << LogText();
    EXPECT_EQ(RowDifference(Rows(Dest, "src"), Rows(Schema, "exp")), "") << LogText();
    EXPECT_EQ(BadKeys("src"), failed) << ReadFileBytes(BadFile("src")) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ValueIntegrityRunTest,
    ::testing::Values(TMethodCase{"one_by_one", "Append", true}, TMethodCase{"one_by_one", "Replace", true},
                      TMethodCase{"values_array", "Append", true}, TMethodCase{"values_array", "Replace", true},
                      TMethodCase{"loader", "Append", true}, TMethodCase{"loader", "Replace", true},
                      TMethodCase{"batch_operate", "Append", true},
                      TMethodCase{"batch_operate", "Replace", true}, TMethodCase{"", "Update", true},
                      TMethodCase{"", "Upsert", true}, TMethodCase{"", "Upsert", false}),
    MethodCaseName);

// Binary columns force row-by-row writing; their null texts stay bytes all the same.
TEST_F(ValueRunFixture, NullTextsInBinaryColumnsStayBytes) {
    Connection.ExecSQL("CREATE TABLE bin (id INT PRIMARY KEY, vb VARBINARY(10), bl BLOB)");
    Connection.ExecSQL(
        "INSERT INTO bin VALUES (1, 'null', '(null)'), (2, '(null)', 'null'), (3, '', ''), (4, NULL, NULL)");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.bin LIKE bin");
    WriteSession("b.uld", TableSession("bin", "Append"));
    const test::TRunResult r = Run("b.uld");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    EXPECT_EQ(RowDifference(Rows(Dest, "bin"), Rows(Schema, "bin")), "") << LogText();
}

// A source column dropped since the session was saved: the selected names still say which
// columns to copy; a selected name the source lost fails the item and is named.
TEST_F(ValueRunFixture, SelectedNamesWinOverStalePositions) {
    Connection.ExecSQL("CREATE TABLE st (id INT PRIMARY KEY, gone INT, b VARCHAR(10), c VARCHAR(10))");
    Connection.ExecSQL("INSERT INTO st VALUES (1, 9, 'b1', 'c1'), (2, 9, 'b2', 'c2')");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.st (id INT, c VARCHAR(10))");
    // Saved when "gone" existed: id and c at positions 1 and 4 (counted from 1).
    WriteSession("s.uld", TableSession("st", "Append", {{"Columns", "1|4"}, {"SelectedColumnNames", "id|c"}}));
    Connection.ExecSQL("ALTER TABLE st DROP COLUMN gone");
    test::TRunResult r = Run("s.uld");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    Connection.ExecSQL("CREATE TABLE st_exp (id INT, c VARCHAR(10))");
    Connection.ExecSQL("INSERT INTO st_exp VALUES (1, 'c1'), (2, 'c2')");
    EXPECT_EQ(RowDifference(Rows(Dest, "st"), Rows(Schema, "st_exp")), "") << LogText();

    Connection.ExecSQL("DELETE FROM `" + Dest + "`.st");
    WriteSession("s.uld", TableSession("st", "Append", {{"Columns", "1|2"}, {"SelectedColumnNames", "id|gone"}}));
    r = Run("s.uld");
    EXPECT_EQ(r.Status, 1) << LogText();
    EXPECT_NE(LogText().find("has no column gone"), std::string::npos) << LogText();
    EXPECT_TRUE(Rows(Dest, "st").empty());
}

// Many to many into an existing table through a field map written by hand (unquoted, with
// blanks): the "auto detect" formats are detected from the mapped source columns although a
// column before them is left out, and a column whose sampled rows are all NULL gets no format,
// so its later values pass as the source gives them.
TEST_F(ValueRunFixture, AutoDetectSamplesTheMappedColumnsAndSkipsNullSamples) {
    Connection.ExecSQL("CREATE TABLE m (id INT PRIMARY KEY, s VARCHAR(20), d1 VARCHAR(20), d2 DATE)");
    Connection.ExecSQL(
        "INSERT INTO m SELECT seq, 'not a date', CONCAT(seq + 12, '/01/2020'), "
        "IF(seq > 10, '2020-05-06' + INTERVAL seq DAY, NULL) FROM seq_1_to_12");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.m (id INT, d1 DATETIME, d2 DATE)");
    // Formats are detected in runs of more than one table.
    Connection.ExecSQL("CREATE TABLE m2 (id INT PRIMARY KEY)");
    Connection.ExecSQL("INSERT INTO m2 VALUES (1)");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.m2 (id INT)");
    Connection.ExecSQL("CREATE TABLE m_exp (id INT, d1 DATETIME, d2 DATE)");
    Connection.ExecSQL(
        "INSERT INTO m_exp SELECT seq, TIMESTAMP('2020-01-12') + INTERVAL seq DAY, "
        "IF(seq > 10, '2020-05-06' + INTERVAL seq DAY, NULL) FROM seq_1_to_12");
    WriteSession("m.ula", {{"ConvertType", "TableSetToTableSet"},
                           {"SourceType", "TableSet"},
                           {"DestType", "TableSet"},
                           {"SourceStoreType", ""},
                           {"SourceSchema", Schema},
                           {"ShowViews", "0"},
                           {"SelectedItems", "m,m2"},
                           {"Columns", ""},
                           {"SelectedColumnNames", ""},
                           {"MapColumns", "1"},
                           {"SourceTable", "m"},
                           {"DestSchema", Dest},
                           {"LoadType", "Append"},
                           {"TableMaps", "-1;m;m|-1;m2;m2"},
                           {"FieldsMaps",
                            "m=-1;id;id;;0|0;s;;;0|-1;d1;d1;auto detect;0|-1;d2;d2;auto detect;0,m2=-1;id;id;;0"},
                           {"LoadRowsType", "All"},
                           {"LoadRows", "0"},
                           {"SkipRows", "0"},
                           {"ErrorsToAllow", "0"},
                           {"LogFile", ""}});
    const test::TRunResult r = Run("m.ula");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    EXPECT_EQ(RowDifference(Rows(Dest, "m"), Rows(Schema, "m_exp")), "") << LogText();
    EXPECT_TRUE(BadKeys("m").empty()) << ReadFileBytes(BadFile("m"));
    EXPECT_EQ(Rows(Dest, "m2"), Rows(Schema, "m2"));
}

// "detect per record" reads every value by its own pattern, ISO texts with "Z" or an offset
// included, and an ISO pattern chosen for a column reads its "Z" texts: in every write method.
TEST_F(ValueRunFixture, DatesDetectedPerRecordAndIsoTextsArriveInEveryMethod) {
    Connection.ExecSQL("CREATE TABLE iso (id INT PRIMARY KEY, v VARCHAR(40), z VARCHAR(40))");
    Connection.ExecSQL(
        "INSERT INTO iso VALUES (1, '2020-01-31T10:20:30Z', '2020-01-31T10:20:30.250Z'), "
        "(2, '31/01/2021', '2021-02-03T04:05:06.123Z'), (3, '2022-03-04T05:06:07+02:00', NULL), "
        "(4, '2023-01-02 03:04:05.5', '2023-01-02T03:04:05.000Z'), (5, 'never', '2024-01-01T00:00:00.000Z')");
    Connection.ExecSQL("CREATE TABLE iso_exp (id INT, v DATETIME(3), z DATETIME(3))");
    Connection.ExecSQL(
        "INSERT INTO iso_exp VALUES (1, '2020-01-31 10:20:30', '2020-01-31 10:20:30.250'), "
        "(2, '2021-01-31 00:00:00', '2021-02-03 04:05:06.123'), (3, '2022-03-04 05:06:07', NULL), "
        "(4, '2023-01-02 03:04:05.5', '2023-01-02 03:04:05')");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.iso (id INT, v DATETIME(3), z DATETIME(3))");
    const std::string fields = "id;;;|v;;detect per record;|z;;yyyy-mm-ddThh24:mi:ss.fffZ;";
    WriteSession("i.uld", TableSession("iso", "Append", {{"DestFields", fields}}));
    for (const char* method : {"", "one_by_one", "values_array", "loader", "batch_operate"}) {
        SCOPED_TRACE(method);
        WriteConfig(method);
        Connection.ExecSQL("DELETE FROM `" + Dest + "`.iso");
        std::filesystem::remove(BadFile("iso"));
        const test::TRunResult r = Run("i.uld");
        EXPECT_EQ(r.Status, 1) << r.Err << LogText();
        EXPECT_EQ(RowDifference(Rows(Dest, "iso"), Rows(Schema, "iso_exp")), "") << LogText();
        EXPECT_EQ(BadKeys("iso"), std::set<std::string>{"5"}) << ReadFileBytes(BadFile("iso")) << LogText();
    }
}

// A query longer than any limit of profile files runs whole: cut inside its comment it would
// fail, cut before its condition it would copy every row.
TEST_F(ValueRunFixture, LongQueryInASessionFileRunsWhole) {
    Connection.ExecSQL("CREATE TABLE q (id INT PRIMARY KEY, name VARCHAR(10))");
    Connection.ExecSQL("INSERT INTO q VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.q LIKE q");
    const std::string sql = "select id, name from `" + Schema + "`.q where 1 = 1 /* " + std::string(400000, 'x') +
                            " */ and id < 3";
    WriteSession("q.ulq", OneTargetSession({{"ConvertType", "QueryToTable"},
                                            {"SourceType", "Query"},
                                            {"DestType", "Table"},
                                            {"Sql", sql},
                                            {"DestSchema", Dest},
                                            {"DestTable", "q"},
                                            {"LoadType", "0"}},
                                           {}));
    const test::TRunResult r = Run("q.ulq");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText().substr(0, 2000);
    Connection.ExecSQL("DELETE FROM q WHERE id >= 3");
    EXPECT_EQ(RowDifference(Rows(Dest, "q"), Rows(Schema, "q")), "");
}

// A script file that cannot be written whole (here: the file-size limit of the process) fails
// the item with the file's name and the system's message instead of being reported written.
TEST_F(ValueRunFixture, ScriptFileThatCannotBeWrittenFailsTheItem) {
    Connection.ExecSQL("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(200))");
    Connection.ExecSQL("INSERT INTO big SELECT seq, REPEAT('v', 200) FROM seq_1_to_2000");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.big LIKE big");
    const std::string script = (FHome / "out" / "big.sql").string();
    WriteSession("f.uld", TableSession("big", "Append",
                                       {{"SaveToSqlFile", script}, {"SqlToSqlEncoding", "UTF-8"}, {"ErrorsToAllow", "1"}}));
    // 256 blocks: 128 KiB (512-byte blocks) or 256 KiB, well below the 500 KiB of statements.
    const test::TRunResult r = Run("f.uld", "ulimit -f 256 && trap '' XFSZ");
    EXPECT_EQ(r.Status, 1) << r.Err << LogText();
    const std::string log = LogText();
    EXPECT_NE(log.find("Cannot write to \"" + script + "\". File too large"), std::string::npos) << log;
    ASSERT_TRUE(std::filesystem::exists(script));
    EXPECT_LT(std::filesystem::file_size(script), 300000u);
}

}  // namespace
