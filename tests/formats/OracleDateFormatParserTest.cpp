/*
 * Tests the Oracle date-format parser. It turns the detector's generic patterns into Oracle format
 * models and builds TO_DATE, TO_TIMESTAMP or TO_TIMESTAMP_TZ expressions around ParamName when a
 * format does not fit the column type. Unlike the MySQL parser, its ConvertValue keeps zone
 * offsets in values and replaces sysdate with the time of an injected clock.
 */
#include "formats/UOracleDateFormatParser.h"

#include <gtest/gtest.h>

using namespace verrandel;

namespace {

const TFixedFormatLocale kEnglish;


}  // namespace

// Output is upper case. A letter that is not a token, such as the T in GMT or UTC or a Z, is
// wrapped in double quotes. TZR becomes TZH:TZM, and a run of f becomes FFn with at most 12 per
// token, so 13 f give FF12FF1.
TEST(OracleDateFormatParser, TranslatesPatternsIntoOracleNotation) {
    TOracleDateFormatParser parser(kEnglish);
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-mm-dd hh24:mi:ss", "YYYY-MM-DD HH24:MI:SS"},
        {"yyyy-mm-ddThh24:mi:ss.fffTZR", "YYYY-MM-DD\"T\"HH24:MI:SS.FF3TZH:TZM"},
        {"yyyy-mm-ddThh24:mi:ssZ", "YYYY-MM-DD\"T\"HH24:MI:SS\"Z\""},
        {"yyyy-mm-ddThh24:mi:ss.ffffffZ", "YYYY-MM-DD\"T\"HH24:MI:SS.FF6\"Z\""},
        {"yyyy-mm-dd hh24:mi:ss.f", "YYYY-MM-DD HH24:MI:SS.FF1"},
        {"yyyy-mm-dd hh24:mi:ss.fffffffff", "YYYY-MM-DD HH24:MI:SS.FF9"},
        {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", "YYYY-MM-DD HH24:MI:SS.FF7 TZH:TZM"},
        {"ss.fffffffffffff", "SS.FF12FF1"},
        {"mon dd yyyy hh:mi:ss:fffAM", "MON DD YYYY HH:MI:SS:FF3AM"},
        {"dy mon dd yyyy hh24:mi:ss GMTTZR", "DY MON DD YYYY HH24:MI:SS GM\"T\"TZH:TZM"},
        {"yyyy-mm-dd hh24:mi:ss UTC", "YYYY-MM-DD HH24:MI:SS U\"T\"C"},
        {"yyyy-mm-dd\"T\"hh24", "YYYY-MM-DD\"T\"HH24"},
        {"Excel DateTime", "EXCEL DATETIME"},
        {"Excel Time", "EXCEL TIME"},
        {"Cannot Detect", "CANNOT DETECT"},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(parser.TranslateFormat(pattern), expected) << pattern;
    }
}

// A format that fits the type is returned bare. A fraction or zone the type cannot hold is parsed
// with TO_TIMESTAMP or TO_TIMESTAMP_TZ, printed back with to_char and parsed again. That way a
// DATE drops the fraction and a TIMESTAMP keeps six digits.
TEST(OracleDateFormatParser, StatementExpressionsByFieldType) {
    TOracleDateFormatParser parser(kEnglish);
    using enum TFieldType;
    struct TCase {
        const char* Pattern;
        TFieldType Type;
        const char* Expected;
    };
    const TCase cases[] = {
        {"yyyy-mm-dd", ftDate, "YYYY-MM-DD"},
        {"YYYY-MM-DD HH24:MI:SS", ftDateTime, "YYYY-MM-DD HH24:MI:SS"},
        {"yyyy-mm-dd hh24:mi:ss.fff", ftDateTime,
         "TO_DATE(to_char(TO_TIMESTAMP(ParamName,'YYYY-MM-DD HH24:MI:SS.FF3'),'YYYY-MM-DD HH24:MI:SS'),"
         "'YYYY-MM-DD HH24:MI:SS')"},
        {"yyyy-mm-dd hh24:mi:ss.fff", ftTimeStamp, "YYYY-MM-DD HH24:MI:SS.FF3"},
        {"yyyy-mm-dd hh24:mi:ssTZR", ftTimeStamp,
         "TO_TIMESTAMP(to_char(TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD HH24:MI:SSTZH:TZM'),"
         "'YYYY-MM-DD HH24:MI:SS.FF6'),'YYYY-MM-DD HH24:MI:SS.FF6')"},
        {"yyyy-mm-dd hh24:mi:ssTZR", ftDate,
         "TO_DATE(to_char(TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD HH24:MI:SSTZH:TZM'),'YYYY-MM-DD HH24:MI:SS'),"
         "'YYYY-MM-DD HH24:MI:SS')"},
        {"yyyy-mm-dd hh24:mi:ssTZR", ftTimeStampOffset, "YYYY-MM-DD HH24:MI:SSTZH:TZM"},
        {"ISODate", ftTimeStamp,
         "TO_TIMESTAMP(to_char(TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD\"T\"HH24:MI:SS.FF3TZH:TZM'),"
         "'YYYY-MM-DD HH24:MI:SS.FF6'),'YYYY-MM-DD HH24:MI:SS.FF6')"},
        {"EXCEL DATETIME", ftDate, "YYYY-MM-DD HH24:MI:SS"},
        {"Excel Date", ftDate, "YYYY-MM-DD"},
        {"EXCEL TIME", ftTime, "HH24:MI:SS"},
        // A format inside an expression is an SQL literal.
        {"yyyy-mm-dd'hh24:mi:ss.fff", ftDate,
         "TO_DATE(to_char(TO_TIMESTAMP(ParamName,'YYYY-MM-DD''HH24:MI:SS.FF3'),'YYYY-MM-DD HH24:MI:SS'),"
         "'YYYY-MM-DD HH24:MI:SS')"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parser.GetStatementFormat(c.Pattern, c.Type), c.Expected) << c.Pattern;
    }
}

// The clock fixes sysdate at 2021-03-04 05:06:07.890, matched in any case. Its milliseconds are
// not used, so .FF6 prints .000000. Fractions are cut to six digits, offsets stay as written, and
// an empty pattern gives the default format.
TEST(OracleDateFormatParser, RewritesValuesAndKeepsZones) {
    TFixedFormatLocale german;
    german.FPmDesignator = "nachm.";
    german.FShortMonthNames[4] = "Mai";
    TFixedClock clock({2021, 3, 4, 5, 6, 7, 890});
    struct TCase {
        const IFormatLocale* Locale;
        const char* Value;
        const char* Pattern;
        const char* Expected;
    };
    const TCase cases[] = {
        {&kEnglish, "2020-01-31 10:20:30.1234567", "YYYY-MM-DD HH24:MI:SS.FF7", "2020-01-31 10:20:30.123456"},
        {&kEnglish, "2020-01-31 10:20:30.1234567 +08:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
         "2020-01-31 10:20:30.123456 +08:00"},
        {&kEnglish, "Fri, 31 Jan 2020 10:20:30 +0800", "DY, DD MON YYYY HH24:MI:SS TZH:TZM",
         "Fri, 31 Jan 2020 10:20:30 +0800"},
        {&kEnglish, "ISODate(\"2020-01-31T10:20:30.123Z\")", "ISODate", "2020-01-31T10:20:30.123Z"},
        {&kEnglish, "43831.5", "EXCEL DATETIME", "2020-01-01 12:00:00"},
        {&kEnglish, "sysdate", "YYYY-MM-DD HH24:MI:SS", "2021-03-04 05:06:07"},
        {&kEnglish, "SysDate", "yyyy-mm-dd hh24:mi:ss", "2021-03-04 05:06:07"},
        {&kEnglish, "sysdate", "YYYY-MM-DD HH24:MI:SS.FF6", "2021-03-04 05:06:07.000000"},
        {&kEnglish, "sysdate", "YYYY-MM-DD\"T\"HH24:MI:SS", "2021-03-04T05:06:07"},
        {&kEnglish, "sysdate", "", "2021-03-04 05:06:07"},
        {&german, "05 Mai 2020", "DD MON YYYY", "05 may 2020"},
        {&german, "10:20:30 nachm.", "HH:MI:SS AM", "10:20:30 PM"},
    };
    // Parsers are rebuilt for each case because locale and clock are bound at construction.
    for (const auto& c : cases) {
        TOracleDateFormatParser parser(*c.Locale, clock);
        EXPECT_EQ(parser.ConvertValue(c.Value, c.Pattern), c.Expected) << c.Value << " / " << c.Pattern;
    }
}

// DetectColumnFormat takes rows and a column index, and a value that is no date gives the default
// format. The TZR pattern without a fraction is not special here, while the MySQL parser treats
// every TZR pattern as special.
TEST(OracleDateFormatParser, DetectionGivesOracleNotation) {
    TOracleDateFormatParser parser(kEnglish);
    EXPECT_EQ(parser.DetectColumnFormat({{"2020-01-31T10:20:30Z"}}, 0), "YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"");
    EXPECT_EQ(parser.DetectColumnFormat({{"43831.5"}}, 0), "EXCEL DATETIME");
    EXPECT_EQ(parser.DetectColumnFormat({{"x"}}, 0), "YYYY-MM-DD HH24:MI:SS");
    EXPECT_EQ(parser.DetectDBFormat("31-JAN-20"), "DD-MON-YY");
    EXPECT_EQ(parser.GetFormatChoices()[1], "DD/MON/YYYY:HH24:MI:SS TZH:TZM");
    EXPECT_TRUE(parser.IsSpecialPattern("yyyy-mm-dd hh24:mi:ss.fffffff TZR"));
    EXPECT_FALSE(parser.IsSpecialPattern("yyyy-mm-dd hh24:mi:ssTZR"));
}
