#pragma once
// Recognising the date pattern of a single text, and the bridge between the user's locale
// (month names, AM/PM designators) and the English forms the patterns and databases expect.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/URegex.h"

namespace verrandel {

class IFormatLocale;

// Regular-expression pieces of the date pattern language. Each value-carrying token matches one
// group; the date format parser knows a group by its exact text.
namespace datepieces {
inline constexpr std::string_view YEAR_4_REG = R"((\d{4}))";
inline constexpr std::string_view YEAR_2_REG = R"((\d{2}))";
inline constexpr std::string_view MONTH_D_REG = R"((1[0-2]|0?[0-9]))";
inline constexpr std::string_view MONTH_D_2_REG = R"((1[0-2]|0[0-9]))";
inline constexpr std::string_view MONTH_W_REG = R"(([^\d\s\-\\]*))";
inline constexpr std::string_view DAY_REG = R"(([1|2][0-9]|3[0-1]|0?[0-9]))";
inline constexpr std::string_view DAY_2_REG = R"(([1|2][0-9]|3[0-1]|0[0-9]))";
inline constexpr std::string_view HOUR_REG = R"((2[0-4]|1[0-9]|0?[0-9]))";
inline constexpr std::string_view MINUTE_REG = R"(([0-5]?[0-9]))";
inline constexpr std::string_view SECOND_REG = R"((0?[0-9]|[1-5][0-9]))";
inline constexpr std::string_view F3_REG = R"((\d{3}))";
inline constexpr std::string_view F6_REG = R"((\d{6}))";
inline constexpr std::string_view F7_REG = R"((\d{7}))";
inline constexpr std::string_view F9_REG = R"((\d{9}))";
}  // namespace datepieces

// Pattern names that are not built from tokens.
inline constexpr std::string_view kAutoDetect = "Auto Detect";
inline constexpr std::string_view kDetectPerRecord = "detect per record";
inline constexpr std::string_view kExcelDateTime = "Excel DateTime";
inline constexpr std::string_view kExcelDate = "Excel Date";
inline constexpr std::string_view kExcelTime = "Excel Time";
inline constexpr std::string_view kISODate = "ISODate";
inline constexpr std::string_view kCannotDetect = "Cannot Detect";

// The regular expression of a pattern by the general rule ("^" + token pieces + "$"). The few
// table entries written out by hand do not follow it; see TDateFormatDetector.
std::string PatternToRegex(std::string_view pattern);

class TDateFormatDetector {
public:
    struct TEntry {
        std::string Pattern;
        TRegex Regex;
        uint32_t Needs;  // characters a value must contain to match (see CharacterBits)
    };

    // Compiles the ordered detection table.
    TDateFormatDetector();

    // The pattern of a value: the first table entry whose expression matches the trimmed,
    // upper-cased, unquoted value; else the spreadsheet serial forms; else kCannotDetect.
    // The view stays valid as long as the detector. Not thread-safe (shared match data).
    std::string_view DetectFormat(std::string_view value) const;

    // The same result without the cheap character test that skips hopeless entries; for
    // checking that test.
    std::string_view DetectFormatExhaustive(std::string_view value) const;

    const std::vector<TEntry>& Entries() const { return FEntries; }
    // The table patterns in order, without expressions.
    static const std::vector<std::string_view>& TablePatterns();

private:
    std::string_view Detect(std::string_view value, bool prefilter) const;

    std::vector<TEntry> FEntries;
    TRegex FExcelDateTime;
    TRegex FExcelDate;
    TRegex FExcelTime;
    mutable std::string FScratch;
};

// Locale month names and AM/PM designators against their English forms. Comparisons are
// case-sensitive. The lists are copied from the locale at construction.
class TDateLocaleTranslator {
public:
    explicit TDateLocaleTranslator(const IFormatLocale& locale);

    bool HasLocalAmPm(std::string_view value) const;
    // The first locale AM designator becomes "AM", then the first locale PM designator "PM".
    std::string TranslateAmPm(std::string_view value) const;
    bool HasLocalMonthName(std::string_view value) const;
    // For each month, the first occurrence of the locale short name becomes the English name.
    std::string TranslateMonthNames(std::string_view value) const;
    // TranslateMonthNames, lower case, then each English name becomes its month number.
    std::string MonthNumber(std::string_view monthName) const;

private:
    std::string FAm;
    std::string FPm;
    std::array<std::string, 12> FLocalMonths;
    static const std::array<std::string_view, 12> FEnglishMonths;
};

}  // namespace verrandel
