/*
 * Checks the date-time helpers: a day-count serial with a fractional time of day is turned into
 * calendar parts, parts are formatted by layout tokens, and out-of-range parts make encoding throw
 * EConvertError.
 */
#include "formats/UDateTime.h"

#include <gtest/gtest.h>

using namespace verrandel;

TEST(DateTime, SerialNumbersCountDaysFrom18991230) {
    struct TCase {
        double Serial;
        TDateTimeValue Expected;
    };
    const TCase cases[] = {
        {0, {1899, 12, 30, 0, 0, 0, 0}},
        {43831.5, {2020, 1, 1, 12, 0, 0, 0}},
        {60, {1900, 2, 28, 0, 0, 0, 0}},
        {61, {1900, 3, 1, 0, 0, 0, 0}},
        {2958465.999, {9999, 12, 31, 23, 58, 33, 600}},
        {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
        {-693593, {1, 1, 1, 0, 0, 0, 0}},
        {0.0000000001, {1899, 12, 30, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto value = DateTimeFromSerial(c.Serial);
        ASSERT_TRUE(value) << c.Serial;
        EXPECT_EQ(*value, c.Expected) << c.Serial;
    }
    // One day past the upper end, a serial below the lower end, and infinity all give an empty
    // result.
    EXPECT_FALSE(DateTimeFromSerial(2958466));
    EXPECT_FALSE(DateTimeFromSerial(-693595));
    EXPECT_FALSE(DateTimeFromSerial(1.0 / 0.0));
}

// Tokens match in either case. Double- or single-quoted text is copied as it stands. z prints
// milliseconds unpadded; zzz prints three digits.
TEST(DateTime, FormatsByLayoutTokens) {
    const TDateTimeValue v{2021, 3, 4, 5, 6, 7, 89};
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2021-03-04 05:06:07"},
        {"YYYY-MM-DD HH:NN:SS.zzz", "2021-03-04 05:06:07.089"},
        {"yy/m/d h:n:s z", "21/3/4 5:6:7 89"},
        {"YYYY-MM-DD\"T\"HH:NN:SS", "2021-03-04T05:06:07"},
        {"'mm' mm", "mm 03"},
        {"YYYY-MM-DD HH:NN:SS.\"000000\"", "2021-03-04 05:06:07.000000"},
        {"dd.mm.yyyy, x", "04.03.2021, x"},
    };
    for (const auto& [layout, expected] : cases) {
        EXPECT_EQ(FormatDateTime(layout, v), expected) << layout;
    }
}

TEST(DateTime, EncodeRejectsImpossibleParts) {
    EXPECT_EQ(EncodeDateTime(2020, 2, 29, 23, 59, 59, 999), (TDateTimeValue{2020, 2, 29, 23, 59, 59, 999}));
    EXPECT_THROW(EncodeDateTime(2021, 2, 29, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeDateTime(2021, 1, 1, 0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeDateTime(2021, 1, 1, 0, 0, 0, 1000), EConvertError);
    EXPECT_THROW(EncodeDateTime(10000, 1, 1, 0, 0, 0, 0), EConvertError);
}
