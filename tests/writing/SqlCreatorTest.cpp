/*
 * Unit tests for TSqlCreator and TSqlStatementTemplate that need no database; they compare
 * generated text only. Each test builds a table struct, hands it to a creator, and calls Prepare
 * where literals are rendered; source field types, where used, are set before Prepare. Then they
 * check parameter names, the statement built for each load type, and the literals for single
 * values: escaping, null tokens, empty dates, number checks and dates read by a detected format.
 * Oracle quoting and the validation of template slots are covered as well.
 */
#include <gtest/gtest.h>

#include "formats/UDateTime.h"
#include "writing/USqlCreator.h"
#include "writing/WritingTestSupport.h"

namespace verrandel::test {
namespace {

using ft = TFieldType;

// Names get a "p_" prefix and a "_0" suffix. Separators become "_" and line breaks are dropped. A
// name already taken gets "_001" appended: "a b" and "a_b" both clean to p_a_b_0, so the second
// becomes p_a_b_0_001, and "a.b", clashing with both, becomes p_a_b_0_001_001.
TEST(SqlCreatorTest, ParameterNamesAreCleanedCutAndMadeUnique) {
    const std::string forty(40, 'x');
    const std::vector<std::string> names =
        MakeParamNames({"Order Date/Time", "a b", "a_b", "a.b", forty, "it's:odd?", "line\r\nbreak"});
    EXPECT_EQ(names[0], "p_Order_Date_0");
    EXPECT_EQ(names[1], "p_a_b_0");
    EXPECT_EQ(names[2], "p_a_b_0_001");
    EXPECT_EQ(names[3], "p_a_b_0_001_001");
    EXPECT_EQ(names[4].size(), 30u);
    // The name is cut to 30 characters: 2 for "p_", 26 x's and 2 for "_0".
    EXPECT_EQ(names[4], "p_" + std::string(26, 'x') + "_0");
    EXPECT_EQ(names[5], "p_it_s_odd__0");
    EXPECT_EQ(names[6], "p_linebreak_0");
}

// Append lists every column; Update sets the non-key columns where the key matches; Upsert inserts
// and updates the non-key columns on a duplicate key. The key "id" matches column ID. The date
// column's yyyy-mm-dd becomes str_to_date with '%Y-%m-%d'.
TEST(SqlCreatorTest, StatementsByLoadType) {
    struct TCase {
        std::string LoadType;
        std::string Expected;
    };
    const TCase cases[] = {
        {"Append",
         "insert into `s`.`t` (`ID`,`NAME`,`D`) \r\n  values (:p_ID_0,:p_NAME_0,"
         "str_to_date(:p_D_0,'%Y-%m-%d')) "},
        {"Update",
         "update `s`.`t` set `NAME`=:p_NAME_0,`D`=str_to_date(:p_D_0,'%Y-%m-%d')\r\nwhere `ID`=:p_ID_0 "},
        {"Upsert",
         "INSERT INTO `s`.`t` (`ID`,`NAME`,`D`)\r\nVALUES (:p_ID_0,:p_NAME_0,str_to_date(:p_D_0,"
         "'%Y-%m-%d'))\r\nON DUPLICATE KEY UPDATE `NAME`=:p_NAME_0,`D`=str_to_date(:p_D_0,'%Y-%m-%d')"},
    };
    for (const TCase& c : cases) {
        auto ts = MakeTableStruct("Mysql", "s", "t",
                                  {{"ID", "int(11)", ft::ftInteger, ""},
                                   {"NAME", "varchar(20)", ft::ftString, ""},
                                   {"D", "date", ft::ftDate, "yyyy-mm-dd"}},
                                  c.LoadType, "id");
        TSqlCreator creator;
        creator.SetTableStruct(ts.get());
        EXPECT_EQ(creator.BuildStatement(), c.Expected) << c.LoadType;
    }
}

// A key naming no column makes BuildStatement throw for both keyed load types, before any
// statement is used.
TEST(SqlCreatorTest, UpdateKeyMatchingNoColumnFailsBeforeWriting) {
    for (const std::string loadType : {"Update", "Upsert"}) {
        auto ts = MakeTableStruct("Mysql", "", "t",
                                  {{"ID", "int", ft::ftInteger, ""}, {"N", "int", ft::ftInteger, ""}},
                                  loadType, "MISSING");
        TSqlCreator creator;
        creator.SetTableStruct(ts.get());
        EXPECT_THROW(creator.BuildStatement(), EVerrandelError) << loadType;
    }
}

// Columns ID and ID_0 sit side by side, and the fixture covers a date, a decimal, a bigint and a
// boolean, so one insert template exercises each kind of literal.
class SqlCreatorLiteralTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ts = MakeTableStruct("Mysql", "", "t",
                             {{"ID", "int(11)", ft::ftInteger, ""},
                              {"ID_0", "varchar(50)", ft::ftString, ""},
                              {"D", "datetime", ft::ftDateTime, "yyyy-mm-dd hh24:mi:ss"},
                              {"AMOUNT", "decimal(30,4)", ft::ftBCD, ""},
                              {"BIG", "bigint(20)", ft::ftLargeint, ""},
                              {"FLAG", "tinyint(1)", ft::ftBoolean, ""}});
        Creator.SetTableStruct(Ts.get());
        Creator.Prepare();
        // Built once in SetUp; Row renders it again for each set of values.
        Template = Creator.BuildTemplate(TStatementKind::skInsert);
    }
    // Each value becomes the literal for its column index, and the template puts the literals into
    // its slots by position.
    std::string Row(const std::vector<std::string>& values) {
        std::vector<TColumnLiteral> row(values.size());
        for (size_t i = 0; i < values.size(); ++i) Creator.ReplaceParamByValue(row, i, values[i]);
        return Template.Render(row);
    }
    std::unique_ptr<TTableStruct> Ts;
    TSqlCreator Creator;
    TSqlStatementTemplate Template;
};

TEST_F(SqlCreatorLiteralTest, ValuesArePlacedByPositionAndEscapedLast) {
    // A text holding another column's placeholder and an apostrophe; a column ID beside ID_0.
    const std::string sql = Row({"7", "x :p_ID_0 'q' \\ '&y", "2020-01-31 10:11:12", "12.5", "1", "true"});
    // The placeholder text inside the value survives, because values go into slots by position,
    // not by text replacement. Apostrophes and the backslash are escaped with a backslash, "true"
    // becomes 1, and the date is wrapped in str_to_date.
    EXPECT_EQ(sql,
              "insert into `t` (`ID`,`ID_0`,`D`,`AMOUNT`,`BIG`,`FLAG`) \r\n  values (7,'x :p_ID_0 \\'q\\' "
              "\\\\ \\'&y',"
              "str_to_date('2020-01-31 10:11:12','%Y-%m-%d %H:%i:%s'),12.5,1,1) ");
}

// Per column: "N/A" in the int gives null, but "null" in the varchar stays the text 'null'.
// 1900-01-01 is an empty date, "nan" and "--" are number tokens, and "" in the boolean also gives
// null.
TEST_F(SqlCreatorLiteralTest, EmptyDatesAndNumberTokensBecomeNull) {
    const std::string sql = Row({"N/A", "null", "1900-01-01", "nan", "--", ""});
    EXPECT_EQ(sql,
              "insert into `t` (`ID`,`ID_0`,`D`,`AMOUNT`,`BIG`,`FLAG`) \r\n  values "
              "(null,'null',null,null,null,null) ");
}

// The null texts and the empty-date marks stand for NULL only where the column cannot hold the
// value as it is; a column's own null text applies, except the field map's hidden "NULL".
TEST(SqlCreatorTest, NullTextsBecomeNullOnlyWhereTheColumnCannotHoldThem) {
    // D and D2 are both date columns; only their source types differ. "1900-01-01" stays a date
    // for D (case 4) but becomes null for D2 (case 5), read from text.
    auto ts = MakeTableStruct("Mysql", "", "t",
                              {{"N", "int(11)", ft::ftInteger, ""},
                               {"TXT", "varchar(50)", ft::ftString, ""},
                               {"MEMO", "longtext", ft::ftMemo, ""},
                               {"BIN", "varbinary(10)", ft::ftVarBytes, ""},
                               {"D", "date", ft::ftDate, "yyyy-mm-dd"},
                               {"D2", "date", ft::ftDate, "yyyy-mm-dd"},
                               {"FLAG", "tinyint(1)", ft::ftBoolean, ""},
                               {"HIDDEN", "varchar(9)", ft::ftString, ""},
                               {"BYHAND", "varchar(9)", ft::ftString, ""}});
    // HIDDEN's "NULL" is not applied: cases 7 keep "NULL" and "null" as text. BYHAND's "none" is
    // applied regardless of case: "NONE" becomes null.
    ts->NullValues.SetValue("HIDDEN", "NULL");
    ts->NullValues.SetValue("BYHAND", "none");
    TSqlCreator creator;
    creator.SetTableStruct(ts.get());
    // D is read from a date column, D2 from a text column.
    creator.SetSourceFieldTypes({ft::ftInteger, ft::ftString, ft::ftMemo, ft::ftVarBytes, ft::ftDate,
                                 ft::ftString, ft::ftBoolean, ft::ftString, ft::ftString});
    creator.Prepare();
    struct TCase {
        size_t Column;
        std::string Value;
        bool Null;
    };
    const TCase cases[] = {
        {0, "null", true},        {0, "(null)", true},     {0, "", true},
        {1, "null", false},       {1, "(null)", false},    {1, "", false},
        {2, "null", false},       {3, "(null)", false},    {4, "null", true},
        {4, "(null)", true},      {4, "1900-01-01", false}, {4, "1899-12-31 00:00:00", false},
        {4, "0000-00-00 00:00:00.0", true}, {4, "", true}, {5, "1900-01-01", true},
        {6, "null", true},        {7, "NULL", false},      {7, "null", false},
        {8, "NONE", true},        {8, "null", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(creator.GetColumnName(c.Column) + " <" + c.Value + ">");
        // The literal decides the expected result; the predicates below must explain the same
        // decision.
        EXPECT_EQ(creator.LiteralValue(c.Column, c.Value).Text == "null", c.Null);
        const bool dateColumn = c.Column == 4 || c.Column == 5;
        EXPECT_EQ(creator.IsNullToken(c.Column, c.Value) ||
                      (dateColumn && creator.IsEmptyDateValue(c.Column, c.Value)) ||
                      (c.Column == 0 && c.Value.empty()),
                  c.Null);
    }
}

// Tokens are trimmed and compared regardless of case. A null datetime is a whole expression and a
// null decimal is not. A line break inside a datetime becomes a space, while inside a varchar it
// is kept. "(12.5)" renders as 12.5.
TEST_F(SqlCreatorLiteralTest, TokensIgnoreCaseBlanksAndLineBreaks) {
    struct TCase {
        size_t Column;
        std::string Value;
        std::string Literal;
        bool WholeExpression;
    };
    const TCase cases[] = {
        {2, " NULL ", "null", true},        {2, "n/a\r\n", "null", true},
        {2, "\t1900-01-01 ", "null", true}, {2, "2020-01-31\n10:11:12", "'2020-01-31 10:11:12'", false},
        {3, " NaN ", "null", false},        {3, "N/A", "null", false},
        {3, "\r\n--", "null", false},       {3, "(12.5)", "12.5", false},
        {3, " 12.5\r\n", "12.5", false},    {1, "a\r\nb", "'a\r\nb'", false},
    };
    for (const TCase& c : cases) {
        const TColumnLiteral literal = Creator.LiteralValue(c.Column, c.Value);
        EXPECT_EQ(literal.Text, c.Literal) << c.Value;
        EXPECT_EQ(literal.WholeExpression, c.WholeExpression) << c.Value;
    }
}

// 9007199254740993 is 2^53+1, which a double cannot hold, and the 30-digit decimal would also lose
// digits in a double; both come back digit for digit. "42.000" fits the int because only zeros
// follow the point. "1.5", "2.25", "12abc" and the statement text all throw.
TEST_F(SqlCreatorLiteralTest, NumbersAreCheckedAndKeepEveryDigit) {
    struct TCase {
        size_t Column;
        std::string Value;
        std::string Literal;  // "" when the value must fail
    };
    const TCase cases[] = {
        {4, "9007199254740993", "9007199254740993"},
        {3, "12345678901234567890123456.1234", "12345678901234567890123456.1234"},
        {0, "42.000", "42"},
        {0, "1.5", ""},
        {4, "2.25", ""},
        {3, "12abc", ""},
        {0, "1; drop table t", ""},
    };
    for (const TCase& c : cases) {
        if (c.Literal.empty()) {
            EXPECT_THROW(Creator.LiteralValue(c.Column, c.Value), EConvertError) << c.Value;
        } else {
            EXPECT_EQ(Creator.LiteralValue(c.Column, c.Value).Text, c.Literal);
        }
    }
}

// Oracle escapes an apostrophe by doubling it. SYSDATE turns into the whole expression sysdate
// rather than a quoted text.
TEST(SqlCreatorTest, OracleEscapesByDoublingAndUsesSysdate) {
    auto ts = MakeTableStruct(
        "Oracle", "S", "T",
        {{"NAME", "VARCHAR2(20)", ft::ftString, ""}, {"D", "DATE", ft::ftDateTime, "yyyy-mm-dd"}});
    TSqlCreator creator;
    creator.SetTableStruct(ts.get());
    creator.Prepare();
    EXPECT_EQ(creator.LiteralValue(0, "O'Neil").Text, "'O''Neil'");
    const TColumnLiteral now = creator.LiteralValue(1, "SYSDATE");
    EXPECT_TRUE(now.WholeExpression);
    EXPECT_EQ(now.Text, "sysdate");
}

// The check is exact text only: "null" is empty but "NULL" is not, and " -" with a leading blank
// is not, unlike LiteralValue, which trims.
TEST(SqlCreatorTest, EmptyDateTexts) {
    for (const char* empty :
         {"", "-", "--", "null", "N/A", "n/a", "1899-12-31", "1899-12-31 00:00:00", "1900-01-01",
          "1900-01-01 00:00:00", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"})
        EXPECT_TRUE(TSqlCreator::IsEmptyDate(empty)) << empty;
    // Outside the list: a real date one day after 1900-01-01, an ordinary date, and the two texts
    // above.
    for (const char* value : {"NULL", "1900-01-02", " -", "2020-01-01"})
        EXPECT_FALSE(TSqlCreator::IsEmptyDate(value)) << value;
}

// A date and time column's values are read by its format, detected from its first value, and
// written as "yyyy-mm-dd hh:nn:ss" with the fraction digits given. Values in the text the readers
// give come out unchanged when they are dates; any other value is read or refused as the date
// parser reads or refuses it.
TEST(SqlCreatorTest, DateTimesAreWrittenAsTheColumnsFormatReadsThem) {
    // First both sets the format and must come back unchanged. With six fraction digits detected,
    // ".5", no fraction, or a "T" separator is refused. 2020-02-29 passes (a leap year) while
    // 2021-02-29 and April 31 are refused.
    struct TCase {
        const char* First;     // the value the format is detected from
        const char* Value;
        const char* Expected;  // the text written, or "refused"
    };
    const TCase cases[] = {
        {"2021-01-01 00:00:01.000001", "2020-02-29 23:59:59.999999", "2020-02-29 23:59:59.999999"},
        {"2021-01-01 00:00:01.000001", "9999-12-31 00:00:00.000000", "9999-12-31 00:00:00.000000"},
        {"2021-01-01 00:00:01.000001", "0001-01-01 00:00:00.000000", "0001-01-01 00:00:00.000000"},
        {"2021-01-01 00:00:01.000001", "2021-02-29 10:00:00.000000", "refused"},
        {"2021-01-01 00:00:01.000001", "2021-04-31 10:00:00.000000", "refused"},
        {"2021-01-01 00:00:01.000001", "2021-00-10 10:00:00.000000", "refused"},
        {"2021-01-01 00:00:01.000001", "2021-01-01 24:00:00.000000", "refused"},
        {"2021-01-01 00:00:01.000001", "2021-01-01 10:60:00.000000", "refused"},
        {"2021-01-01 00:00:01.000001", "2021-01-01 10:00:60.000000", "refused"},
        {"2021-01-01 00:00:01.000001", "2021-01-01 10:00:00.5", "refused"},
        {"2021-01-01 00:00:01.000001", "2021-01-01 10:00:00", "refused"},
        {"2021-01-01 00:00:01.000001", "2021-01-01T10:00:00.000001", "refused"},
        {"2021-01-01 00:00:01", "2021-12-31 23:59:59", "2021-12-31 23:59:59"},
        {"2021-01-01 00:00:01", "2021-13-01 00:00:00", "refused"},
        {"2021-01-01 00:00:01", "2021-12-31 23:59:59.123", "refused"},
        {"2021-01-01 00:00:01.123", "2021-06-30 12:34:56.789", "2021-06-30 12:34:56.789"},
        {"2021-01-01 00:00:01.123", "2021-06-30 12:34:56.789123", "refused"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.First) + " then " + c.Value);
        auto ts = MakeTableStruct("Mysql", "", "t", {{"D", "datetime(6)", ft::ftDateTime, ""}});
        TSqlCreator creator;
        creator.SetTableStruct(ts.get());
        creator.Prepare();
        // Cleared so that the first CanonicalDateTo call detects the format from c.First.
        creator.ClearDateFormats();
        std::string out;
        creator.CanonicalDateTo(0, c.First, out);
        EXPECT_EQ(out, c.First);
        try {
            creator.CanonicalDateTo(0, c.Value, out);
        } catch (const EConvertError&) {
            out = "refused";
        }
        EXPECT_EQ(out, c.Expected);
    }
}

// Each text holds a \x1F slot mark that the one-column template refuses, and construction throws.
// The literal is split because "\x1F9" in one piece would be read as a single hex escape.
TEST(SqlCreatorTest, TemplateRejectsDamagedSlots) {
    EXPECT_THROW(TSqlStatementTemplate("a \x1F"
                                       "9\x1F b",
                                       {""}, {""}),
                 EVerrandelError);
    EXPECT_THROW(TSqlStatementTemplate("a \x1F"
                                       "0 b",
                                       {""}, {""}),
                 EVerrandelError);
}

}  // namespace
}  // namespace verrandel::test
