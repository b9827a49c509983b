/*
 * Tests the Oracle and MySQL SQL dialect helpers: lookup by database type, identifier quoting and
 * string escaping, dialect constants, upsert statements, string-to-date function names, row
 * limits, select expressions, record counting, loader use, and the MySQL row-size rule. Most
 * helpers are built directly. Only the registry test goes through CreateByDBType, which is shared
 * with the date-format parsers.
 */
#include <gtest/gtest.h>

#include "dac/UUniConnection.h"
#include "metadata/UDBHelper.h"
#include "metadata/UMysqlDBHelper.h"
#include "metadata/UOracleDBHelper.h"

using namespace verrandel;

namespace {

// Looks up the helper through the registry, using the DBHelper unit stem and the TDBHelper base.
std::unique_ptr<TDBHelper> Helper(const std::string& dbType) {
    return CreateByDBType<TDBHelper>(dbType, "DBHelper", "TDBHelper");
}

}  // namespace

// The lookup ignores the case of the type name. The inner try checks the error text, which names
// the unit and class tried, then rethrows so EXPECT_THROW still sees the exception.
TEST(DBHelper, RegistryCreatesTheDialectForEverySpelling) {
    const std::pair<const char*, const char*> cases[] = {
        {"Oracle", "TOracleDBHelper"},
        {"MySQL", "TMysqlDBHelper"},
        {"mysql", "TMysqlDBHelper"},
        {"Mysql", "TMysqlDBHelper"},
    };
    for (const auto& [type, className] : cases) {
        EXPECT_EQ(Helper(type)->ClassName(), className) << type;
    }
    EXPECT_THROW(
        {
            try {
                Helper("PostgreSQL");
            } catch (const EVerrandelError& e) {
                EXPECT_STREQ(e.what(), "Can not find class type: UPostgresDBHelper.TPostgresDBHelper");
                throw;
            }
        },
        EVerrandelError);
}

// Oracle quotes with double quotes and MySQL with backquotes. A name already wrapped in the
// dialect's quote is returned as it is.
TEST(DBHelper, QuotesEscapesAndQualifiesNames) {
    TOracleDBHelper oracle;
    TMysqlDBHelper mysql;
    EXPECT_EQ(oracle.QuoteName("EMP"), "\"EMP\"");
    EXPECT_EQ(oracle.QuoteName("\"Emp\""), "\"Emp\"");
    EXPECT_EQ(mysql.QuoteName("emp"), "`emp`");
    EXPECT_EQ(mysql.QuoteName("`emp`"), "`emp`");
    // An inner quote character is doubled, so a name can never end its identifier early; only a
    // whole quoted identifier is taken as already quoted.
    const std::pair<const char*, const char*> mysqlNames[] = {
        {"a`b", "`a``b`"},          {"`a``b`", "`a``b`"},      {"x`; drop table t; --", "`x``; drop table t; --`"},
        {"`a`b`", "```a``b```"},    {"`", "````"},             {"a`", "`a```"},
        {"`emp", "```emp`"},        {"we\"ird", "`we\"ird`"}};
    // In `a`b` the inner backquote is single, so it is not a whole quoted identifier; all three
    // backquotes are doubled, giving ```a``b```.
    for (const auto& [name, quoted] : mysqlNames) {
        EXPECT_EQ(mysql.QuoteName(name), quoted) << name;
    }
    EXPECT_EQ(oracle.QuoteName("A\"B"), "\"A\"\"B\"");
    EXPECT_EQ(oracle.QuoteName("\"A\"\"B\""), "\"A\"\"B\"");
    EXPECT_EQ(mysql.GetQualifiedName("s`1", "t`2"), "`s``1`.`t``2`");

    // Both parts are trimmed, and a blank schema leaves only the table name.
    EXPECT_EQ(oracle.GetQualifiedName(" HR ", " EMP "), "\"HR\".\"EMP\"");
    EXPECT_EQ(oracle.GetQualifiedName("  ", "EMP"), "\"EMP\"");
    EXPECT_EQ(mysql.GetQualifiedName("hr", "emp"), "`hr`.`emp`");
    EXPECT_EQ(mysql.JoinQuotedNames({"a", "b c", "d"}), "`a`,`b c`,`d`");
    EXPECT_EQ(oracle.JoinQuotedNames({}), "");

    // Oracle doubles single quotes and leaves backslashes alone. MySQL puts a backslash before
    // each quote and each backslash.
    EXPECT_EQ(oracle.EscapeString("O'Brien\\x"), "O''Brien\\x");
    EXPECT_EQ(mysql.EscapeString("O'Brien\\x"), "O\\'Brien\\\\x");
    EXPECT_EQ(mysql.EscapeString("\\'"), "\\\\\\'");
}

// MySQL gives an empty current-date function name. Both dialects bind plain and LOB values as a
// colon parameter.
TEST(DBHelper, DialectConstants) {
    TOracleDBHelper oracle;
    TMysqlDBHelper mysql;
    EXPECT_EQ(oracle.GetBatchSize(), 1000);
    EXPECT_EQ(mysql.GetBatchSize(), 50);
    EXPECT_TRUE(oracle.UseTransaction());
    EXPECT_TRUE(mysql.UseTransaction());
    EXPECT_EQ(oracle.GetTestSql(), "select sysdate from dual");
    EXPECT_EQ(mysql.GetTestSql(), "select now()");
    EXPECT_EQ(oracle.GetCurrentDateFunction(), "sysdate");
    EXPECT_EQ(mysql.GetCurrentDateFunction(), "");
    EXPECT_EQ(oracle.GetBlobTypeName(), "BLOB");
    EXPECT_EQ(mysql.GetBlobTypeName(), "BLOB");
    EXPECT_EQ(oracle.GetClobTypeName(), "CLOB");
    EXPECT_EQ(mysql.GetClobTypeName(), "TEXT");
    EXPECT_EQ(mysql.GetValueExpression("P1", "int"), ":P1");
    EXPECT_EQ(oracle.GetLobValueExpression("P2", "clob"), ":P2");
}

// Statements use CRLF line breaks. The key's value is the entry of values at the key column's
// position, and the key is found in any case, so id finds :ID. MySQL leaves the key out of ON
// DUPLICATE KEY UPDATE.
TEST(DBHelper, UpsertStatements) {
    TOracleDBHelper oracle;
    TMysqlDBHelper mysql;
    const std::vector<std::string> values{":ID", ":NAME", "to_date(:BORN,'yyyy-mm-dd')"};
    const std::vector<std::string> columns{"ID", "NAME", "BORN"};

    EXPECT_EQ(
        oracle.GetUpsertSql("HR", "EMP", values, columns, "id"),
        "MERGE INTO \"HR\".\"EMP\" USING dual ON (\"id\"=:ID)\r\n"
        "WHEN MATCHED THEN UPDATE SET \"ID\"=:ID,\"NAME\"=:NAME,\"BORN\"=to_date(:BORN,'yyyy-mm-dd')\r\n"
        "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\",\"BORN\")\r\n"
        "VALUES (:ID,:NAME,to_date(:BORN,'yyyy-mm-dd'))");
    // Key in the last position: no "," left behind the assignments.
    EXPECT_EQ(mysql.GetUpsertSql("", "emp", values, columns, "BORN"),
              "INSERT INTO `emp` (`ID`,`NAME`,`BORN`)\r\n"
              "VALUES (:ID,:NAME,to_date(:BORN,'yyyy-mm-dd'))\r\n"
              "ON DUPLICATE KEY UPDATE `ID`=:ID,`NAME`=:NAME");

    // Only the key: Oracle inserts only, MySQL keeps the row as it is.
    EXPECT_EQ(oracle.GetUpsertSql("", "T", {":K"}, {"K"}, "K"),
              "MERGE INTO \"T\" USING dual ON (\"K\"=:K)\r\n"
              "WHEN NOT MATCHED THEN INSERT (\"K\")\r\nVALUES (:K)");
    // With nothing to update, MySQL assigns the key to itself so the clause is not empty and the
    // row stays unchanged.
    EXPECT_EQ(mysql.GetUpsertSql("", "t", {":K"}, {"K"}, "K"),
              "INSERT INTO `t` (`K`)\r\nVALUES (:K)\r\nON DUPLICATE KEY UPDATE `K`=`K`");

    // A key that is not among the columns, or a values list shorter than the columns, throws
    // EVerrandelError.
    EXPECT_THROW(mysql.GetUpsertSql("", "t", values, columns, "missing"), EVerrandelError);
    EXPECT_THROW(mysql.GetUpsertSql("", "t", {":A"}, columns, "ID"), EVerrandelError);
}

// Oracle picks the function by field type and gives none for ftString. MySQL uses str_to_date for
// every type listed.
TEST(DBHelper, StringToDateFunctions) {
    TOracleDBHelper oracle;
    TMysqlDBHelper mysql;
    using enum TFieldType;
    const std::pair<TFieldType, const char*> oracleCases[] = {
        {ftDate, "to_date"},
        {ftTime, "to_date"},
        {ftDateTime, "to_date"},
        {ftTimeStamp, "to_timestamp"},
        {ftTimeStampOffset, "to_timestamp_tz"},
        {ftString, ""},
    };
    for (const auto& [type, function] : oracleCases) {
        EXPECT_EQ(oracle.GetStringToDateFunction(type), function) << FieldTypeName(type);
        EXPECT_EQ(mysql.GetStringToDateFunction(type), "str_to_date");
    }

    // A dialect that announces conversion functions but names none.
    struct TSilentHelper : TDBHelper {
        std::string ClassName() const override { return "TSilentHelper"; }
        bool UsesStringToDateFunction() const override { return Uses; }
        std::string GetUpsertSql(const std::string&, const std::string&, const std::vector<std::string>&,
                                 const std::vector<std::string>&, const std::string&) const override {
            return {};
        }
        bool Uses = true;
    } silent;
    // While Uses is true, the base GetStringToDateFunction throws an error naming the class. Once
    // it is false, the base returns an empty name.
    try {
        silent.GetStringToDateFunction(ftDate);
        ADD_FAILURE() << "no error";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "Class: TSilentHelper Should implement GetStringToDateFunction");
    }
    silent.Uses = false;
    EXPECT_EQ(silent.GetStringToDateFunction(ftDate), "");
}

// Oracle appends a ROWNUM condition only to a plain select from one table. Any where (even inside
// a name such as ELSEWHERE), order by or comma join makes it wrap the statement in a subquery.
// MySQL appends limit.
TEST(DBHelper, RowLimits) {
    TOracleDBHelper oracle;
    TMysqlDBHelper mysql;
    const std::pair<const char*, const char*> oracleCases[] = {
        {"select * from t", "select * from t where ROWNUM <= 100"},
        {"SELECT a, b\nFROM hr.emp", "SELECT a, b\nFROM hr.emp where ROWNUM <= 100"},
        // A condition, a name holding "where", an order or a join: the statement is wrapped.
        {"select * from t where a=1", "select * from (select * from t where a=1) where ROWNUM <= 100"},
        {"select * from ELSEWHERE", "select * from (select * from ELSEWHERE) where ROWNUM <= 100"},
        {"select * from t order by a", "select * from (select * from t order by a) where ROWNUM <= 100"},
        {"select * from a, b", "select * from (select * from a, b) where ROWNUM <= 100"},
    };
    for (const auto& [sql, limited] : oracleCases) {
        EXPECT_EQ(oracle.AddRowLimit(sql, 100), limited);
    }
    EXPECT_EQ(mysql.AddRowLimit("select * from t where a=1", 5), "select * from t where a=1 limit 5");
}

// An empty or Default format returns the quoted column. Otherwise to_char converts it and the
// column name is reused as alias, and a single quote in the format is doubled inside the literal.
// MySQL ignores the format.
TEST(DBHelper, OracleSelectExpressions) {
    TOracleDBHelper oracle;
    TMysqlDBHelper mysql;
    EXPECT_EQ(oracle.GetDateSelectExpression("HIRED", ""), "\"HIRED\"");
    EXPECT_EQ(oracle.GetDateSelectExpression("HIRED", "Default"), "\"HIRED\"");
    EXPECT_EQ(oracle.GetDateSelectExpression("HIRED", "yyyy-mm-dd hh24:mi:ss"),
              "to_char(\"HIRED\",'yyyy-mm-dd hh24:mi:ss') \"HIRED\"");
    // A quote in the format stays inside the literal.
    EXPECT_EQ(oracle.GetDateSelectExpression("D", "yyyy\"'\"mm"), "to_char(\"D\",'yyyy\"''\"mm') \"D\"");
    EXPECT_EQ(oracle.GetNumberSelectExpression("SAL", ""), "\"SAL\"");
    EXPECT_EQ(oracle.GetNumberSelectExpression("SAL", "999G990D00"),
              "ltrim(to_char(\"SAL\",'999G990D00')) \"SAL\"");
    EXPECT_EQ(mysql.GetDateSelectExpression("d", "%Y"), "`d`");
    EXPECT_EQ(mysql.GetNumberSelectExpression("n", "0.00"), "`n`");
}

// Oracle refuses counting for PIVOT or UNPIVOT in any case, and MySQL for a nested select. With
// Direct set to FALSE, MySQL cannot use the loader; Oracle refuses even with a null connection.
TEST(DBHelper, RecordCountingAndLoader) {
    TOracleDBHelper oracle;
    TMysqlDBHelper mysql;
    EXPECT_TRUE(oracle.CanCountRecords(nullptr, "select * from t"));
    EXPECT_FALSE(oracle.CanCountRecords(nullptr, "select * from t PIVOT (sum(a) for b in (1))"));
    EXPECT_FALSE(oracle.CanCountRecords(nullptr, "select * from t Unpivot (a for b in (c))"));
    EXPECT_TRUE(mysql.CanCountRecords(nullptr, "SELECT * from t"));
    EXPECT_FALSE(mysql.CanCountRecords(nullptr, "select * from t where a in (SELECT a from u)"));

    TUniConnection connection;
    connection.SpecificOptions["Direct"] = "FALSE";
    EXPECT_FALSE(mysql.CanUseLoader(&connection));
    EXPECT_FALSE(oracle.CanUseLoader(nullptr));
}

// The MySQL rule weighs varchar lengths against 15000. At exactly 15000 nothing changes. Above it,
// each varchar longer than 250 becomes text, whatever its case and even with a character set
// suffix.
TEST(DBHelper, MysqlRowSizeRuleTurnsLongVarcharsIntoText) {
    TMysqlDBHelper mysql;
    auto columns = [](int count, const std::string& type) {
        TNameValueList list;
        for (int i = 0; i < count; ++i) {
            list.SetValue("c" + std::to_string(i), type);
        }
        return list;
    };

    // 100 x varchar(150) = 15000: at the limit, nothing changes.
    TNameValueList atLimit = columns(100, "varchar(150)");
    atLimit.SetValue("n", "int");
    const TNameValueList before = atLimit;
    mysql.AdjustFieldTypes(atLimit);
    EXPECT_EQ(atLimit, before);

    // One more varchar(300): above the limit, only the long ones become text.
    TNameValueList over = columns(100, "varchar(150)");
    over.SetValue("long1", "VARCHAR(300)");
    over.SetValue("long2", "varchar(251) character set utf8mb4");
    over.SetValue("edge", "varchar(250)");
    mysql.AdjustFieldTypes(over);
    EXPECT_EQ(over.Value("long1"), "text");
    EXPECT_EQ(over.Value("long2"), "text");
    EXPECT_EQ(over.Value("edge"), "varchar(250)");
    EXPECT_EQ(over.Value("c0"), "varchar(150)");
    // 103 entries remain: the rule changes types in place and adds or removes no columns.
    EXPECT_EQ(over.Count(), 103u);

    // A varchar length that cannot be read throws instead of being skipped.
    TNameValueList bad;
    bad.SetValue("a", "varchar(x1)");
    EXPECT_THROW(mysql.AdjustFieldTypes(bad), EVerrandelError);

    // The Oracle dialect leaves the list alone.
    TNameValueList oracleList = columns(200, "varchar2(4000)");
    const TNameValueList oracleBefore = oracleList;
    // Oracle leaves even 200 varchar2(4000) columns untouched.
    TOracleDBHelper().AdjustFieldTypes(oracleList);
    EXPECT_EQ(oracleList, oracleBefore);
}
