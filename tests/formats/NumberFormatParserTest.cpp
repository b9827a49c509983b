/*
 * Tests number notation handling. DetectNumberFormat picks a TNumberFormat from one value, and
 * ConvertNumber or TryConvertNumber rewrites a value in that notation as plain digits with a
 * decimal point, for the "DB" and "SQL" targets. Conversion takes the notation as given, so the
 * same text can be accepted or refused depending on the notation passed in and on the locale.
 */
#include "formats/UNumberFormatParser.h"

#include <gtest/gtest.h>

#include "formats/UDateTime.h"

using namespace verrandel;
using enum TNumberFormat;

namespace {

// One value, its expected notation, and the text expected for the DB and SQL targets.
struct TCase {
    const char* Value;
    TNumberFormat Format;
    const char* Db;
    const char* Sql;
};

// Compares notations through NumberFormatName so a failure prints names. It then converts with the
// detected notation, not the expected one, so a wrong detection shows up in both checks.
void Check(const IFormatLocale& locale, const TCase* begin, const TCase* end) {
    TNumberFormatParser parser(locale);
    for (const TCase* c = begin; c != end; ++c) {
        const TNumberFormat format = parser.DetectNumberFormat(c->Value);
        EXPECT_EQ(NumberFormatName(format), NumberFormatName(c->Format)) << c->Value;
        EXPECT_EQ(parser.ConvertNumber(c->Value, format, "DB"), c->Db) << c->Value;
        EXPECT_EQ(parser.ConvertNumber(c->Value, format, "SQL"), c->Sql) << c->Value;
    }
}

}  // namespace

// Long values are kept as text: the 21-digit integer comes back whole, and 2000000000000B is 2^53
// + 11 = 9007199254741003, exact where a double would round. Only uppercase hex digits make a hex
// value, so ff stays nfNormal and unchanged. Quotes and the NumberLong/NumberInt wrappers are
// stripped before reading.
TEST(NumberFormatParser, DetectsAndConvertsNotationsWithDecimalPoint) {
    const TCase cases[] = {
        {"7.654,32", nfNethedland, "7654.32", "7654.32"},
        {"12,5", nfNethedland, "12.5", "12.5"},
        {"0,125", nfNethedland, "0.125", "0.125"},
        {"123-", nfNethedland, "-123", "-123"},
        {"1.234,5-", nfNethedland, "-1234.5", "-1234.5"},
        {"7,654", nfNormal, "7654", "7654"},
        {"7,654,321.09", nfNormal, "7654321.09", "7654321.09"},
        {"1.5", nfNormal, "1.5", "1.5"},
        {"-42", nfNormal, "-42", "-42"},
        {"123456789012345678901", nfNormal, "123456789012345678901", "123456789012345678901"},
        {"yes", nfBoolean, "1", "1"},
        {" Y ", nfBoolean, "1", "1"},
        {"TRUE", nfBoolean, "1", "1"},
        {"no", nfBoolean, "0", "0"},
        {"N", nfBoolean, "0", "0"},
        {"false", nfBoolean, "0", "0"},
        {"\xE6\x98\xAF", nfBoolean, "1", "1"},
        {"\xE5\x90\xA6", nfBoolean, "0", "0"},
        {"FF", nfHex, "255", "255"},
        {"E5", nfHex, "229", "229"},
        {"1F", nfHex, "31", "31"},
        {"2000000000000B", nfHex, "9007199254741003", "9007199254741003"},
        {"FFFFFFFFFFFFFFFF", nfHex, "18446744073709551615", "18446744073709551615"},
        // An exponent is not hexadecimal.
        {"1E5", nfNormal, "1E5", "1E5"},
        {"12E10", nfNormal, "12E10", "12E10"},
        {"1E5F", nfHex, "7775", "7775"},
        {"ff", nfNormal, "ff", "ff"},
        {"US$ 12", nfDollar, "12", "12"},
        {"$1,234.5", nfDollar, "1234.5", "1234.5"},
        {"1,234.5", nfNormal, "1234.5", "1234.5"},
        {"NumberLong(42)", nfNumberLong, "42", "42"},
        {" NumberInt(7) ", nfNumberInt, "7", "7"},
        {"NumberLong(\"9007199254740993\")", nfNumberLong, "9007199254740993", "9007199254740993"},
        {"'12'", nfNormal, "12", "12"},
        {"'It''s'", nfNormal, "It's", "It's"},
        {"\"3.5\"", nfNormal, "3.5", "3.5"},
        {"'7.654,32'", nfNethedland, "7654.32", "7654.32"},
        {" \"123-\" ", nfNethedland, "-123", "-123"},
    };
    Check(TFixedFormatLocale{}, std::begin(cases), std::end(cases));
}

// A column's notation is detected once; a later value that is not valid in it is refused
// instead of being read another way ("12,5" never becomes 125).
TEST(NumberFormatParser, ValuesOutsideTheNotationAreRefused) {
    // TryConvertNumber reports a refusal through its return value and an error text that names the
    // value. ConvertNumber throws EConvertError for the same input.
    TNumberFormatParser parser{TFixedFormatLocale{}};
    struct TConversion {
        const char* Value;
        TNumberFormat Format;
        const char* Result;  // nullptr: refused
    };
    // In nfNormal a comma must start a group of exactly three digits after at most three leading
    // digits, so 1,23, 1234,567 and 12, fail. In nfNethedland a dot is accepted only as such a
    // separator, so 7.654 gives 7654 but 7.65 fails.
    const TConversion cases[] = {
        {"12,5", nfNormal, nullptr},        {"7.654,32", nfNormal, nullptr},   {"1,23", nfNormal, nullptr},
        {"1234,567", nfNormal, nullptr},    {"12,", nfNormal, nullptr},        {"1,234.5,6", nfNormal, nullptr},
        {"-1,234,567.5", nfNormal, "-1234567.5"}, {"3.25", nfNormal, "3.25"}, {"1,000e3", nfNormal, "1000e3"},
        {"7.65", nfNethedland, nullptr},    {"1.5", nfNethedland, nullptr},    {"1,2,3", nfNethedland, nullptr},
        {"7.654.32", nfNethedland, nullptr}, {"12,5x", nfNethedland, nullptr},
        {"7.654", nfNethedland, "7654"},    {"100", nfNethedland, "100"},      {"-12,5", nfNethedland, "-12.5"},
        {"1.234.567,891", nfNethedland, "1234567.891"},
    };
    for (const TConversion& c : cases) {
        std::string result;
        std::string error;
        const bool ok = parser.TryConvertNumber(c.Value, c.Format, "DB", result, &error);
        if (c.Result == nullptr) {
            EXPECT_FALSE(ok) << c.Value << " -> " << result;
            EXPECT_NE(error.find(c.Value), std::string::npos) << error;
            EXPECT_THROW(parser.ConvertNumber(c.Value, c.Format, "SQL"), EConvertError) << c.Value;
        } else {
            EXPECT_TRUE(ok) << c.Value << ": " << error;
            EXPECT_EQ(result, c.Result) << c.Value;
        }
    }
}

// With a comma decimal separator, the ambiguous 7,654 is read as nfNethedland and gives 7.654,
// where the default locale gave 7654. The output still uses a decimal point.
TEST(NumberFormatParser, DecimalCommaLocaleStillWritesDecimalPoints) {
    TFixedFormatLocale comma;
    comma.FDecimalSeparator = ',';
    const TCase cases[] = {
        {"7,5", nfNethedland, "7.5", "7.5"},
        {"7,654", nfNethedland, "7.654", "7.654"},
        {"1.234,56", nfNethedland, "1234.56", "1234.56"},
        {"1,234,567", nfNormal, "1234567", "1234567"},
        {"1.5", nfNormal, "1.5", "1.5"},
        {"0,125", nfNethedland, "0.125", "0.125"},
    };
    Check(comma, std::begin(cases), std::end(cases));
}

// A 17-digit hex value is still detected as hex, but it exceeds 2^64 - 1, so conversion fails. The
// message shows the value with a $ prefix.
TEST(NumberFormatParser, HexadecimalBeyond64BitsIsAnError) {
    TNumberFormatParser parser{TFixedFormatLocale{}};
    EXPECT_EQ(parser.DetectNumberFormat("1FFFFFFFFFFFFFFFF"), nfHex);
    try {
        parser.ConvertNumber("1FFFFFFFFFFFFFFFF", nfHex, "SQL");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'$1FFFFFFFFFFFFFFFF' is not a valid integer value");
    }
    // A failed TryConvertNumber leaves the output string as it was.
    std::string result = "unchanged";
    EXPECT_FALSE(parser.TryConvertNumber("1FFFFFFFFFFFFFFFF", nfHex, "DB", result));
    EXPECT_EQ(result, "unchanged");
    // nfUndefined has no conversion, so even a simple value throws.
    EXPECT_THROW(parser.ConvertNumber("1,5", nfUndefined, "DB"), EConvertError);
}
