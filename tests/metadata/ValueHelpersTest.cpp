/*
 * Checks small value helpers against tables of inputs and expected outputs. The cases cover time
 * formatting and estimates, date tags in text, the text of a field value by field type, and which
 * types fall into each type class. A failing case is labelled with its input.
 */
#include <gtest/gtest.h>

#include "metadata/UDBHelper.h"

using namespace verrandel;

// Milliseconds round half up to whole seconds: 499 gives 0 and 500 gives 1. 59,600 rounds to 60 s
// and carries into the minutes. Hours are not capped at two digits, so 360,000,000 ms gives 100.
TEST(ValueHelpers, FormatElapsedRoundsToWholeSeconds) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00"},      {499, "00:00:00"},       {500, "00:00:01"},
        {59'600, "00:01:00"}, {3'723'000, "01:02:03"}, {360'000'000, "100:00:00"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(FormatElapsed(ms), text) << ms;
    }
}

TEST(ValueHelpers, EstimateRemaining) {
    // The results fit elapsed × (total − done) / done. 25 of 100 after 1000 ms gives 1000 × 75 /
    // 25 = 3000, and 1 of 3 after 10 ms gives 20. A finished count, a zero count or a zero total
    // gives 0.
    EXPECT_EQ(EstimateRemaining(25, 100, 1000), 3000);
    EXPECT_EQ(EstimateRemaining(100, 100, 1000), 0);
    EXPECT_EQ(EstimateRemaining(0, 100, 1000), 0);
    EXPECT_EQ(EstimateRemaining(10, 0, 1000), 0);
    EXPECT_EQ(EstimateRemaining(1, 3, 10), 20);
}

TEST(ValueHelpers, ExpandDateTagsInAnyCase) {
    std::tm now{};
    // tm_year counts from 1900 and tm_mon from 0, so these fields mean 2026 and month 3.
    now.tm_year = 2026 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 4;
    now.tm_hour = 5;
    now.tm_min = 6;
    now.tm_sec = 7;
    // Tags match in any case, so #MM# is the month and #Mi# the minutes. In "a#b#yyyy#" the
    // unknown #b stays text, its second "#" opens the year tag, and #mmm# is left as is.
    EXPECT_EQ(ExpandDateTags("log_#yyyy##MM##dd#_#hh##Mi##SS#.txt", now), "log_20260304_050607.txt");
    EXPECT_EQ(ExpandDateTags("a#b#yyyy#", now), "a#b2026");
    EXPECT_EQ(ExpandDateTags("plain.txt", now), "plain.txt");
    EXPECT_EQ(ExpandDateTags("#mmm#", now), "#mmm#");
}

TEST(ValueHelpers, FieldValueTextOfDatesAndOthers) {
    TDacFieldView value;
    value.IsNull = false;
    value.DateTime = {2024, 2, 9, 7, 5, 3, 500'000'000, true, -5, -30};
    using enum TFieldType;
    EXPECT_EQ(FieldValueText(ftDate, value), "2024-02-09");
    EXPECT_EQ(FieldValueText(ftTime, value), "07:05:03");
    EXPECT_EQ(FieldValueText(ftDateTime, value), "2024-02-09 07:05:03");
    // The fraction drops trailing zeros, so 500,000,000 ns reads ".5". The offset carries a sign
    // only when it is negative.
    EXPECT_EQ(FieldValueText(ftTimeStamp, value), "2024-02-09 07:05:03.5");
    EXPECT_EQ(FieldValueText(ftTimeStampOffset, value), "2024-02-09 07:05:03.5 -05:30");
    // A small fraction keeps its leading zeros; none reads ".0".
    value.DateTime.Nanosecond = 5'000'000;
    value.DateTime.TzHour = 2;
    value.DateTime.TzMinute = 0;
    EXPECT_EQ(FieldValueText(ftTimeStamp, value), "2024-02-09 07:05:03.005");
    EXPECT_EQ(FieldValueText(ftTimeStampOffset, value), "2024-02-09 07:05:03.005 02:00");
    value.DateTime.Nanosecond = 0;
    EXPECT_EQ(FieldValueText(ftTimeStamp, value), "2024-02-09 07:05:03.0");

    // Other types return the fetched text as is, keeping the trailing zero of "12.50". A NULL
    // gives an empty text for any type.
    value.Data = "12.50";
    EXPECT_EQ(FieldValueText(ftFloat, value), "12.50");
    value.IsNull = true;
    EXPECT_EQ(FieldValueText(ftDate, value), "");
    EXPECT_EQ(FieldValueText(ftString, value), "");
}

TEST(ValueHelpers, FieldTypeClasses) {
    using enum TFieldType;
    // Every ordinal below kFieldTypeCount is checked. A type outside the listed sets must answer
    // false to every class, and IsLobFieldType must equal blob or memo.
    for (int i = 0; i < kFieldTypeCount; ++i) {
        const auto type = static_cast<TFieldType>(i);
        const bool blob = type == ftVarBytes || type == ftBlob || type == ftGraphic || type == ftOraBlob;
        const bool memo = type == ftMemo || type == ftFmtMemo || type == ftOraClob || type == ftWideMemo;
        const bool date = type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
                          type == ftTimeStampOffset;
        const bool number = type == ftSmallint || type == ftInteger || type == ftWord || type == ftFloat ||
                            type == ftCurrency || type == ftBCD || type == ftAutoInc || type == ftLargeint ||
                            type == ftShortint || type == ftFMTBcd;
        EXPECT_EQ(IsBlobFieldType(type), blob) << FieldTypeName(type);
        EXPECT_EQ(IsMemoFieldType(type), memo) << FieldTypeName(type);
        EXPECT_EQ(IsLobFieldType(type), blob || memo) << FieldTypeName(type);
        EXPECT_EQ(IsDateFieldType(type), date) << FieldTypeName(type);
        EXPECT_EQ(IsNumberFieldType(type), number) << FieldTypeName(type);
    }
}

TEST(ValueHelpers, TextClassTests) {
    EXPECT_TRUE(IsVarcharWithLength("varchar(20)"));
    EXPECT_TRUE(IsVarcharWithLength("nvarchar2(20)"));
    EXPECT_FALSE(IsVarcharWithLength("varchar"));
    EXPECT_FALSE(IsVarcharWithLength("char(20)"));

    // IsNullText accepts only the lower-case spellings without blanks. IsNullMarker accepts the
    // empty text, one or two dashes, N/A and n/a, but not three dashes, 0 or a blank.
    const std::pair<const char*, bool> nullTexts[] = {
        {"null", true}, {"(null)", true}, {"NULL", false}, {" null", false}, {"", false}};
    for (const auto& [text, expected] : nullTexts) {
        EXPECT_EQ(IsNullText(text), expected) << text;
    }
    const std::pair<const char*, bool> markers[] = {{"", true},    {"-", true},   {"--", true},
                                                    {"N/A", true}, {"n/a", true}, {"---", false},
                                                    {"0", false},  {" ", false}};
    for (const auto& [text, expected] : markers) {
        EXPECT_EQ(IsNullMarker(text), expected) << text;
    }
}
