/*
 * Exercises TUniQuery against a live server. The tests cover round-tripping every field type
 * through single and array parameters, Unicode type mapping, and repeated parameter names. They
 * also cover streaming a large result while the session does other work, array inserts with and
 * without ArrayBinding, and buffered answers from statements without a cursor. Other checks are
 * text-protocol fallback, reopening, affected row counts and fixed-char trimming.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MysqlTestSchema.h"
#include "dac/UUniQuery.h"

namespace verrandel::test {
namespace {

// Returns 1024 bytes: the 256 byte values repeated four times.
std::string AllBytes() {
    std::string s;
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    }
    return s;
}

// Repeats the piece until the text reaches 1<<20 = 1048576 bytes. The loop stops after the piece
// that crosses that mark, so the length is a whole multiple of the piece size.
std::string MegabyteText() {
    std::string s;
    const std::string piece = "Zeile \xC3\xA4\xC3\xB6\xC3\xBC \xF0\x9F\x98\x80 'q' \"d\" \\ \t;\n";
    while (s.size() < (1u << 20)) s += piece;
    return s;
}

// One column under test: its name, its SQL type, how to set a parameter to the test value, the
// exact text that value must read back as, and the field type the query must report.
struct TTypeCase {
    const char* Column;
    const char* Type;
    std::function<void(TDacParam&)> Set;
    std::string Expected;
    TFieldType FieldType;
};

std::vector<TTypeCase> TypeCases() {
    // The time value has zero date parts, and its 123000000 ns reads back as .123 in time(3). The
    // stamp value's 123456000 ns fits the microseconds of datetime(6).
    TDacDateTime date{2020, 3, 4};
    TDacDateTime time{0, 0, 0, 5, 6, 7, 123000000};
    TDacDateTime stamp{2020, 3, 4, 5, 6, 7, 123456000};
    TDacDateTime plain{2021, 12, 31, 23, 59, 59};
    return {
        {"c_int", "int", [](TDacParam& p) { p.SetInteger(-2147483648LL); }, "-2147483648",
         TFieldType::ftInteger},
        {"c_big", "bigint", [](TDacParam& p) { p.SetInteger(INT64_MIN); }, "-9223372036854775808",
         TFieldType::ftLargeint},
        {"c_ubig", "bigint unsigned", [](TDacParam& p) { p.SetText("18446744073709551615"); },
         "18446744073709551615", TFieldType::ftLargeint},
        {"c_small", "smallint", [](TDacParam& p) { p.SetInteger(-32768); }, "-32768", TFieldType::ftSmallint},
        {"c_tiny", "tinyint", [](TDacParam& p) { p.SetInteger(-128); }, "-128", TFieldType::ftShortint},
        {"c_bool", "tinyint(1)", [](TDacParam& p) { p.SetBoolean(true); }, "1", TFieldType::ftBoolean},
        {"c_dbl", "double", [](TDacParam& p) { p.SetFloat(0.1); }, "0.1", TFieldType::ftFloat},
        {"c_flt", "float", [](TDacParam& p) { p.SetFloat(1.5); }, "1.5", TFieldType::ftFloat},
        {"c_dec", "decimal(20,6)", [](TDacParam& p) { p.SetText("-12345678901234.123456"); },
         "-12345678901234.123456", TFieldType::ftFMTBcd},
        {"c_date", "date", [=](TDacParam& p) { p.SetDateTime(date, TFieldType::ftDate); }, "2020-03-04",
         TFieldType::ftDate},
        {"c_time", "time(3)", [=](TDacParam& p) { p.SetDateTime(time, TFieldType::ftTime); }, "05:06:07.123",
         TFieldType::ftTime},
        {"c_dt", "datetime(6)", [=](TDacParam& p) { p.SetDateTime(stamp); }, "2020-03-04 05:06:07.123456",
         TFieldType::ftDateTime},
        {"c_ts", "timestamp null", [=](TDacParam& p) { p.SetDateTime(plain); }, "2021-12-31 23:59:59",
         TFieldType::ftDateTime},
        {"c_dtext", "datetime", [](TDacParam& p) { p.SetText("2019-01-02 03:04:05"); }, "2019-01-02 03:04:05",
         TFieldType::ftDateTime},
        {"c_vc", "varchar(100)",
         [](TDacParam& p) {
             // Non-ASCII UTF-8 bytes, a tab, both quote marks and a backslash must all come back
             // unchanged.
             p.SetText(
                 "Gr\xC3\xBC\xC3\x9F"
                 "e \xF0\x9F\x98\x80 \t'\"\\");
         },
         "Gr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x98\x80 \t'\"\\",
         TFieldType::ftString},
        {"c_char", "char(5)", [](TDacParam& p) { p.SetText("ab"); }, "ab", TFieldType::ftFixedChar},
        {"c_text", "mediumtext", [](TDacParam& p) { p.SetText(MegabyteText(), TFieldType::ftMemo); },
         MegabyteText(), TFieldType::ftMemo},
        {"c_blob", "longblob", [](TDacParam& p) { p.SetBytes(AllBytes()); }, AllBytes(), TFieldType::ftBlob},
        {"c_vb", "varbinary(10)",
         [](TDacParam& p) { p.SetBytes(std::string("\x00\x0A\xFF", 3), TFieldType::ftVarBytes); },
         std::string("\x00\x0A\xFF", 3), TFieldType::ftVarBytes},
        {"c_bin", "binary(4)", [](TDacParam& p) { p.SetBytes("\x01\x02\x03\x04", TFieldType::ftBytes); },
         "\x01\x02\x03\x04", TFieldType::ftBytes},
        {"c_bit", "bit(8)", [](TDacParam& p) { p.SetInteger(5); }, "5", TFieldType::ftLargeint},
        {"c_year", "year", [](TDacParam& p) { p.SetInteger(2024); }, "2024", TFieldType::ftSmallint},
        {"c_enum", "enum('x','y')", [](TDacParam& p) { p.SetText("y"); }, "y", TFieldType::ftString},
    };
}

// Reads both rows of the table (values, then NULLs) and checks each column of the table.
void ExpectRoundTrip(TUniConnection& connection, const std::string& table,
                     const std::vector<TTypeCase>& cases) {
    TUniQuery query(&connection);
    std::string columns;
    for (const TTypeCase& c : cases) columns += std::string(columns.empty() ? "" : ", ") + c.Column;
    // Columns are listed in the order of cases, so column index i matches cases[i].
    query.SetSql("select " + columns + " from " + table + " order by id");
    query.Open();
    ASSERT_FALSE(query.Eof());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(query.Column(i).FieldType, cases[i].FieldType)
            << cases[i].Column << " " << query.Column(i).DatabaseType;
        const TDacFieldView v = query.Value(i);
        EXPECT_FALSE(v.IsNull) << cases[i].Column;
        EXPECT_TRUE(v.Data == cases[i].Expected) << cases[i].Column << ": " << v.Data.substr(0, 80);
    }
    // c_dt is also checked through its parsed DateTime parts, down to nanoseconds, not only as
    // text.
    const TDacDateTime dt = query.Value(static_cast<size_t>(query.FindField("c_dt"))).DateTime;
    EXPECT_EQ(std::tie(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Minute, dt.Second, dt.Nanosecond),
              std::make_tuple(2020, 3, 4, 5, 6, 7, 123456000u));
    query.Next();
    ASSERT_FALSE(query.Eof());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(query.Value(i).IsNull) << cases[i].Column;
    query.Next();
    EXPECT_TRUE(query.Eof());
}

// Inserts one row of values and one row of NULLs, first as two single executions and then as one
// array execution of two elements. Both tables must read back identically.
TEST_F(MysqlSchemaTest, EveryFieldTypeClassRoundTripsThroughParameters) {
    const std::vector<TTypeCase> cases = TypeCases();
    std::string ddl = "(id int primary key", names = "id", params = ":id";
    for (const TTypeCase& c : cases) {
        ddl += std::string(", ") + c.Column + " " + c.Type;
        names += std::string(", ") + c.Column;
        params += std::string(", :") + c.Column;
    }
    Connection.ExecSQL("create table single " + ddl + ")");
    Connection.ExecSQL("create table arrayed " + ddl + ")");

    TUniQuery insert(&Connection);
    insert.SetSql("insert into single (" + names + ") values (" + params + ")");
    insert.ParamByName("id").SetInteger(1);
    for (const TTypeCase& c : cases) c.Set(insert.ParamByName(c.Column));
    EXPECT_EQ(insert.Execute(), 1);
    insert.ParamByName("id").SetInteger(2);
    // Every column is set to NULL through ftString, whatever its SQL type.
    for (const TTypeCase& c : cases) insert.ParamByName(c.Column).SetNull(TFieldType::ftString);
    EXPECT_EQ(insert.Execute(), 1);
    ExpectRoundTrip(Connection, "single", cases);

    // The same two rows in one array execution: values in element 0, NULLs in element 1.
    insert.SetSql("insert into arrayed (" + names + ") values (" + params + ")");
    // Every parameter gets two elements. Element 1 of the non-id parameters is never assigned, and
    // the round trip expects it to arrive as NULL.
    for (size_t i = 0; i < insert.Params().Count(); ++i) insert.Params()[i].SetArraySize(2);
    insert.ParamByName("id").Element(0) = TDacValue::FromInteger(1);
    insert.ParamByName("id").Element(1) = TDacValue::FromInteger(2);
    for (const TTypeCase& c : cases) {
        // Each setter works on a whole parameter, so it runs on a scratch parameter. The resulting
        // data type and value are then copied into element 0.
        TDacParam scratch(c.Column);
        c.Set(scratch);
        TDacParam& p = insert.ParamByName(c.Column);
        p.DataType = scratch.DataType;
        p.Element(0) = scratch.Value();
    }
    EXPECT_EQ(insert.ExecuteArray(2), 2);
    ExpectRoundTrip(Connection, "arrayed", cases);
}

TEST_F(MysqlSchemaTest, UseUnicodeReportsWideTextTypes) {
    // UseUnicode is read when connecting, so the session is reopened after the option is set.
    Connection.Disconnect();
    Connection.SpecificOptions["UseUnicode"] = "True";
    Connection.Connect();
    Connection.ExecSQL("create table t (a varchar(10), b text, c char(2))");
    TUniQuery query(&Connection);
    query.SetSql("select a, b, c from t");
    query.Open();
    EXPECT_EQ(query.Column(0).FieldType, TFieldType::ftWideString);
    // Size is the declared length of 10, and DatabaseType keeps the declared type text.
    EXPECT_EQ(query.Column(0).Size, 10);
    EXPECT_EQ(query.Column(0).DatabaseType, "varchar(10)");
    EXPECT_EQ(query.Column(1).FieldType, TFieldType::ftWideMemo);
    EXPECT_EQ(query.Column(2).FieldType, TFieldType::ftFixedWideChar);
    EXPECT_TRUE(query.Eof());
}

TEST_F(MysqlSchemaTest, RepeatedParameterNamesBindTheSameValue) {
    TUniQuery query(&Connection);
    // :a appears twice and :A once, yet Count is 2, so names are matched without regard to case.
    // The ':a' inside quotes is text, not a parameter. With a = 20: 40, then "x", then ":a", then
    // 60.
    query.SetSql("select :a + :a as twice, :b as b, ':a' as literal, :A * 3 as thrice");
    ASSERT_EQ(query.Params().Count(), 2u);
    query.ParamByName("a").SetInteger(20);
    query.ParamByName("b").SetText("x");
    query.Open();
    EXPECT_EQ(query.Value(0).Data, "40");
    EXPECT_EQ(query.Value(1).Data, "x");
    EXPECT_EQ(query.Value(2).Data, ":a");
    EXPECT_EQ(query.Value(3).Data, "60");
    EXPECT_EQ(query.RecNo(), 1);
}

TEST_F(MysqlSchemaTest, LargeResultStreamsWhileTheSessionRunsOtherStatements) {
    constexpr int kRows = 100000;
    Connection.ExecSQL("create table big (id int primary key, v varchar(40))");
    Connection.ExecSQL("create table side (n int)");
    // Set to 1000000, above the 100000 recursion steps the CTE needs to fill big.
    Connection.ExecSQL("set session max_recursive_iterations = 1000000");
    Connection.ExecSQL(
        "insert into big with recursive s(n) as (select 1 union all select n + 1 from s where n < " +
        std::to_string(kRows) + ") select n, concat('row ', n) from s");
    TUniQuery query(&Connection);
    // Rows are fetched 50 at a time, and the count is taken when the query opens.
    query.FetchRows = 50;
    query.RecordCountOnOpen = true;
    // Reads this session's Com_stmt_fetch counter, the number of cursor fetch calls made so far.
    const auto fetches = [&] {
        return std::stoll(QueryText(Connection,
                                    "select variable_value from information_schema.session_status where "
                                    "variable_name = 'Com_stmt_fetch'"));
    };
    const int64_t fetchesBefore = fetches();
    query.SetSql("select id, v from big order by id");
    query.Open();
    EXPECT_EQ(query.RecordCount(), kRows);
    int64_t rows = 0;
    bool ordered = true;
    while (!query.Eof()) {
        ++rows;
        ordered = ordered && query.Value(0).Data == std::to_string(rows) &&
                  query.Value(1).Data == "row " + std::to_string(rows);
        // At the halfway row, while the result is still open, the session writes two rows and
        // reads their sum (1+2 = 3).
        if (rows == kRows / 2) {
            // A forward-only result must leave the session free: write and read in between.
            EXPECT_EQ(Connection.ExecSQL("insert into side values (1), (2)"), 2);
            EXPECT_EQ(QueryText(Connection, "select sum(n) from side"), "3");
        }
        query.Next();
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(query.RecNo(), kRows);
    // Rows came from a server-side cursor in blocks of the fetch size, not all at once.
    EXPECT_GE(fetches() - fetchesBefore, kRows / 50);
    EXPECT_TRUE(ordered);
}

TEST_F(MysqlSchemaTest, ParameterArraysInsertTenThousandRowsInTenExecutions) {
    // The same inserts run once with ArrayBinding on and once with it off, and each run reconnects
    // so the option takes effect.
    for (const char* arrayBinding : {"True", "False"}) {
        Connection.Disconnect();
        Connection.SpecificOptions["ArrayBinding"] = arrayBinding;
        Connection.Connect();
        // The table is dropped first because the loop creates it twice.
        Connection.ExecSQL("drop table if exists arr");
        Connection.ExecSQL(
            "create table arr (id int primary key, name varchar(50), amount double, created datetime, note "
            "text)");
        TUniQuery insert(&Connection);
        insert.SetSql("insert into arr values (:id, :name, :amount, :created, :note)");
        for (size_t i = 0; i < insert.Params().Count(); ++i) insert.Params()[i].SetArraySize(1000);
        int64_t total = 0;
        for (int batch = 0; batch < 10; ++batch) {
            for (int r = 0; r < 1000; ++r) {
                // Ids run from 1 to 10000 across the batches; for example, batch 3, row 0 gives
                // 3001.
                const int id = batch * 1000 + r + 1;
                insert.ParamByName("id").Element(r) = TDacValue::FromInteger(id);
                insert.ParamByName("name").Element(r) =
                    TDacValue::FromText("name '" + std::to_string(id) + "'");
                insert.ParamByName("amount").Element(r) = TDacValue::FromFloat(id / 4.0);
                insert.ParamByName("created").Element(r) =
                    TDacValue::FromDateTime({2020, 1, 1 + id % 28, id % 24, 0, 0});
                insert.ParamByName("note").Element(r) =
                    id % 3 == 0 ? TDacValue::Null() : TDacValue::FromText("n");
            }
            total += insert.ExecuteArray(1000);
        }
        EXPECT_EQ(total, 10000) << arrayBinding;
        // Sum of ids is 10000*10001/2 = 50005000, and amounts are id/4, giving 12501250. Every
        // third id has a NULL note, leaving 10000-3333 = 6667 notes. Each name must equal the text
        // it was built from.
        EXPECT_EQ(QueryText(Connection,
                            "select concat(count(*), '/', sum(id), '/', sum(amount), '/', count(note), '/', "
                            "sum(day(created)), '/', sum(name = concat('name ''', id, ''''))) from arr"),
                  "10000/50005000/12501250/6667/" + std::to_string([] {
                      // The day of each row is 1 + id%28, summed in the same way the rows were
                      // built.
                      int64_t s = 0;
                      for (int id = 1; id <= 10000; ++id) s += 1 + id % 28;
                      return s;
                  }()) +
                      "/10000")
            << arrayBinding;

        // A failing array reports the server's message.
        insert.ParamByName("id").Element(999) = TDacValue::FromInteger(1);
        // Element 999 now carries id 1, which the table already holds, so the array fails on it.
        try {
            insert.ExecuteArray(1000);
            ADD_FAILURE() << "duplicate not reported";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("Duplicate entry"), std::string::npos) << e.what();
        }
    }
}

// Each statement is answered without a server cursor, so its rows must be buffered. Between
// opening and reading, the session runs an insert, and closing must not undo that insert.
TEST_F(MysqlSchemaTest, AnswersWithoutACursorAreBufferedAndLeaveTheSessionFree) {
    Connection.ExecSQL("create table t (id int primary key)");
    Connection.ExecSQL("create procedure two_rows() select 1 as n union all select 2");
    // The duplicate (1) is ignored with a warning, which gives SHOW WARNINGS a row to return.
    Connection.ExecSQL("insert ignore into t values (1), (1)");
    const std::pair<const char*, const char*> cases[] = {
        {"SHOW WARNINGS", "Warning"}, {"EXPLAIN select 1", "1"}, {"SHOW CREATE TABLE t", "t"},
        {"CALL two_rows()", "1"},     {"SHOW TABLES", "t"},      {"select 5 as n", "5"}};
    for (const auto& [sql, first] : cases) {
        TUniQuery query(&Connection);
        query.RecordCountOnOpen = true;  // the count must not run before (and clear) the answer
        query.SetSql(sql);
        query.Open();
        ASSERT_FALSE(query.Eof()) << sql;
        EXPECT_EQ(Connection.ExecSQL("insert ignore into t values (2)"), 1) << sql;
        EXPECT_EQ(query.Value(0).Data, first) << sql;
        query.Close();
        // The insert made while the query was open is still there after Close.
        EXPECT_EQ(QueryText(Connection, "select count(*) from t"), "2") << sql;
        Connection.ExecSQL("delete from t where id = 2");
    }
    TUniQuery into(&Connection);
    // SELECT ... INTO gives no rows, so it runs through Execute; the user variable then holds 41+1
    // = 42.
    into.SetSql("select 41 + :n into @answer");
    into.ParamByName("n").SetInteger(1);
    into.Execute();
    EXPECT_EQ(QueryText(Connection, "select @answer"), "42");
}

// PREPARE with a parameter is run as text: :stmt becomes a quoted literal whose doubled quote must
// survive the quoting.
TEST_F(MysqlSchemaTest, StatementsTheServerCannotPrepareRunOnTheTextProtocol) {
    TUniQuery query(&Connection);
    query.SetSql("PREPARE vp FROM :stmt");
    query.ParamByName("stmt").SetText("SELECT ? + 1 AS n, 'it''s' AS s");
    query.Execute();
    TUniQuery run(&Connection);
    run.SetSql("EXECUTE vp USING 41");
    run.Open();
    ASSERT_FALSE(run.Eof());
    EXPECT_EQ(run.Value(0).Data, "42");
    EXPECT_EQ(run.Value(1).Data, "it's");
}

// Opening again starts from the first row of the new result. After the last row, Eof is true and
// Value reads as NULL. Execute returns the number of rows affected.
TEST_F(MysqlSchemaTest, ResultOfAReexecutedQueryStartsOverAndStatementsWithoutRowsOpenEmpty) {
    Connection.ExecSQL("create table t (id int)");
    Connection.ExecSQL("insert into t values (1), (2), (3)");
    TUniQuery query(&Connection);
    query.SetSql("select id from t where id >= :min order by id");
    query.ParamByName("min").SetInteger(2);
    query.Open();
    EXPECT_EQ(query.Value(0).Data, "2");
    query.ParamByName("min").SetInteger(1);
    query.Open();
    EXPECT_EQ(query.Value(0).Data, "1");
    query.Next();
    query.Next();
    query.Next();
    EXPECT_TRUE(query.Eof());
    // Past the last row, Value reports NULL.
    EXPECT_TRUE(query.Value(0).IsNull);

    query.SetSql("update t set id = id + 10 where id > :x");
    query.ParamByName("x").SetInteger(0);
    EXPECT_EQ(query.Execute(), 3);
    // An UPDATE that changes nothing still reports the rows it matched.
    query.ParamByName("x").SetInteger(12);
    query.SetSql("update t set id = id where id > :x");
    // The ids are now 11, 12 and 13, and only 13 is above 12. Its value does not change, yet the
    // count is 1 because matched rows are reported.
    query.ParamByName("x").SetInteger(12);
    EXPECT_EQ(query.Execute(), 1);
}

}  // namespace
}  // namespace verrandel::test

namespace verrandel::test {
namespace {

// With PAD_CHAR_TO_FULL_LENGTH, the server returns char(5) 'ab' as "ab" plus three blanks.
// TrimFixedChar removes those blanks, while the varchar keeps its two trailing blanks either way.
TEST_F(MysqlSchemaTest, FixedCharValuesKeepTheirBlanksUnlessTrimmed) {
    Connection.ExecSQL("set session sql_mode = concat(@@sql_mode, ',PAD_CHAR_TO_FULL_LENGTH')");
    Connection.ExecSQL("create table t (c char(5), v varchar(5))");
    Connection.ExecSQL("insert into t values ('ab', 'ab  ')");
    TUniQuery query(&Connection);
    query.SetSql("select c, v from t");
    for (const bool trim : {false, true}) {
        query.TrimFixedChar = trim;
        query.Open();
        EXPECT_EQ(query.Value(0).Data, trim ? "ab" : "ab   ");
        EXPECT_EQ(query.Value(1).Data, "ab  ");  // only fixed-width values are trimmed
    }
}

}  // namespace
}  // namespace verrandel::test
