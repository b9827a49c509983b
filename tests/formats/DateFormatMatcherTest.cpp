/*
 * Tests the format matchers built on the MySQL date parser. The base matcher suggests nothing by
 * itself, but MatchColumn passes detection through to the parser and returns MySQL notation. The
 * table matcher suggests a format only for columns that its type callback reports as a date kind.
 * The file matcher suggests a format from sample rows but drops spreadsheet serial numbers,
 * year-month values and values that match nothing.
 */
#include "formats/UDateFormatMatcher.h"

#include <gtest/gtest.h>

#include "formats/UMysqlDateFormatParser.h"

using namespace verrandel;

namespace {

const TFixedFormatLocale kEnglish;

}  // namespace

TEST(DateFormatMatcher, BaseMatcherProposesNothing) {
    TMysqlDateFormatParser parser(kEnglish);
    TDateFormatMatcher matcher(&parser);
    // SuggestFormat gives "" here, but MatchColumn on the same rows turns the detected
    // "yyyy-mm-dd" into "%Y-%m-%d". A matcher built without a parser offers no format choices at
    // all.
    EXPECT_EQ(matcher.SuggestFormat("d", 0, {{"2020-01-31"}}), "");
    EXPECT_EQ(matcher.MatchColumn(0, {{"2020-01-31"}}), "%Y-%m-%d");
    EXPECT_EQ(matcher.GetFormatChoices().front(), "Auto Detect");
    EXPECT_TRUE(TDateFormatMatcher().GetFormatChoices().empty());
}

TEST(DateFormatMatcher, TableMatcherProposesForDateKindColumnsOnly) {
    TMysqlDateFormatParser parser(kEnglish);
    // The callback maps a column name to its field type. Only "created" counts as a date kind, so
    // column 1 ("name") gets "".
    TTableDateFormatMatcher matcher(&parser, [](std::string_view column) {
        return column == "created" ? TFieldType::ftDateTime : TFieldType::ftString;
    });
    const TSampleRows rows = {{"31/01/2020", "x"}, {"2020-01-31 10:20:30", "y"}};
    EXPECT_EQ(matcher.SuggestFormat("created", 0, rows), "%Y-%m-%d %H:%i:%s");
    EXPECT_EQ(matcher.SuggestFormat("name", 1, rows), "");
    // Without a parser no suggestion is made, even for a column typed as a date.
    TTableDateFormatMatcher noParser(nullptr, [](std::string_view) { return TFieldType::ftDate; });
    EXPECT_EQ(noParser.SuggestFormat("created", 0, rows), "");

    for (TFieldType type : {TFieldType::ftDate, TFieldType::ftTime, TFieldType::ftDateTime,
                            TFieldType::ftTimeStamp, TFieldType::ftTimeStampOffset}) {
        EXPECT_TRUE(IsDateFieldType(type)) << FieldTypeName(type);
    }
    // ftOraTimeStamp is not treated as a date kind, unlike the five types above.
    for (TFieldType type : {TFieldType::ftString, TFieldType::ftOraTimeStamp, TFieldType::ftInteger}) {
        EXPECT_FALSE(IsDateFieldType(type)) << FieldTypeName(type);
    }
}

TEST(DateFormatMatcher, FileMatcherSkipsSerialsMonthsOnlyAndNoMatch) {
    TMysqlDateFormatParser parser(kEnglish);
    TFileDateFormatMatcher matcher(&parser);
    // The last row that is detected decides: "31/01/2020" after "2020-01-31" gives %d/%m/%Y, and
    // an empty last row is passed over. Serial numbers and "202001" (yyyymm) yield no suggestion.
    const std::pair<TSampleRows, const char*> cases[] = {
        {{{"2020-01-31"}, {"31/01/2020"}}, "%d/%m/%Y"},
        {{{"31/01/2020"}, {""}}, "%d/%m/%Y"},
        {{{"43831"}}, ""},
        {{{"43831.5"}}, ""},
        {{{"202001"}}, ""},
        {{{"hello"}}, ""},
        {{{""}}, ""},
    };
    for (const auto& [rows, expected] : cases) {
        EXPECT_EQ(matcher.SuggestFormat("any", 0, rows), expected);
    }
}
