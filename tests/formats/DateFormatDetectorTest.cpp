/*
 * Tests the date format detector, which tries a table of named patterns in order and returns the
 * first pattern whose regular expression fits the value, or "Cannot Detect". The cases cover
 * several things. Each table entry must recognise one value of its own. Table order, quote
 * stripping and spreadsheet serial numbers decide the ambiguous inputs. The quick character test
 * that skips entries must agree with trying every entry. PatternToRegex must turn each pattern
 * token into a fixed regex piece. A few hand-written expressions must stay as written. The last
 * test covers the locale translator that maps local month names and AM/PM designators to English.
 */
#include "formats/UDateFormatDetector.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/UFormatLocale.h"

using namespace verrandel;

namespace {

// Pairs an input string with the exact pattern name DetectFormat must return for it.
struct TDetectCase {
    const char* Value;
    const char* Pattern;
};

// One value per table entry that the entry itself recognises (earlier entries do not take it).
const TDetectCase kEntryCases[] = {
    {"31/Jan/2020:10:20:30 +0800", "dd/mon/yyyy:hh24:mi:ss TZR"},
    {"Jan 31 2020 10:20AM", "mon dd yyyy hh:miAM"},
    {"01/31/2020", "mm/dd/yyyy"},
    {"2020.01.31", "yyyy.mm.dd"},
    {"31/01/2020", "dd/mm/yyyy"},
    {"31.01.2020", "dd.mm.yyyy"},
    {"31-01-2020", "dd-mm-yyyy"},
    {"31 Jan 2020", "dd mon yyyy"},
    {"Jan 31, 2020", "mon dd, yyyy"},
    {"10:20:30", "hh24:mi:ss"},
    {"Jan 31 2020 10:20:30:123AM", "mon dd yyyy hh:mi:ss:fffAM"},
    {"01-31-2020", "mm-dd-yyyy"},
    {"2020/01/31", "yyyy/mm/dd"},
    {"20200131", "yyyymmdd"},
    {"20200131102030", "yyyymmddhh24miss"},
    {"31 Jan 2020 10:20:30:123", "dd mon yyyy hh24:mi:ss:fff"},
    {"10:20:30:123", "hh24:mi:ss:fff"},
    {"10:20:30 AM", "hh24:mi:ss AM"},
    {"2020-01-31 10:20:30", "yyyy-mm-dd hh24:mi:ss"},
    {"2020-01-31 10:20", "yyyy-mm-dd hh24:mi"},
    {"20200131 10:20:30", "yyyymmdd hh24:mi:ss"},
    {"2020-01-31 10:20:30.1", "yyyy-mm-dd hh24:mi:ss.f"},
    {"2020-01-31 10:20:30.12", "yyyy-mm-dd hh24:mi:ss.ff"},
    {"2020-01-31 10:20:30.123", "yyyy-mm-dd hh24:mi:ss.fff"},
    {"2020-01-31T10:20:30.123", "yyyy-mm-ddThh24:mi:ss.fff"},
    {"2020.01.31 10:20:30.123", "yyyy.mm.dd hh24:mi:ss.fff"},
    {"2020 01 31 10:20:30", "yyyy mm dd hh24:mi:ss"},
    {"01/31/20", "mm/dd/yy"},
    {"20.01.31", "yy.mm.dd"},
    {"31/01/20", "dd/mm/yy"},
    {"31.01.99", "dd.mm.yy"},
    {"31-01-20", "dd-mm-yy"},
    {"31 Jan 20", "dd mon yy"},
    {"Jan 31, 20", "mon dd, yy"},
    {"01-31-20", "mm-dd-yy"},
    {"99/01/31", "yy/mm/dd"},
    {"200131", "yymmdd"},
    {"202001", "yyyymm"},
    {"2020-01", "yyyy-mm"},
    {"01/31/20 10:20:30 AM", "mm/dd/yy hh:mi:ss AM"},
    {"2020-01-31", "yyyy-mm-dd"},
    {"31/01/2020 10:20:30", "dd/mm/yyyy hh24:mi:ss"},
    {"01.31.2020 10.20.30", "mm.dd.yyyy hh24.mi.ss"},
    {"2020/01/31 10:20", "yyyy/mm/dd hh24:mi"},
    {"31/01/2020 10:20", "dd/mm/yyyy hh24:mi"},
    {"31-Jan-20", "dd-mon-yy"},
    {"2020/01/31 AM 10:20:30", "yyyy/mm/dd AM hh:mi:ss"},
    {"2020-01-31 AM 10:20:30", "yyyy-mm-dd AM hh:mi:ss"},
    {"2020-01-31-10.20.30.123456", "yyyy-mm-dd-hh24.mi.ss.ffffff"},
    {"2020-01-31 10:20:30.123456", "yyyy-mm-dd hh24:mi:ss.ffffff"},
    {"2020-01-31 10:20:30.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff"},
    {"2020-01-31 10:20:30.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff"},
    {"2020-01-31 10:20:30.1234567 +08:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR"},
    {"2020-01-31 10:20:30.123456+08:00", "yyyy-mm-dd hh24:mi:ss.ffffffTZR"},
    {"Fri, 31 Jan 2020", "dy, dd mon yyyy"},
    {"Fri, 31 Jan 2020 10:20:30 +0800", "dy, dd mon yyyy hh24:mi:ss TZR"},
    {"Fri Jan 31 2020 10:20:30 GMT+0800", "dy mon dd yyyy hh24:mi:ss GMTTZR"},
    {"Fri Jan 31 10:20:30 +0800 2020", "dy mon dd hh24:mi:ss TZR yyyy"},
    {"ISODate(\"2020-01-31T10:20:30.123Z\")", "ISODate"},
    {"2020-01-31 10:20:30+08:00", "yyyy-mm-dd hh24:mi:ssTZR"},
    {"2020-01-31 10:20:30Z", "yyyy-mm-dd hh24:mi:ssZ"},
    {"2020-01-31T10:20:30Z", "yyyy-mm-ddThh24:mi:ssZ"},
    {"2020-01-31T10:20:30.123Z", "yyyy-mm-ddThh24:mi:ss.fffZ"},
    {"2020-01-31T10:20:30.123456Z", "yyyy-mm-ddThh24:mi:ss.ffffffZ"},
    {"2020-01-31T10:20:30.123456", "yyyy-mm-ddThh24:mi:ss.ffffff"},
    {"2020-01-31T10:20:30", "yyyy-mm-ddThh24:mi:ss"},
    {"2020-01-31T10:20:30+08:00", "yyyy-mm-ddThh24:mi:ssTZR"},
    {"2020-01-31T10:20:30.123+08:00", "yyyy-mm-ddThh24:mi:ss.fffTZR"},
    {"31.01.2020.", "dd.mm.yyyy."},
    {"31.01.2020. 10:20:30", "dd.mm.yyyy. hh24:mi:ss"},
    {"31.01.2020 10:20:30", "dd.mm.yyyy hh24:mi:ss"},
    {"2020/01/31 10:20:30", "yyyy/mm/dd hh24:mi:ss"},
    {"01/31/20 10:20:30", "mm/dd/yy hh24:mi:ss"},
    {"20-01-31 10:20", "dd-mm-yy hh24:mi"},
    {"01/31/2020 10:20:30 AM", "mm/dd/yyyy hh:mi:ss AM"},
    {"31/01/2020 10:20:30 AM", "dd/mm/yyyy hh:mi:ss AM"},
    {"01/31/20 10:20 AM", "mm/dd/yy hh:mi AM"},
    {"31/01/2020 10.20", "dd/mm/yyyy hh24.mi"},
    {"2020_01_31_10:20:30", "yyyy_mm_dd_hh24:mi:ss"},
    {"2020_01_31 10:20:30", "yyyy_mm_dd hh24:mi:ss"},
    {"2020_01_31 10_20_30", "yyyy_mm_dd hh24_mi_ss"},
    {"2020:01:31", "yyyy:mm:dd"},
    {"2020:01:31 10:20:30", "yyyy:mm:dd hh24:mi:ss"},
    {"2020:01:31 10:20:30+08:00", "yyyy:mm:dd hh24:mi:ssTZR"},
    {"2020-01-31 10:20:30 UTC", "yyyy-mm-dd hh24:mi:ss UTC"},
};

}  // namespace

// Besides checking each value, the test collects every pattern that has a case and then requires
// each name in TablePatterns to be among them. A table entry added without a value here therefore
// fails the test.
TEST(DateFormatDetector, EveryTableEntryRecognisesItsOwnValue) {
    TDateFormatDetector detector;
    std::set<std::string> covered;
    for (const auto& c : kEntryCases) {
        EXPECT_EQ(detector.DetectFormat(c.Value), c.Pattern) << c.Value;
        covered.insert(c.Pattern);
    }
    // TablePatterns yields string_view, so each name is copied into a std::string to look it up in
    // the set.
    for (std::string_view pattern : TDateFormatDetector::TablePatterns()) {
        EXPECT_TRUE(covered.count(std::string(pattern))) << "no value for table entry " << pattern;
    }
}

// Every case here is resolved by which entry comes first or by a rule outside the table. For
// example, "03/04/2020" fits both mm/dd/yyyy and dd/mm/yyyy, and mm/dd/yyyy is tried earlier. For
// "13/04/2020" the month group 1[0-2]|0?[0-9] rejects 13, which leaves dd/mm/yyyy. Among the quote
// cases, "'\"31/01/2020\"'" fails because double quotes are taken off before single ones. After
// the single quotes go, the double quotes are still there.
TEST(DateFormatDetector, TableOrderQuotesAndSerialNumbers) {
    const TDetectCase cases[] = {
        // Day and month are read month first; a day above 12 leaves only the day-first entry.
        {"03/04/2020", "mm/dd/yyyy"},
        {"13/04/2020", "dd/mm/yyyy"},
        // Two-digit groups: the earlier entries take what later ones would read differently.
        {"31.01.20", "yy.mm.dd"},
        {"20/01/31", "dd/mm/yy"},
        {"31-JAN-20", "dd-mon-yy"},
        {"31-jan-20", "dd-mon-yy"},
        {"2020-01-31T10:20:30Z", "yyyy-mm-ddThh24:mi:ssZ"},
        {"isodate(\"2020-01-31\")", "ISODate"},
        // Any character separates the date of this entry.
        {"2020x01x31 10:20:30.123", "yyyy.mm.dd hh24:mi:ss.fff"},
        // Blanks around, double quotes and then single quotes are taken off.
        {"  2020-01-31  ", "yyyy-mm-dd"},
        {"\"2020-01-31\"", "yyyy-mm-dd"},
        {"'2020-01-31'", "yyyy-mm-dd"},
        {"\"'31/01/2020'\"", "dd/mm/yyyy"},
        {"'\"31/01/2020\"'", "Cannot Detect"},
        // Spreadsheet serial numbers, tested on the untrimmed value after the table.
        {"43831.5", "Excel DateTime"},
        {"43831", "Excel Date"},
        {"0.25", "Excel DateTime"},
        {"43831.", "Excel DateTime"},
        {" 43831", "Cannot Detect"},
        {"123456", "Cannot Detect"},
        // No match.
        {"hello", "Cannot Detect"},
        {"2020-13-01", "Cannot Detect"},
        {"", "Cannot Detect"},
        {"32/01/2020", "Cannot Detect"},
    };
    TDateFormatDetector detector;
    for (const auto& c : cases) {
        EXPECT_EQ(detector.DetectFormat(c.Value), c.Pattern) << c.Value;
    }
}

// For an 8-character value such as "20200131", each position yields 1 deletion, 1 doubling and 18
// replacements. That is 160 comparisons. ASSERT_EQ stops at the first difference so that one fault
// does not flood the output.
TEST(DateFormatDetector, CharacterTestNeverChangesTheResult) {
    // Every entry's value with each character replaced, removed or doubled: the quick test that
    // skips entries must give what trying every entry gives.
    TDateFormatDetector detector;
    // Holds the replacement characters. They are digits, blanks and the separators, letters and
    // quote marks that the patterns and the quote stripping react to.
    const std::string replacements = "0 9/-:.,_TZtzA+|\"'";
    for (const auto& c : kEntryCases) {
        const std::string value = c.Value;
        for (size_t i = 0; i < value.size(); ++i) {
            // The first variant drops character i. The second inserts value[i] again before
            // position i, which doubles it. For "10:20:30" at i = 2 these are "1020:30" and
            // "10::20:30".
            std::vector<std::string> variants = {value.substr(0, i) + value.substr(i + 1),
                                                 value.substr(0, i) + value[i] + value.substr(i)};
            for (char r : replacements) {
                std::string v = value;
                v[i] = r;
                variants.push_back(v);
            }
            for (const std::string& v : variants) {
                ASSERT_EQ(detector.DetectFormat(v), detector.DetectFormatExhaustive(v)) << v;
            }
        }
    }
}

// Each expected string shows the fixed piece for every token. mm becomes (1[0-2]|0?[0-9]), but in
// run-together patterns such as yymmdd or yyyymm it becomes (1[0-2]|0[0-9]), which needs both
// digits. A blank becomes \s+ and "." becomes \.. Each f adds to \d{n}. dy becomes \w{3}, mon
// becomes ([^\d\s\-\\]*) and AM becomes ([^\d\s]*). TZR becomes an optional sign, an hour, an
// optional colon and an optional minute. GMT and UTC turn into literal groups. Every expression is
// anchored with ^ and $.
TEST(DateFormatDetector, RegexRuleBuildsThePiecesOfEachToken) {
    struct TRuleCase {
        const char* Pattern;
        const char* Regex;
    };
    const TRuleCase cases[] = {
        {"mm/dd/yyyy", R"(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})$)"},
        {"yyyy-mm-dd hh24:mi:ss",
         R"(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)"},
        {"yymmdd", R"(^(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)"},
        {"yyyymm", R"(^(\d{4})(1[0-2]|0[0-9])$)"},
        {"dd mon yy", R"(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{2})$)"},
        {"hh24:mi:ss.f", R"(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d)$)"},
        {"ss.ffffff", R"(^(0?[0-9]|[1-5][0-9])\.(\d{6})$)"},
        {"hh:miAM", R"(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])([^\d\s]*)$)"},
        {"dy, dd", R"(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])$)"},
        {"ssTZR", R"(^(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)"},
        {"ss GMTTZR", R"(^(0?[0-9]|[1-5][0-9])\s+(GMT)[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)"},
        {"ddThh24:mi:ssZ",
         R"(^([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])Z$)"},
        {"yyyy_mm_dd UTC", R"(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])\s+(UTC)$)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PatternToRegex(c.Pattern), c.Regex) << c.Pattern;
    }
}

// regexOf returns an empty string for a pattern that is not in Entries, so a renamed entry fails
// with an empty actual value.
TEST(DateFormatDetector, HandWrittenEntriesKeepTheirExpressions) {
    TDateFormatDetector detector;
    auto regexOf = [&](std::string_view pattern) {
        for (const auto& e : detector.Entries()) {
            if (e.Pattern == pattern) {
                return e.Regex.Expression();
            }
        }
        return std::string();
    };
    // These expressions differ from what PatternToRegex would build. yyyymmdd demands a 19 or 20
    // century. yyyy-mm demands a two-digit month. ISODate is only a prefix with no $. dd-mm-yy
    // hh24:mi reads (\d{2}) first, which is how "20-01-31 10:20" maps to it. yyyy.mm.dd
    // hh24:mi:ss.fff keeps an unescaped "." between the date parts, so any character separates
    // them, as in "2020x01x31".
    EXPECT_EQ(regexOf("yyyymmdd"), R"(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)");
    EXPECT_EQ(regexOf("yyyy-mm"), R"(^(\d{4})-(1[0-2]|0[0-9])$)");
    EXPECT_EQ(regexOf("ISODate"), "^ISODATE");
    EXPECT_EQ(
        regexOf("dd-mm-yy hh24:mi"),
        R"(^(\d{2})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)");
    EXPECT_EQ(
        regexOf("yyyy.mm.dd hh24:mi:ss.fff"),
        R"(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)");
}

// The German locale shows the translator's rules. Matching of local names is case-sensitive.
// TranslateMonthNames replaces only the first occurrence and writes the lowercase English name. A
// name spelled the same in both languages ("Jan") stays as it is. MonthNumber accepts local names
// and English names in any case. TranslateAmPm replaces the first occurrence of each designator,
// which is why the trailing second "nachm." survives.
TEST(DateLocaleTranslator, TranslatesLocaleNamesToEnglish) {
    TFixedFormatLocale german;
    german.FAmDesignator = "vorm.";
    german.FPmDesignator = "nachm.";
    german.FShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                               "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    TDateLocaleTranslator t(german);
    EXPECT_TRUE(t.HasLocalMonthName("05 Mai 2020"));
    EXPECT_FALSE(t.HasLocalMonthName("05 MAI 2020"));  // case-sensitive
    EXPECT_EQ(t.TranslateMonthNames("05 Mai 2020 Mai"), "05 may 2020 Mai");
    EXPECT_EQ(t.TranslateMonthNames("05 Jan 2020"), "05 Jan 2020");
    EXPECT_EQ(t.MonthNumber("Mär"), "3");
    EXPECT_EQ(t.MonthNumber("Dez"), "12");
    EXPECT_EQ(t.MonthNumber("OCT"), "10");
    EXPECT_TRUE(t.HasLocalAmPm("10:00 nachm."));
    EXPECT_FALSE(t.HasLocalAmPm("10:00 PM"));
    EXPECT_EQ(t.TranslateAmPm("10:00 vorm. / 11:00 nachm. nachm."), "10:00 AM / 11:00 PM nachm.");

    // "march" gives "3ch": the month name is replaced inside the string rather than looked up as a
    // whole word. An empty string stays empty.
    TDateLocaleTranslator english{TFixedFormatLocale{}};
    EXPECT_EQ(english.MonthNumber("Mar"), "3");
    EXPECT_EQ(english.MonthNumber("march"), "3ch");
    EXPECT_EQ(english.MonthNumber(""), "");
}
