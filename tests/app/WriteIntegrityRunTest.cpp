// Values survive a run through the executable unchanged, MySQL to MySQL, for every write method
// (config.ini "DBWrite") and load type: edge values of every common column type, compared row by
// row as the server's own text (binary columns as hexadecimal).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "RunProgram.h"
#include "TargetRows.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UStrUtils.h"

using namespace verrandel;

namespace {

// Source tables: the key k is never the first column and may be NULL; every table has rows
// with keys 1..5 and one row whose key is NULL.
struct TSourceTable {
    const char* Name;
    const char* Columns;
    std::vector<const char*> Rows;
};

const std::vector<TSourceTable> kTables = {
    {"vals",
     "note VARCHAR(10), k INT, t TEXT, d DECIMAL(38,10), i BIGINT, u BIGINT UNSIGNED, f FLOAT, g DOUBLE, "
     "dt DATE, dtm DATETIME(6), tm TIME(6), ts TIMESTAMP(6) NULL DEFAULT NULL, y YEAR, "
     "e ENUM('a','b c','d''e'), st SET('x','y','z'), ch CHAR(4), tb TINYINT(1), UNIQUE KEY (k)",
     {
         // empty strings and zeros; the loader's NULL mark as a text
         "('', 1, '', 0, 0, 0, 0, 0, '2000-02-29', '2000-02-29 00:00:00', '00:00:00', "
         "'2000-01-01 00:00:00', 2000, 'a', '', '\\\\N', 0)",
         // NULL everywhere but the key
         "(NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         "NULL)",
         // upper limits; quotes, backslashes, control bytes and 4-byte characters
         "('it''s \\\\ \"q\"', 3, CONCAT('tab\\tcr\\rlf\\nnul', CHAR(0), 'end \xF0\x9F\x98\x80 '' \\\\ -- "
         ";'), "
         "9999999999999999999999999999.9999999999, 9223372036854775807, 18446744073709551615, "
         "3.4028234e38, 1.7976931348623157e308, '9999-12-31', '9999-12-31 23:59:59.999999', "
         "'838:59:59.999999', '2037-12-31 23:59:59.999999', 2155, 'd''e', 'x,y,z', "
         "'\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80', 127)",
         // lower limits; a string of the column's full length in 4-byte characters
         "(REPEAT('\xF0\x9F\x98\x80', 10), 4, '  two blanks around  ', "
         "-9999999999999999999999999999.9999999999, -9223372036854775808, 0, -1.1754944e-38, "
         "-2.2250738585072014e-308, '0001-01-01', '0001-01-01 00:00:00', '-838:59:59.999999', "
         "'1971-01-01 00:00:00.000001', 1901, 'b c', 'z', ' x', -128)",
         // fractions and precision; texts that look like numbers, dates or empty markers; a
         // TINYINT(1), read as a boolean, holding other numbers than 0 and 1
         "('-', 5, 'N/A', 0.0000000001, -1, 1, 1.2345678, 0.1, '1999-12-31', "
         "'2021-02-03 04:05:06.000001', '00:00:00.5', '2021-06-30 12:00:00.5', 1970, NULL, 'x', '007', 5)",
         // zero dates (the server allows them)
         "('nullkey', NULL, '--', -0.0000000001, 42, 42, 1e-30, 1.2345678901234567e-300, '2024-00-00', "
         "'2024-01-01 00:00:00.1', '-00:00:01', '0000-00-00 00:00:00', NULL, 'a', 'y,x', '1e5', 1)",
     }},
    {"bins",
     "b BLOB, k INT, vb VARBINARY(256), bn BINARY(4), UNIQUE KEY (k)",
     {
         "('', 1, '', X'00000000')",
         "(NULL, 2, NULL, NULL)",
         "((SELECT GROUP_CONCAT(CHAR(seq) ORDER BY seq SEPARATOR '') FROM seq_0_to_255), 3, "
         "(SELECT GROUP_CONCAT(CHAR(255 - seq) ORDER BY seq SEPARATOR '') FROM seq_0_to_255), X'00FF2700')",
         "(X'5C275C6E0D0A', 4, X'00', X'41')",
         "(X'F09F9880', 5, X'FF', X'5C4E0000')",
         "(X'00', NULL, X'0A0D09', X'20202020')",
     }},
    // Fixed-length binary alone: no large object, so the configured method writes it.
    {"fixedbin",
     "bn BINARY(4), k INT, UNIQUE KEY (k)",
     {"(X'00000000', 1)", "(NULL, 2)", "(X'00FF2700', 3)", "(X'5C275C6E', 4)", "(X'F09F9880', 5)",
      "(X'0A0D0920', NULL)"}},
};

struct TWriteCase {
    const char* Method;  // config.ini [DBWrite] WriteMethod ("" for the writer's own choice)
    const char* LoadType;
    bool KeyIndexed = true;  // the target has a unique index on the key (Update: never)
};

using test::RowDifference;

void PrintTo(const TWriteCase& c, std::ostream* os) {
    *os << (c.Method[0] ? c.Method : "default") << " " << c.LoadType << (c.KeyIndexed ? "" : " no key index");
}

std::string CaseName(const ::testing::TestParamInfo<TWriteCase>& info) {
    return std::string(info.param.Method[0] ? info.param.Method : "default") + "_" + info.param.LoadType +
           (info.param.KeyIndexed ? "" : "_NoKeyIndex");
}

class WriteIntegrityRunTest : public test::MysqlSchemaTest, public ::testing::WithParamInterface<TWriteCase> {
protected:
    void SetUp() override {
        test::MysqlSchemaTest::SetUp();
        Dest = Schema + "_d";
        Connection.ExecSQL("CREATE DATABASE `" + Dest + "` CHARACTER SET utf8mb4");
        std::filesystem::create_directories(FHome / "config" / "Verrandel");
        std::string config = "[Databases]\r\nSourceDBType=Mysql\r\nDestDBType=Mysql\r\n";
        if (*GetParam().Method != '\0')
            config += std::string("[DBWrite]\r\nWriteMethod=") + GetParam().Method + "\r\n";
        std::ofstream(FHome / "config" / "Verrandel" / "config.ini") << config;
    }
    void TearDown() override {
        Connection.ExecSQL("DROP DATABASE IF EXISTS `" + Dest + "`");
        test::MysqlSchemaTest::TearDown();
    }

    std::vector<std::string> ColumnNames(const std::string& schema, const std::string& table) {
        TUniQuery q(&Connection);
        q.SetSql("SELECT column_name FROM information_schema.columns WHERE table_schema = '" + schema +
                 "' AND table_name = '" + table + "' ORDER BY ordinal_position");
        q.Open();
        std::vector<std::string> names;
        for (; !q.Eof(); q.Next()) names.emplace_back(q.Value(0).Data);
        return names;
    }

    std::vector<std::string> Rows(const std::string& schema, const std::string& table) {
        return test::TableRows(Connection, schema, table);
    }

    // The target's rows before the run. Append: key 2 already taken (with the values of source
    // row 3), so that row stays as it was. Replace, Update, Upsert: the keys 1..4 hold the
    // values of the next source row (so every value changes), key 1 a second time (Update only,
    // a key matching several rows), key 5 none (matching no row), and rows of key 1000 and of a
    // NULL key that the source does not touch.
    void MakeTarget(const TSourceTable& source, const std::string& loadType) {
        const std::vector<std::string> columns = ColumnNames(Schema, source.Name);
        const auto listWith = [&columns](const std::string& prefix, const std::string& key) {
            std::string out;
            for (const std::string& c : columns)
                out += (out.empty() ? "" : ",") + (c == "k" && !key.empty() ? key : prefix + "`" + c + "`");
            return out;
        };
        const std::string src = std::string("`") + source.Name + "`";
        const std::string pre = std::string("`") + source.Name + "_pre`";
        const std::string expected = std::string("`") + source.Name + "_exp`";
        const auto fill = [&](const std::string& insert, const std::string& key, const std::string& where) {
            Connection.ExecSQL(insert + " INTO " + pre + " (" + listWith("", "") + ") SELECT " +
                               listWith("", key) + " FROM " + src + " WHERE " + where);
        };
        Connection.ExecSQL("CREATE TABLE " + pre + " LIKE " + src);
        if (loadType == "Update" || !GetParam().KeyIndexed)
            Connection.ExecSQL("ALTER TABLE " + pre + " DROP INDEX k");
        if (loadType == "Append") {
            fill("INSERT", "2", "k = 3");
        } else {
            fill("INSERT", "k - 1", "k BETWEEN 2 AND 5");
            fill("INSERT IGNORE", "1", "k = 3");
            fill("INSERT", "1000", "k = 2");
            fill("INSERT", "NULL", "k = 4");
        }
        Connection.ExecSQL("CREATE TABLE `" + Dest + "`.`" + source.Name + "` LIKE " + pre);
        Connection.ExecSQL("INSERT INTO `" + Dest + "`.`" + source.Name + "` SELECT * FROM " + pre);
        // What the target must hold afterwards: source rows replacing (Replace, Update, Upsert)
        // or leaving (Append) the target rows of their key, and adding rows of new keys (Append,
        // Replace, Upsert).
        Connection.ExecSQL("CREATE TABLE " + expected + " LIKE " + pre);
        const std::string sourceRows = "SELECT " + listWith("s.", "") + " FROM " + src + " s";
        const std::string matched = " EXISTS (SELECT 1 FROM " + pre + " p WHERE s.k = p.k)";
        if (loadType == "Replace") {
            Connection.ExecSQL("INSERT INTO " + expected + " " + sourceRows);
            return;
        }
        if (loadType == "Append") {
            Connection.ExecSQL("INSERT INTO " + expected + " SELECT * FROM " + pre);
            Connection.ExecSQL("INSERT INTO " + expected + " " + sourceRows + " WHERE NOT" + matched);
            return;
        }
        Connection.ExecSQL("INSERT INTO " + expected + " " + sourceRows + " JOIN " + pre + " p ON s.k = p.k");
        Connection.ExecSQL("INSERT INTO " + expected + " SELECT p.* FROM " + pre + " p WHERE NOT EXISTS " +
                           "(SELECT 1 FROM " + src + " s WHERE s.k = p.k)");
        if (loadType == "Upsert")
            Connection.ExecSQL("INSERT INTO " + expected + " " + sourceRows + " WHERE NOT" + matched);
    }

    test::TRunResult Run(const std::string& table, const std::string& loadType) {
        const std::string code = loadType == "Append"    ? "0"
                                 : loadType == "Replace" ? "1"
                                 : loadType == "Update"  ? "2"
                                                         : "3";
        std::string text =
            "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
            "SourceStoreType=\r\nColumns=\r\nSelectedColumnNames=\r\nMapColumns=0\r\n"
            "SourceSchema=" +
            Schema + "\r\nShowViews=0\r\nSourceTable=" + table + "\r\nDestSchema=" + Dest +
            "\r\nDestTable=" + table + "\r\nLoadType=" + code + "\r\n";
        if (code == "2" || code == "3")
            text += "UpdateKey=k\r\n";
        text +=
            "SaveToSqlFile=\r\nSqlToSqlEncoding=\r\nDestFields=\r\nLoadRowsType=All\r\nLoadRows=0\r\n"
            "SkipRows=0\r\nErrorsToAllow=0\r\nLogFile=\r\n";
        std::ofstream(FHome / (table + ".uld"), std::ios::binary) << text;
        const auto& s = test::MysqlTestServer();
        std::filesystem::remove(FHome / "r.log");
        return test::RunProgram(
            test::kVerrandelBinary,
            {"session=" + (FHome / (table + ".uld")).string(), "logfile=" + (FHome / "r.log").string(),
             "mysql_server=" + s.Host, "mysql_port=" + std::to_string(s.Port), "mysql_username=" + s.User,
             "mysql_database=" + Schema},
            FHome, {"VERRANDEL_MYSQL_PASSWORD=" + s.Password});
    }

    std::string LogText() const { return ReadTextFile(FHome / "r.log"); }

    std::string Dest;
    std::filesystem::path FHome = test::ScratchDir(test::UniqueName("write integrity"));
};

}  // namespace

TEST_P(WriteIntegrityRunTest, EveryValueArrivesUnchanged) {
    const std::string loadType = GetParam().LoadType;
    for (const TSourceTable& table : kTables) {
        SCOPED_TRACE(table.Name);
        Connection.ExecSQL(std::string("CREATE TABLE `") + table.Name + "` (" + table.Columns + ")");
        for (const char* row : table.Rows)
            Connection.ExecSQL(std::string("INSERT INTO `") + table.Name + "` VALUES " + row);
        MakeTarget(table, loadType);
        const test::TRunResult r = Run(table.Name, loadType);
        EXPECT_EQ(r.Status, 0) << r.Err << LogText();
        if (loadType == "Append") {
            // The taken key is a skipped row in every method, counted in the log.
            EXPECT_NE(LogText().find(" + 1 skipped + "), std::string::npos) << LogText();
        }
        EXPECT_EQ(RowDifference(Rows(Dest, table.Name), Rows(Schema, std::string(table.Name) + "_exp")), "")
            << LogText();
    }
}

// The configured write method applies to Append and Replace; Update and Upsert go in batches of
// their own (row by row with a binary large object). An Upsert whose key has no unique index
// must still match rows by the key.
INSTANTIATE_TEST_SUITE_P(
    MethodsAndLoadTypes, WriteIntegrityRunTest,
    ::testing::Values(TWriteCase{"", "Append"}, TWriteCase{"", "Replace"}, TWriteCase{"", "Update"},
                      TWriteCase{"", "Upsert"}, TWriteCase{"", "Upsert", false},
                      TWriteCase{"one_by_one", "Append"}, TWriteCase{"one_by_one", "Replace"},
                      TWriteCase{"values_array", "Replace"}, TWriteCase{"loader", "Append"},
                      TWriteCase{"loader", "Replace"}, TWriteCase{"batch_operate", "Append"},
                      TWriteCase{"batch_operate", "Replace"}),
    CaseName);

namespace {

// The file of that name anywhere under folder, "" when there is none.
std::string FindFileText(const std::filesystem::path& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name)
            return ReadFileBytes(entry.path());
    }
    return {};
}

// What one load type must leave: target rows "k|v" sorted, bad and skipped file lines (each
// skipped line's values, then the start of its reason), and the logged row equation.
struct TOutcomeCase {
    const char* LoadType;
    std::vector<const char*> TargetBefore;  // "(k, 'v')" rows
    std::vector<std::string> TargetAfter;
    std::vector<std::pair<std::string, std::string>> Skipped;
    const char* Equation;
};

const std::vector<TOutcomeCase> kOutcomeCases = {
    {"Append",
     {"(3, 'old three')"},
     {"1|one", "2|two", "3|old three", "5|five"},
     {{"\"c\",\"2\",\"two again\"", "\"duplicate key"}, {"\"d\",\"3\",\"three\"", "\"duplicate key"}},
     "Rows: 6 handed to the writer = 3 written + 1 failed + 2 skipped + 0 unmatched."},
    {"Replace",
     {"(3, 'old three')"},
     {"1|one", "2|two", "3|three", "5|five"},
     {{"\"c\",\"2\",\"two again\"", "\"duplicate key"}},
     "Rows: 6 handed to the writer = 4 written + 1 failed + 1 skipped + 0 unmatched."},
    {"Update",
     {"(1, 'old')", "(2, 'old')", "(3, 'old')", "(4, 'old')", "(9, 'keep')"},
     {"1|one", "2|two again", "3|three", "4|old", "9|keep"},
     {{"\"f\",\"5\",\"five\"", "\"no target row"}},
     "Rows: 6 handed to the writer = 4 written + 1 failed + 0 skipped + 1 unmatched."},
    {"Upsert",
     {"(1, 'old')", "(9, 'keep')"},
     {"1|one", "2|two again", "3|three", "5|five", "9|keep"},
     {},
     "Rows: 6 handed to the writer = 5 written + 1 failed + 0 skipped + 0 unmatched."},
};

}  // namespace

// Every row ends in exactly one place, whatever the write method: a key repeated inside the
// source or already in the target is a listed skip (Append, Replace), rows of one key are
// applied in source order (Update, Upsert), an Update row without a target row is listed as
// unmatched, a row the target refuses is in the bad file as its values, and the log states the
// row equation.
TEST_P(WriteIntegrityRunTest, EveryRowHasOneOutcome) {
    const std::string loadType = GetParam().LoadType;
    const auto c = std::find_if(kOutcomeCases.begin(), kOutcomeCases.end(),
                                [&](const TOutcomeCase& oc) { return loadType == oc.LoadType; });
    ASSERT_NE(c, kOutcomeCases.end());
    Connection.ExecSQL("CREATE TABLE `keys` (note VARCHAR(10), k INT, v VARCHAR(40))");
    // Row e does not fit the target's v (strict mode refuses it in every method).
    Connection.ExecSQL(
        "INSERT INTO `keys` VALUES ('a', 1, 'one'), ('b', 2, 'two'), ('c', 2, 'two again'), "
        "('d', 3, 'three'), ('e', 4, 'far too long for the target'), ('f', 5, 'five')");
    const std::string target = "`" + Dest + "`.`keys`";
    Connection.ExecSQL("CREATE TABLE " + target + " (note VARCHAR(10), k INT, v VARCHAR(10)" +
                       (GetParam().KeyIndexed ? ", UNIQUE KEY (k)" : "") + ")");
    for (const char* row : c->TargetBefore)
        Connection.ExecSQL("INSERT INTO " + target + " (k, v) VALUES " + row);

    const test::TRunResult r = Run("keys", loadType);
    EXPECT_EQ(r.Status, 1) << r.Err << LogText();  // the refused row makes the item "Partly"

    TUniQuery q(&Connection);
    q.SetSql("SELECT CONCAT(k, '|', v) FROM " + target + " ORDER BY k");
    q.Open();
    std::vector<std::string> rows;
    for (; !q.Eof(); q.Next()) rows.emplace_back(q.Value(0).Data);
    EXPECT_EQ(rows, c->TargetAfter) << LogText();

    EXPECT_EQ(FindFileText(FHome, "keys_bad.csv"),
              "\xEF\xBB\xBF\"e\",\"4\",\"far too long for the target\"\r\n");
    const std::string skipped = FindFileText(FHome, "keys_skipped.csv");
    std::vector<std::string> lines;
    if (!skipped.empty()) {
        EXPECT_EQ(skipped.rfind("\xEF\xBB\xBF", 0), 0u);
    }
    for (size_t at = 3; at < skipped.size();) {
        const size_t end = skipped.find("\r\n", at);
        lines.push_back(skipped.substr(at, end - at));
        at = end == std::string::npos ? skipped.size() : end + 2;
    }
    ASSERT_EQ(lines.size(), c->Skipped.size()) << skipped;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(c->Skipped[i].first + "," + c->Skipped[i].second, 0), 0u) << lines[i];
    }
    EXPECT_NE(LogText().find(c->Equation), std::string::npos) << LogText();
}

namespace {

// The lines of a bad or skipped file after its byte-order mark.
std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// Update and Upsert batches whose rows interact with the target's keys: source columns (k, v)
// or (k, u, v), rows in source order; the target's rows afterwards as test::TableRows gives them.
struct TBatchCase {
    const char* Name;
    const char* LoadType;
    const char* SourceColumns;
    std::vector<const char*> Source;
    const char* TargetColumns;
    std::vector<const char*> TargetBefore;
    std::vector<std::string> TargetAfter;
    std::vector<std::string> Bad;      // whole lines
    std::vector<std::string> Skipped;  // the values that begin each line
    const char* Equation;
};

const std::vector<TBatchCase> kBatchCases = {
    // Row 3 takes u = 'y', which key 2 holds: it fails, the others are applied.
    {"SecondUniqueKeyTaken",
     "Upsert",
     "k INT, u VARCHAR(10), v VARCHAR(20)",
     {"(1, 'x', 'one')", "(3, 'y', 'three')", "(4, 'z', 'four')"},
     "k INT PRIMARY KEY, u VARCHAR(10) UNIQUE, v VARCHAR(10)",
     {"(1, 'x', 'old')", "(2, 'y', 'old')"},
     {"'1' | 'x' | 'one'", "'2' | 'y' | 'old'", "'4' | 'z' | 'four'"},
     {"\"3\",\"y\",\"three\""},
     {},
     "Rows: 3 handed to the writer = 2 written + 1 failed + 0 skipped + 0 unmatched."},
    // Key 2 gives up u = 'y' only after row 3 asked for it: in source order row 3 fails.
    {"SecondUniqueKeyFreedLater",
     "Upsert",
     "k INT, u VARCHAR(10), v VARCHAR(20)",
     {"(3, 'y', 'three')", "(2, 'w', 'two')", "(4, 'z', 'four')"},
     "k INT PRIMARY KEY, u VARCHAR(10) UNIQUE, v VARCHAR(10)",
     {"(1, 'x', 'old')", "(2, 'y', 'old')"},
     {"'1' | 'x' | 'old'", "'2' | 'w' | 'two'", "'4' | 'z' | 'four'"},
     {"\"3\",\"y\",\"three\""},
     {},
     "Rows: 3 handed to the writer = 2 written + 1 failed + 0 skipped + 0 unmatched."},
    // Rows 3 and 4 give the same u: in source order row 4 fails.
    {"SecondUniqueKeyGivenTwice",
     "Upsert",
     "k INT, u VARCHAR(10), v VARCHAR(20)",
     {"(3, 'y', 'three')", "(4, 'y', 'four')", "(1, 'x', 'one')"},
     "k INT PRIMARY KEY, u VARCHAR(10) UNIQUE, v VARCHAR(10)",
     {"(1, 'x', 'old')"},
     {"'1' | 'x' | 'one'", "'3' | 'y' | 'three'"},
     {"\"4\",\"y\",\"four\""},
     {},
     "Rows: 3 handed to the writer = 2 written + 1 failed + 0 skipped + 0 unmatched."},
    // u is unique in its first two characters: row 2 collides with key 1 and fails.
    {"SecondUniqueKeyOnAPrefix",
     "Upsert",
     "k INT, u VARCHAR(10), v VARCHAR(20)",
     {"(2, 'abY', 'two')", "(1, 'cd', 'one')"},
     "k INT PRIMARY KEY, u VARCHAR(10), v VARCHAR(10), UNIQUE KEY (u(2))",
     {"(1, 'abX', 'old')"},
     {"'1' | 'cd' | 'one'"},
     {"\"2\",\"abY\",\"two\""},
     {},
     "Rows: 2 handed to the writer = 1 written + 1 failed + 0 skipped + 0 unmatched."},
    // The key is unique in its first two characters only: row 'abY' collides with 'abX' and
    // fails instead of taking that row over.
    {"OnlyKeyOnAPrefix",
     "Upsert",
     "k VARCHAR(10), v VARCHAR(20)",
     {"('abY', 'new')", "('cd', 'one')"},
     "k VARCHAR(10), v VARCHAR(10), UNIQUE KEY (k(2))",
     {"('abX', 'old')"},
     {"'abX' | 'old'", "'cd' | 'one'"},
     {"\"abY\",\"new\""},
     {},
     "Rows: 2 handed to the writer = 1 written + 1 failed + 0 skipped + 0 unmatched."},
    // A new row has no key to be found by: it must not take over the row holding its u.
    {"NullKeyGivesATakenSecondKey",
     "Upsert",
     "k INT, u VARCHAR(10), v VARCHAR(20)",
     {"(NULL, 'a', 'new')", "(1, 'b', 'one')"},
     "k INT UNIQUE, u VARCHAR(10) UNIQUE, v VARCHAR(10)",
     {"(NULL, 'a', 'old')", "(1, 'b', 'old')"},
     {"NULL | 'a' | 'old'", "'1' | 'b' | 'one'"},
     {"\"\",\"a\",\"new\""},
     {},
     "Rows: 2 handed to the writer = 1 written + 1 failed + 0 skipped + 0 unmatched."},
    // 'A' matches 'a' under the key's collation; 'c' and the NULL key match nothing; row b's
    // value does not fit.
    {"UpdateSomeKeysMatchNothing",
     "Update",
     "k VARCHAR(5), v VARCHAR(20)",
     {"('A', 'one')", "('c', 'none')", "(NULL, 'null key')", "('b', 'far too long value')"},
     "k VARCHAR(5) COLLATE utf8mb4_general_ci, v VARCHAR(10), UNIQUE KEY (k)",
     {"('a', 'old')", "('b', 'old')", "(NULL, 'old')"},
     {"'a' | 'one'", "'b' | 'old'", "NULL | 'old'"},
     {"\"b\",\"far too long value\""},
     {"\"c\",\"none\"", "\"\",\"null key\""},
     "Rows: 4 handed to the writer = 1 written + 1 failed + 0 skipped + 2 unmatched."},
    // A NULL key matches no row: each such row is a new row.
    {"UpsertNullKeysByTheOnlyUniqueKey",
     "Upsert",
     "k INT, v VARCHAR(20)",
     {"(NULL, 'n1')", "(1, 'one')", "(NULL, 'n2')", "(2, 'two')"},
     "k INT, v VARCHAR(10), UNIQUE KEY (k)",
     {"(1, 'old')", "(NULL, 'old')"},
     {"'1' | 'one'", "'2' | 'two'", "NULL | 'n1'", "NULL | 'n2'", "NULL | 'old'"},
     {},
     {},
     "Rows: 4 handed to the writer = 4 written + 0 failed + 0 skipped + 0 unmatched."},
    {"UpsertNullKeysWithoutKeyIndex",
     "Upsert",
     "k INT, v VARCHAR(20)",
     {"(NULL, 'n1')", "(1, 'one')", "(NULL, 'n2')", "(2, 'two')"},
     "k INT, v VARCHAR(10)",
     {"(1, 'old')", "(NULL, 'old')"},
     {"'1' | 'one'", "'2' | 'two'", "NULL | 'n1'", "NULL | 'n2'", "NULL | 'old'"},
     {},
     {},
     "Rows: 4 handed to the writer = 4 written + 0 failed + 0 skipped + 0 unmatched."},
    // Values the server would alter: a text too long (refused in strict mode) and a decimal it
    // would round (a note).
    {"ValuesTheServerWouldAlter",
     "Upsert",
     "k INT, v VARCHAR(20), d VARCHAR(10)",
     {"(1, 'ok', '1.5')", "(2, 'far too long', '2.5')", "(3, 'ok', '1.005')", "(4, 'ok', '4')"},
     "k INT PRIMARY KEY, v VARCHAR(5), d DECIMAL(5,2)",
     {"(1, 'old', 0)"},
     {"'1' | 'ok' | '1.50'", "'4' | 'ok' | '4.00'"},
     {"\"2\",\"far too long\",\"2.5\"", "\"3\",\"ok\",\"1.005\""},
     {},
     "Rows: 4 handed to the writer = 2 written + 2 failed + 0 skipped + 0 unmatched."},
};

class BatchOutcomeRunTest : public WriteIntegrityRunTest {};

}  // namespace

// Update and Upsert batches give every row the outcome it has row by row: the target holds
// exactly the rows counted as written, the bad and skipped files exactly the others.
TEST_P(BatchOutcomeRunTest, RowsEndWhereTheyEndRowByRow) {
    for (const TBatchCase& c : kBatchCases) {
        if (GetParam().LoadType != std::string(c.LoadType))
            continue;
        SCOPED_TRACE(c.Name);
        const std::string table = std::string("t_") + c.Name;
        const std::string target = "`" + Dest + "`.`" + table + "`";
        Connection.ExecSQL("CREATE TABLE `" + table + "` (" + c.SourceColumns + ")");
        for (const char* row : c.Source) Connection.ExecSQL("INSERT INTO `" + table + "` VALUES " + row);
        Connection.ExecSQL("CREATE TABLE " + target + " (" + c.TargetColumns + ")");
        for (const char* row : c.TargetBefore) Connection.ExecSQL("INSERT INTO " + target + " VALUES " + row);
        const test::TRunResult r = Run(table, c.LoadType);
        EXPECT_EQ(r.Status, c.Bad.empty() ? 0 : 1) << r.Err << LogText();
        std::vector<std::string> expected = c.TargetAfter;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(RowDifference(Rows(Dest, table), expected), "") << LogText();
        // A row whose value is refused before its batch is sent reaches the bad file before the
        // batch's rows the server refused, so the lines are compared without their order.
        std::vector<std::string> bad = FileLines(FindFileText(FHome, LowerCase(table) + "_bad.csv"));
        std::vector<std::string> expectedBad = c.Bad;
        std::sort(bad.begin(), bad.end());
        std::sort(expectedBad.begin(), expectedBad.end());
        EXPECT_EQ(bad, expectedBad);
        const std::vector<std::string> skipped =
            FileLines(FindFileText(FHome, LowerCase(table) + "_skipped.csv"));
        ASSERT_EQ(skipped.size(), c.Skipped.size()) << LogText();
        for (size_t i = 0; i < skipped.size(); ++i)
            EXPECT_EQ(skipped[i].rfind(c.Skipped[i] + ",", 0), 0u) << skipped[i];
        EXPECT_NE(LogText().find(c.Equation), std::string::npos) << LogText();
    }
}

INSTANTIATE_TEST_SUITE_P(UpdateAndUpsert, BatchOutcomeRunTest,
                         ::testing::Values(TWriteCase{"", "Update"}, TWriteCase{"", "Upsert"}), CaseName);
