/*
 * Tests the plain date format parser and its MySQL variant. Column detection reads the last usable
 * sample of a column. Values in spreadsheet serial-number form are converted, and in "Detect Per
 * Record" mode each value is rewritten by its own detected pattern. ParseDateTime reads the regex
 * groups of a matched pattern into a TDateTimeValue. It throws EConvertError when the parts form
 * no valid date or time, and TryParseDateTime reports the same message without throwing. The plain
 * parser keeps table pattern names where the MySQL parser gives MySQL notation.
 */
#include "formats/UDateFormatParser.h"

#include <gtest/gtest.h>

#include "formats/UMysqlDateFormatParser.h"

using namespace verrandel;

namespace {

const TFixedFormatLocale kEnglish;

// Prints all seven fields at fixed width, for example "2021-07-04 00:00:00.000", so a mismatch
// shows the whole value.
std::string Show(const TDateTimeValue& v) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", v.Year, v.Month, v.Day, v.Hour,
             v.Minute, v.Second, v.Millisecond);
    return buffer;
}

}  // namespace

TEST(DateFormatParser, DetectColumnFormatTakesTheLastDetectedSample) {
    TMysqlDateFormatParser parser(kEnglish);
    struct TCase {
        TSampleRows Rows;
        size_t Column;
        const char* Expected;
    };
    // Empty, "N/A" and "n/a" samples are skipped, so in the second case "2020-01-31" decides. A
    // value that matches nothing, a column index beyond the row, or no rows at all gives the
    // default "%Y-%m-%d %H:%i:%s". "Excel Date" is passed through unchanged.
    const TCase cases[] = {
        {{{"2020-01-31"}, {""}, {"N/A"}, {"31/01/2020"}}, 0, "%d/%m/%Y"},
        {{{"31/01/2020"}, {"2020-01-31"}, {"n/a"}, {""}}, 0, "%Y-%m-%d"},
        // The last value decides even when it matches nothing: then the default.
        {{{"2020-01-31"}, {"hello"}}, 0, "%Y-%m-%d %H:%i:%s"},
        {{{"x", "hello"}, {"y", "world"}}, 1, "%Y-%m-%d %H:%i:%s"},
        {{{"x", "43831"}}, 1, "Excel Date"},
        {{}, 0, "%Y-%m-%d %H:%i:%s"},
        {{{"2020-01-31"}}, 1, "%Y-%m-%d %H:%i:%s"},
        // Shorter later rows are passed over.
        {{{"a", "2020-01-31"}, {"b"}}, 1, "%Y-%m-%d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parser.DetectColumnFormat(c.Rows, c.Column), c.Expected) << c.Expected;
    }
    // The plain parser answers in table notation, and its default is "yyyy-mm-dd hh24:mi:ss".
    TDateFormatParser plain(kEnglish);
    EXPECT_EQ(plain.DetectColumnFormat({{"31/01/2020"}, {"bad"}}, 0), "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(plain.DetectColumnFormat({{"bad"}, {"31/01/2020"}}, 0), "dd/mm/yyyy");
}

TEST(DateFormatParser, DetectColumnFormatRawGivesThePatternOfTheLastValue) {
    TMysqlDateFormatParser parser(kEnglish);
    // The raw result is the table pattern name, not MySQL notation. Only empty samples give the
    // uppercase "CANNOT DETECT". A value that is present but matches nothing gives "Cannot
    // Detect".
    EXPECT_EQ(parser.DetectColumnFormatRaw({{"2020-01-31"}, {"43831"}, {""}}, 0), "Excel Date");
    EXPECT_EQ(parser.DetectColumnFormatRaw({{"43831"}, {"2020-01-31"}}, 0), "yyyy-mm-dd");
    EXPECT_EQ(parser.DetectColumnFormatRaw({{""}, {""}}, 0), "CANNOT DETECT");
    EXPECT_EQ(parser.DetectColumnFormatRaw({{"hello"}}, 0), "Cannot Detect");
}

TEST(DateFormatParser, ConvertValueReadsSpreadsheetSerialNumbers) {
    TFixedFormatLocale comma;
    comma.FDecimalSeparator = ',';
    struct TCase {
        const IFormatLocale* Locale;
        const char* Value;
        const char* Pattern;
        const char* Expected;
    };
    // Day 1 is 1899-12-31 and 43831 is 2020-01-01. The fraction is part of a day: 0.5 gives
    // 12:00:00 and 0.25 gives 06:00:00. Whole numbers print as a date only, and a fraction adds
    // the time even under "Excel Date". A value below 1 prints as a time only. The pattern name is
    // matched in any case. A fraction within a tiny amount of 1 rounds up: 43831.99999999999
    // becomes the next midnight.
    const TCase cases[] = {
        {&kEnglish, "43831.5", "Excel DateTime", "2020-01-01 12:00:00"},
        {&kEnglish, "0.25", "Excel Time", "06:00:00"},
        {&kEnglish, "43831", "Excel Date", "2020-01-01"},
        {&kEnglish, "43831", "Excel DateTime", "2020-01-01"},
        {&kEnglish, "43831.75", "Excel Date", "2020-01-01 18:00:00"},
        {&kEnglish, "1", "Excel Date", "1899-12-31"},
        {&kEnglish, "0.5", "excel datetime", "12:00:00"},
        {&kEnglish, "0.99999999999", "Excel Time", "00:00:00"},
        {&kEnglish, "43831.99999999999", "Excel DateTime", "2020-01-02 00:00:00"},
        // Unreadable counts as 0: the time of day of zero.
        {&kEnglish, "abc", "Excel Date", "00:00:00"},
        // Beyond the calendar: left to the database.
        {&kEnglish, "1e10", "Excel Date", "1e10"},
        // A decimal comma of the locale is read; a "." always is (detection only yields ".").
        {&comma, "43831,5", "Excel DateTime", "2020-01-01"},
        {&comma, "43831.5", "Excel DateTime", "2020-01-01 12:00:00"},
        {&comma, "0,25", "Excel Time", "06:00:00"},
    };
    for (const auto& c : cases) {
        TDateFormatParser parser(*c.Locale);
        EXPECT_EQ(parser.ConvertValue(c.Value, c.Pattern), c.Expected) << c.Value << " " << c.Pattern;
    }
}

TEST(DateFormatParser, DetectPerRecordReadsEachValueByItsOwnPattern) {
    TMysqlDateFormatParser parser(kEnglish);
    // Each value is rewritten by its own detected pattern. Fractions are cut to six digits, the
    // weekday and the offset are dropped, and serial numbers become dates. Values that match
    // nothing, including "", are returned unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"2020-01-31", "2020-01-31"},
        {"31.01.2020", "31.01.2020"},
        {"2020-01-31 10:20:30.1234567", "2020-01-31 10:20:30.123456"},
        {"Fri, 31 Jan 2020", "31 Jan 2020"},
        {"2020-01-31 10:20:30+08:00", "2020-01-31 10:20:30"},
        {"43831", "2020-01-01"},
        {"not a date", "not a date"},
        {"", ""},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(parser.ConvertValue(value, "Detect Per Record"), expected) << value;
    }
    // Without detection a value is sent as it stands.
    EXPECT_EQ(parser.ConvertValue("2020-01-31 10:20:30.1234567", "Auto Detect"),
              "2020-01-31 10:20:30.1234567");
}

TEST(DateFormatParser, ParseDateTimeReadsThePartsOfAMatch) {
    TMysqlDateFormatParser parser(kEnglish);
    struct TCase {
        const char* Value;
        const char* Pattern;
        const char* Expected;
    };
    // A value that does not match, or a pattern name that is not known, gives the default
    // 1900-01-01 00:00:00. Fractions are cut to milliseconds, so 123456 reads as 123. Month names
    // are read in any case. On the twelve-hour clock 12 AM reads as hour 0, 12 PM as 12 and 02 PM
    // as 14. In the two-digit cases, "99" reads as 2099 and the fraction "12" as the year 2012,
    // with no millisecond set.
    const TCase cases[] = {
        {"07/04/2021", "mm/dd/yyyy", "2021-07-04 00:00:00.000"},
        {"nothing", "mm/dd/yyyy", "1900-01-01 00:00:00.000"},
        {"2021-07-04", "no such pattern", "1900-01-01 00:00:00.000"},
        {"2020-01-31 10:20:30", "yyyy-mm-dd hh24:mi:ss", "2020-01-31 10:20:30.000"},
        {"2020-01-31 10:20:30.123", "yyyy-mm-dd hh24:mi:ss.fff", "2020-01-31 10:20:30.123"},
        {"2020-01-31 10:20:30.123456", "yyyy-mm-dd hh24:mi:ss.ffffff", "2020-01-31 10:20:30.123"},
        {"2020-01-31T10:20:30.1234567Z", "yyyy-mm-ddThh24:mi:ss.fffffffZ", "1900-01-01 00:00:00.000"},
        {"31-JAN-20", "dd-mon-yy", "2020-01-31 00:00:00.000"},
        {"05 Mar 2021", "dd mon yyyy", "2021-03-05 00:00:00.000"},
        {"10:20:30", "hh24:mi:ss", "1900-01-01 10:20:30.000"},
        // The offset's hour and minute groups are not the time.
        {"2020-01-31T10:20:30+08:00", "yyyy-mm-ddThh24:mi:ssTZR", "2020-01-31 10:20:30.000"},
        {"2020-01-31 10:20:30 UTC", "yyyy-mm-dd hh24:mi:ss UTC", "2020-01-31 10:20:30.000"},
        // Twelve-hour clock.
        {"Jan 31 2020 02:20PM", "mon dd yyyy hh:miAM", "2020-01-31 14:20:00.000"},
        {"Jan 31 2020 12:20PM", "mon dd yyyy hh:miAM", "2020-01-31 12:20:00.000"},
        {"Jan 31 2020 12:20AM", "mon dd yyyy hh:miAM", "2020-01-31 00:20:00.000"},
        {"01/31/20 11:59:59 PM", "mm/dd/yy hh:mi:ss AM", "2020-01-31 23:59:59.000"},
        // A column format stored as a database notation is read by its pattern.
        {"2020-01-31 10:20:30", "%Y-%m-%d %H:%i:%s", "2020-01-31 10:20:30.000"},
        // Every "(\d{2})" group is read as a two-digit year: the year after the century group of
        // yyyymmdd, and a two-digit fraction.
        {"19991231", "yyyymmdd", "2099-12-31 00:00:00.000"},
        {"2020-01-31 10:20:30.12", "yyyy-mm-dd hh24:mi:ss.ff", "2012-01-31 10:20:30.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(parser.ParseDateTime(c.Value, c.Pattern)), c.Expected) << c.Value << " " << c.Pattern;
    }
}

TEST(DateFormatParser, ParseDateTimeFailsWhenThePartsFormNoDateTime) {
    TMysqlDateFormatParser parser(kEnglish);
    struct TCase {
        const char* Value;
        const char* Pattern;
        const char* Message;
    };
    // "24:00:00" passes the hour group 2[0-4], but the time encoding rejects it. Feb 30 and year 0
    // fail the date encoding. An empty or unknown month name fails integer conversion, and the
    // message shows the name in lower case ('foo').
    const TCase cases[] = {
        {"24:00:00", "hh24:mi:ss", "Invalid argument to time encode"},
        {"2021-02-30", "yyyy-mm-dd", "Invalid argument to date encode"},
        {"0000-01-01", "yyyy-mm-dd", "Invalid argument to date encode"},
        {"31--20", "dd-mon-yy", "'' is not a valid integer value"},
        {"31-Foo-20", "dd-mon-yy", "'foo' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            parser.ParseDateTime(c.Value, c.Pattern);
            ADD_FAILURE() << "no error for " << c.Value;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.Value;
        }
        TDateTimeValue result;
        std::string error;
        // TryParseDateTime returns false with the same message as the exception. The error pointer
        // may be left out, as the successful call below shows.
        EXPECT_FALSE(parser.TryParseDateTime(c.Value, c.Pattern, result, &error));
        EXPECT_EQ(error, c.Message);
    }
    TDateTimeValue result;
    EXPECT_TRUE(parser.TryParseDateTime("07/04/2021", "mm/dd/yyyy", result));
    EXPECT_EQ(result, (TDateTimeValue{2021, 7, 4, 0, 0, 0, 0}));
}

TEST(DateFormatParser, PlainParserOffersThePatternsThemselves) {
    TDateFormatParser parser(kEnglish);
    const auto& choices = parser.GetFormatChoices();
    // The choices are "Auto Detect" followed by every table pattern in table order.
    ASSERT_EQ(choices.size(), TDateFormatDetector::TablePatterns().size() + 1);
    EXPECT_EQ(choices[0], "Auto Detect");
    EXPECT_EQ(choices[1], "dd/mon/yyyy:hh24:mi:ss TZR");
    EXPECT_EQ(choices.back(), "yyyy-mm-dd hh24:mi:ss UTC");
    EXPECT_EQ(parser.GetDefaultFormat(), "yyyy-mm-dd hh24:mi:ss");
    // NormalizeFormat maps "isodate" in any case to the full ISO pattern. DetectDBFormat falls
    // back to the default for an undetectable value. GetStatementFormat returns the pattern
    // unchanged for a date column.
    EXPECT_EQ(parser.NormalizeFormat("isodate"), "yyyy-mm-ddThh24:mi:ss.fffTZR");
    EXPECT_EQ(parser.DetectDBFormat("hello"), "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(parser.GetStatementFormat("dd/mm/yyyy", TFieldType::ftDate), "dd/mm/yyyy");
    // The plain parser rewrites no values.
    EXPECT_EQ(parser.ConvertValue("Fri, 31 Jan 2020", "dy, dd mon yyyy"), "Fri, 31 Jan 2020");
}
