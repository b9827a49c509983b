/*
 * Tests the MySQL date-format parser, which turns the detector's generic patterns (yyyy, mon,
 * hh24, runs of f, TZR) into STR_TO_DATE percent notation and rewrites raw values to match.
 * TranslateFormat gives the notation for display, GetStatementFormat the form used in the
 * statement, and ConvertValue the value text sent with it. The cases pair the last two: the
 * weekdays and zones dropped from the statement format are also cut from the value.
 */
#include "formats/UMysqlDateFormatParser.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace verrandel;

namespace {

const TFixedFormatLocale kEnglish;

// Overrides only the AM/PM designators and short month names. The cases using it show ConvertValue
// mapping these locale words back to AM/PM and to lowercase English month names.
TFixedFormatLocale German() {
    TFixedFormatLocale german;
    german.FAmDesignator = "vorm.";
    german.FPmDesignator = "nachm.";
    german.FShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                               "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    return german;
}

}  // namespace

// Each token maps to a percent code: mon to %M, dy to %w, any run of f to %f, AM to %p. Zone text
// such as TZR, Z, UTC and GMT stays literal, and names that are not patterns pass through
// unchanged.
TEST(MysqlDateFormatParser, TranslatesPatternsIntoPercentNotation) {
    TMysqlDateFormatParser parser(kEnglish);
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-mm-dd hh24:mi:ss", "%Y-%m-%d %H:%i:%s"},
        {"dd/mon/yyyy:hh24:mi:ss TZR", "%d/%M/%Y:%H:%i:%s TZR"},
        {"mon dd yyyy hh:mi:ss:fffAM", "%M %d %Y %h:%i:%s:%f%p"},
        {"yyyymmddhh24miss", "%Y%m%d%H%i%s"},
        {"yymmdd", "%y%m%d"},
        {"dy, dd mon yyyy", "%w, %d %M %Y"},
        {"yyyy-mm-ddThh24:mi:ss.ffffffZ", "%Y-%m-%dT%H:%i:%s.%fZ"},
        {"yyyy-mm-dd hh24:mi:ss.fffffffff", "%Y-%m-%d %H:%i:%s.%f"},
        {"dy mon dd yyyy hh24:mi:ss GMTTZR", "%w %M %d %Y %H:%i:%s GMTTZR"},
        {"yyyy-mm-dd hh24:mi:ss UTC", "%Y-%m-%d %H:%i:%s UTC"},
        {"Excel DateTime", "Excel DateTime"},
        {"Cannot Detect", "Cannot Detect"},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(parser.TranslateFormat(pattern), expected) << pattern;
    }
    EXPECT_EQ(parser.GetDefaultFormat(), "%Y-%m-%d %H:%i:%s");
}

// Weekdays and TZR are removed together with their separator, and an AM marker moves to the end as
// %p. Excel names match in any case, and text already in percent notation is kept. In GMTTZR only
// the TZR part goes.
TEST(MysqlDateFormatParser, StatementFormatDropsZonesAndWeekdaysAndMovesTheMarker) {
    TMysqlDateFormatParser parser(kEnglish);
    const std::pair<const char*, const char*> cases[] = {
        {"dd/mon/yyyy:hh24:mi:ss TZR", "%d/%M/%Y:%H:%i:%s"},
        {"yyyy-mm-dd AM hh:mi:ss", "%Y-%m-%d %h:%i:%s %p"},
        {"yyyy/mm/dd AM hh:mi:ss", "%Y/%m/%d %h:%i:%s %p"},
        {"dy mon dd hh24:mi:ss TZR yyyy", "%M %d %H:%i:%s %Y"},
        {"dy, dd mon yyyy hh24:mi:ss TZR", "%d %M %Y %H:%i:%s"},
        {"dy mon dd yyyy hh24:mi:ss GMTTZR", "%M %d %Y %H:%i:%s GMT"},
        {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", "%Y-%m-%d %H:%i:%s.%f"},
        {"ISODate", "%Y-%m-%dT%H:%i:%s.%f"},
        {"Excel DateTime", "%Y-%m-%d %H:%i:%s"},
        {"Excel Date", "%Y-%m-%d"},
        {"Excel Time", "%H:%i:%s"},
        {"EXCEL DATETIME", "%Y-%m-%d %H:%i:%s"},
        {"%d/%m/%Y", "%d/%m/%Y"},
        {"hh24:mi:ss AM", "%H:%i:%s %p"},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(parser.GetStatementFormat(pattern, TFieldType::ftDateTime), expected) << pattern;
    }
}

// The weekday and any numeric offset are cut from the value. Locale designators become AM or PM
// and move to the end, and ISODate(...) is unwrapped, keeping a Z but not +08:00. Fractions are
// cut to six digits, not rounded, so 1234567 gives 123456.
TEST(MysqlDateFormatParser, RewritesValuesForStrToDate) {
    const TFixedFormatLocale german = German();
    struct TCase {
        const IFormatLocale* Locale;
        const char* Value;
        const char* Pattern;
        const char* Expected;
    };
    const TCase cases[] = {
        {&kEnglish, "2020-01-05 PM 03:04:05", "yyyy-mm-dd AM hh:mi:ss", "2020-01-05 03:04:05 PM"},
        {&kEnglish, "2020/01/05 AM 03:04:05", "%Y/%m/%d %p %h:%i:%s", "2020/01/05 03:04:05 AM"},
        {&kEnglish, "Mon Jan 05 10:00:00 +0800 2020", "dy mon dd hh24:mi:ss TZR yyyy",
         "Jan 05 10:00:00 2020"},
        {&kEnglish, "Mon Jan 05 10:00:00 +0800 2020", "%w %M %d %H:%i:%s TZR %Y", "Jan 05 10:00:00 2020"},
        {&kEnglish, "2020-01-31 10:20:30.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff",
         "2020-01-31 10:20:30.123456"},
        // The offset is removed once; the fraction keeps six digits.
        {&kEnglish, "2020-01-31 10:20:30.1234567 +08:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
         "2020-01-31 10:20:30.123456"},
        {&kEnglish, "2020-01-31 10:20:30+08:00", "yyyy-mm-dd hh24:mi:ssTZR", "2020-01-31 10:20:30"},
        {&kEnglish, "2020-01-31 10:20:30-0530", "%Y-%m-%d %H:%i:%sTZR", "2020-01-31 10:20:30"},
        {&kEnglish, "2020-01-31 10:20:30.123456|08", "yyyy-mm-dd hh24:mi:ss.ffffffTZR",
         "2020-01-31 10:20:30.123456"},
        {&kEnglish, "31/Jan/2020:10:20:30 +0800", "dd/mon/yyyy:hh24:mi:ss TZR", "31/Jan/2020:10:20:30 "},
        {&kEnglish, "Fri, 31 Jan 2020 10:20:30 +0800", "dy, dd mon yyyy hh24:mi:ss TZR",
         "31 Jan 2020 10:20:30"},
        {&kEnglish, "Fri Jan 31 2020 10:20:30 GMT+0800", "dy mon dd yyyy hh24:mi:ss GMTTZR",
         "Jan 31 2020 10:20:30"},
        {&kEnglish, "ISODate(\"2020-01-31T10:20:30.123Z\")", "ISODate", "2020-01-31T10:20:30.123Z"},
        {&kEnglish, "ISODate(\"2020-01-31T10:20:30.123+08:00\")", "ISODate", "2020-01-31T10:20:30.123"},
        {&kEnglish, "Fri, 31 Jan 2020", "dy, dd mon yyyy", "31 Jan 2020"},
        {&kEnglish, "2020-01-31", "%Y-%m-%d", "2020-01-31"},
        {&kEnglish, "43831.5", "Excel DateTime", "2020-01-01 12:00:00"},
        {&german, "05 Mai 2020", "dd mon yyyy", "05 may 2020"},
        {&german, "05 Mär 2020", "%d %M %Y", "05 mar 2020"},
        {&german, "10:20:30 nachm.", "hh24:mi:ss AM", "10:20:30 PM"},
        {&german, "2020-01-05 nachm. 03:04:05", "yyyy-mm-dd AM hh:mi:ss", "2020-01-05 03:04:05 PM"},
        // Month names are only translated for patterns with a month name.
        {&german, "Mai", "yyyy-mm-dd", "Mai"},
    };
    // A new parser is built for each case because the locale is bound at construction.
    for (const auto& c : cases) {
        TMysqlDateFormatParser parser(*c.Locale);
        EXPECT_EQ(parser.ConvertValue(c.Value, c.Pattern), c.Expected) << c.Value << " / " << c.Pattern;
    }
}

// GetFormatChoices offers one entry per case-insensitive spelling, so %m/%d/%Y is folded into
// %m/%d/%y. DetectDBFormat still returns the exact notation, and text that is no date falls back
// to the default format.
TEST(MysqlDateFormatParser, NotationsDifferingOnlyInCaseShareOneChoice) {
    TMysqlDateFormatParser parser(kEnglish);
    const auto& choices = parser.GetFormatChoices();
    auto has = [&](const char* name) {
        return std::find(choices.begin(), choices.end(), name) != choices.end();
    };
    EXPECT_EQ(choices.front(), "Auto Detect");
    EXPECT_TRUE(has("%m/%d/%y"));
    EXPECT_FALSE(has("%m/%d/%Y"));
    // The merged entry keeps the place of the first: mm/dd/yyyy is the third table entry.
    EXPECT_EQ(choices[3], "%m/%d/%y");
    EXPECT_TRUE(has("%d-%M-%y"));
    EXPECT_FALSE(has("%d-%m-%y"));
    EXPECT_EQ(parser.DetectDBFormat("12/31/2020"), "%m/%d/%Y");
    EXPECT_EQ(parser.DetectDBFormat("not a date"), "%Y-%m-%d %H:%i:%s");
    EXPECT_EQ(parser.ConvertValue("12/31/2020", "%m/%d/%Y"), "12/31/2020");
}

// IsSpecialPattern must hold for every table pattern that carries TZR plus exactly the four named
// here. Compare the Oracle test, where a TZR pattern can be non-special.
TEST(MysqlDateFormatParser, SpecialPatternsAreTheZonedOnesAndFour) {
    TMysqlDateFormatParser parser(kEnglish);
    for (std::string_view pattern : TDateFormatDetector::TablePatterns()) {
        const bool expected = pattern.find("TZR") != std::string_view::npos ||
                              pattern == "yyyy-mm-dd hh24:mi:ss.fffffff" ||
                              pattern == "yyyy/mm/dd AM hh:mi:ss" || pattern == "yyyy-mm-dd AM hh:mi:ss" ||
                              pattern == "dy, dd mon yyyy";
        EXPECT_EQ(parser.IsSpecialPattern(pattern), expected) << pattern;
    }
}
