#include "formats/UDateFormatParser.h"

#include <fmt/format.h>

#include "formats/UFormatText.h"
#include "platform/UStrUtils.h"

namespace verrandel {

namespace {

enum TPiece : int {
    pNone,
    pYear4,
    pYear2,
    pMonthD,
    pMonthD2,
    pMonthW,
    pDay,
    pDay2,
    pHour,
    pMinute,
    pSecond,
    pFraction,
};

TPiece PieceOfGroup(std::string_view group) {
    using namespace datepieces;
    static const std::pair<std::string_view, TPiece> kGroups[] = {
        {YEAR_4_REG, pYear4},   {YEAR_2_REG, pYear2},  {MONTH_D_REG, pMonthD}, {MONTH_D_2_REG, pMonthD2},
        {MONTH_W_REG, pMonthW}, {DAY_REG, pDay},       {DAY_2_REG, pDay2},     {HOUR_REG, pHour},
        {MINUTE_REG, pMinute},  {SECOND_REG, pSecond}, {F3_REG, pFraction},    {F6_REG, pFraction},
        {F7_REG, pFraction},    {F9_REG, pFraction},
    };
    for (const auto& [text, piece] : kGroups) {
        if (text == group) {
            return piece;
        }
    }
    return pNone;
}

// The groups of an expression: every "(" followed by no further "(" up to a ")", as the
// expression \([^\(]*\) finds them (greedy: up to the last ")" before the next "(").
std::vector<int> GroupPieces(std::string_view regex) {
    std::vector<int> pieces;
    size_t pos = 0;
    while ((pos = regex.find('(', pos)) != std::string_view::npos) {
        size_t nextOpen = regex.find('(', pos + 1);
        size_t limit = nextOpen == std::string_view::npos ? regex.size() : nextOpen;
        size_t close = regex.substr(0, limit).rfind(')');
        if (close == std::string_view::npos || close < pos) {
            pos += 1;
            continue;
        }
        pieces.push_back(PieceOfGroup(regex.substr(pos, close - pos + 1)));
        pos = close + 1;
    }
    return pieces;
}

bool TryStrToInt(std::string_view text, int& value, std::string* error) {
    std::string_view t = TrimView(text);
    size_t i = 0;
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        i = 1;
    }
    long long v = 0;
    bool digits = false;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9' || v > 100000000) {
            digits = false;
            break;
        }
        v = v * 10 + (t[i] - '0');
        digits = true;
    }
    if (!digits) {
        if (error) {
            *error = fmt::format("'{}' is not a valid integer value", text);
        }
        return false;
    }
    value = int(negative ? -v : v);
    return true;
}

int ExcelKind(std::string_view pattern) {
    if (SameText(pattern, kExcelDateTime)) {
        return 1;
    }
    if (SameText(pattern, kExcelDate)) {
        return 2;
    }
    if (SameText(pattern, kExcelTime)) {
        return 3;
    }
    return 0;
}

}  // namespace

// What the value steps need to know about a pattern, worked out once per pattern.
struct TDateFormatParser::TPatternTraits {
    bool Special = false;
    int Excel = 0;  // 1 DateTime, 2 Date, 3 Time
    bool MonthToken = false;
    bool AmToken = false;
    bool ISODate = false;
    bool TimeZone = false;
    bool Weekday = false;
    bool WeekdayComma = false;
    bool MonthCached = false;
    bool AmPmCached = false;
};

TDateFormatParser::TDateFormatParser(const IFormatLocale& locale, const IClock& clock)
    : TDateFormatParser(locale, clock, TDeferBuild{}) {
    Build();
}

TDateFormatParser::TDateFormatParser(const IFormatLocale& locale, const IClock& clock, TDeferBuild)
    : FDetector(std::make_unique<TDateFormatDetector>()),
      FTranslator(locale),
      FClock(&clock),
      FDecimalSeparator(locale.DecimalSeparator()),
      FTrailingOffset(R"([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)") {}

TDateFormatParser::~TDateFormatParser() = default;

void TDateFormatParser::Build() {
    for (const auto& entry : FDetector->Entries()) {
        FPatternMap.emplace(entry.Pattern, &entry.Regex);
    }
    // Notations are names compared without regard to case: a later pattern whose notation
    // differs only in case takes over the earlier entry in its place.
    for (const auto& entry : FDetector->Entries()) {
        std::string notation = TranslateFormat(entry.Pattern);
        std::string key = LowerCase(notation);
        auto it = FTranslatedIndex.find(key);
        if (it != FTranslatedIndex.end()) {
            FTranslated[it->second] = {std::move(notation), entry.Pattern};
        } else {
            FTranslatedIndex.emplace(std::move(key), FTranslated.size());
            FTranslated.emplace_back(std::move(notation), entry.Pattern);
        }
    }
    InitSpecialPatterns();
    FChoices.clear();
    FChoices.emplace_back(kAutoDetect);
    for (const auto& [notation, pattern] : FTranslated) {
        FChoices.push_back(notation);
    }
}

void TDateFormatParser::AddSpecialPattern(std::string_view pattern) {
    FSpecial.emplace(std::string(pattern), true);
    FTraits.clear();
    FHasLastResolved = false;
}

bool TDateFormatParser::IsSpecialPattern(std::string_view pattern) const {
    return FSpecial.find(std::string(pattern)) != FSpecial.end();
}

std::string TDateFormatParser::TranslateFormat(std::string_view pattern) const {
    return std::string(pattern);
}

std::string TDateFormatParser::DetectDBFormat(std::string_view value) {
    std::string result = TranslateFormat(DetectValueFormat(value));
    if (SameText(result, kCannotDetect)) {
        return GetDefaultFormat();
    }
    return result;
}

std::string TDateFormatParser::GetStatementFormat(std::string_view pattern, TFieldType) {
    return std::string(pattern);
}

void TDateFormatParser::ResetLocaleCaches() {
    for (auto& [pattern, traits] : FTraits) {
        traits->MonthCached = false;
        traits->AmPmCached = false;
    }
}

std::string TDateFormatParser::GetDefaultFormat() const {
    return TranslateFormat("yyyy-mm-dd hh24:mi:ss");
}

std::string TDateFormatParser::DetectValueFormat(std::string_view value) {
    ResetLocaleCaches();
    return std::string(FDetector->DetectFormat(value));
}

std::string TDateFormatParser::DetectColumnFormat(const TSampleRows& rows, size_t column) {
    const std::string defaultFormat = GetDefaultFormat();
    std::string result = defaultFormat;
    if (rows.empty() || column >= rows.front().size()) {
        return result;
    }
    for (const auto& row : rows) {
        if (column >= row.size() || row[column].empty()) {
            continue;
        }
        if (!SameText(row[column], "N/A")) {
            result = DetectValueFormat(row[column]);
        }
    }
    if (SameText(result, kCannotDetect)) {
        result = defaultFormat;
    }
    if (result != defaultFormat) {
        result = TranslateFormat(result);
    }
    return result;
}

std::string TDateFormatParser::DetectColumnFormatRaw(const TSampleRows& rows, size_t column) {
    std::string result = "CANNOT DETECT";
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (column < row->size() && !(*row)[column].empty()) {
            return DetectValueFormat((*row)[column]);
        }
    }
    return result;
}

std::string TDateFormatParser::NormalizeFormat(std::string_view pattern) const {
    if (Contains(UpperCase(pattern), "ISODATE")) {
        return TranslateFormat("yyyy-mm-ddThh24:mi:ss.fffTZR");
    }
    return TranslateFormat(pattern);
}

const std::string* TDateFormatParser::FindTranslated(std::string_view notation) const {
    auto it = FTranslatedIndex.find(LowerCase(notation));
    return it == FTranslatedIndex.end() ? nullptr : &FTranslated[it->second].second;
}

const std::string& TDateFormatParser::ResolvePattern(std::string_view columnPattern) {
    if (!FHasLastResolved || FLastColumnPattern != columnPattern) {
        const std::string* pattern = FindTranslated(columnPattern);
        FLastColumnPattern.assign(columnPattern);
        FLastResolved = pattern ? *pattern : std::string(columnPattern);
        FHasLastResolved = true;
    }
    return FLastResolved;
}

TDateFormatParser::TPatternTraits& TDateFormatParser::Traits(const std::string& pattern) {
    auto it = FTraits.find(pattern);
    if (it != FTraits.end()) {
        return *it->second;
    }
    auto traits = std::make_unique<TPatternTraits>();
    traits->Special = FSpecial.count(pattern) > 0;
    traits->Excel = ExcelKind(pattern);
    traits->MonthToken = Contains(UpperCase(pattern), "MON");
    traits->AmToken = Contains(pattern, "AM");
    traits->ISODate = Contains(pattern, "ISODate");
    traits->TimeZone = Contains(pattern, "TZR") || traits->ISODate;
    traits->Weekday = Contains(pattern, "dy");
    traits->WeekdayComma = Contains(pattern, "dy,");
    return *FTraits.emplace(pattern, std::move(traits)).first->second;
}

TDateFormatParser::TPatternTraits& TDateFormatParser::CurrentTraits() {
    return FCurrentTraits != nullptr ? *FCurrentTraits : Traits(FCurrentPattern);
}

std::string TDateFormatParser::ConvertValue(std::string_view value, std::string_view columnPattern) {
    FCurrentValue.assign(value);
    if (value.empty()) {
        return {};
    }
    FFieldPattern.assign(columnPattern);
    if (!SameText(columnPattern, kDetectPerRecord)) {
        FCurrentPattern = ResolvePattern(columnPattern);
    } else {
        FCurrentPattern.assign(FDetector->DetectFormat(value));
    }
    FCurrentTraits = &Traits(FCurrentPattern);
    const TPatternTraits& traits = *FCurrentTraits;
    if (traits.Special) {
        ConvertSpecialValue();
    } else if (traits.Excel != 0) {
        ConvertExcelValue();
    }
    AfterConvertValue();
    FCurrentTraits = nullptr;
    return FCurrentValue;
}

void TDateFormatParser::ConvertExcelValue() {
    double number = 0;
    if (!formats::TryReadFloat(FCurrentValue, FDecimalSeparator, number)) {
        number = 0;
    }
    auto dateTime = DateTimeFromSerial(number);
    if (!dateTime) {
        return;
    }
    if (number < 1) {
        FCurrentValue = FormatDateTime("hh:nn:ss", *dateTime);
    } else if (Contains(FCurrentValue, ".")) {
        FCurrentValue = FormatDateTime("yyyy-mm-dd hh:nn:ss", *dateTime);
    } else {
        FCurrentValue = FormatDateTime("yyyy-mm-dd", *dateTime);
    }
}

void TDateFormatParser::NormalizeMonthNames() {
    TPatternTraits& traits = CurrentTraits();
    if (!traits.MonthCached) {
        if (!traits.MonthToken || !FTranslator.HasLocalMonthName(FCurrentValue)) {
            return;
        }
        traits.MonthCached = true;
    }
    FCurrentValue = FTranslator.TranslateMonthNames(FCurrentValue);
}

void TDateFormatParser::NormalizeAmPm() {
    TPatternTraits& traits = CurrentTraits();
    if (!traits.AmPmCached) {
        if (!traits.AmToken || !FTranslator.HasLocalAmPm(FCurrentValue)) {
            return;
        }
        traits.AmPmCached = true;
    }
    FCurrentValue = FTranslator.TranslateAmPm(FCurrentValue);
}

void TDateFormatParser::NormalizeISODate() {
    if (!CurrentTraits().ISODate) {
        return;
    }
    static constexpr std::string_view kOpen = "ISODate(\"";
    size_t start = FCurrentValue.find(kOpen);
    if (start == std::string::npos) {
        return;
    }
    start += kOpen.size();
    size_t end = FCurrentValue.find("\")", start);
    if (end == std::string::npos) {
        return;
    }
    FCurrentValue = FCurrentValue.substr(start, end - start);
}

void TDateFormatParser::RemoveTrailingOffset(std::string& text) const {
    if (FTrailingOffset.Search(text)) {
        text.erase(FTrailingOffset.MatchStart());
    }
}

void TDateFormatParser::NormalizeTimeZone() {
    if (!CurrentTraits().TimeZone) {
        return;
    }
    RemoveTrailingOffset(FCurrentValue);
    std::string_view v = FCurrentValue;
    if (v.ends_with("GMT") || v.ends_with("UTC")) {
        FCurrentValue.resize(FCurrentValue.size() - 3);
    }
}

void TDateFormatParser::NormalizeWeekday() {
    const TPatternTraits& traits = CurrentTraits();
    if (!traits.Weekday) {
        return;
    }
    size_t pos = FCurrentValue.find(traits.WeekdayComma ? ',' : ' ');
    std::string_view rest = FCurrentValue;
    if (pos != std::string::npos) {
        rest = rest.substr(pos + 1);
    }
    FCurrentValue = Trim(rest);
}

TDateTimeValue TDateFormatParser::ParseDateTime(std::string_view value, std::string_view pattern) {
    TDateTimeValue result;
    std::string error;
    if (!ParseCore(value, pattern, result, &error)) {
        throw EConvertError(error);
    }
    return result;
}

bool TDateFormatParser::TryParseDateTime(std::string_view value, std::string_view pattern,
                                         TDateTimeValue& result, std::string* error) {
    return ParseCore(value, pattern, result, error);
}

TDateTimeValue TDateFormatParser::ParseDateTimeStrict(std::string_view value, std::string_view pattern) {
    TDateTimeValue result;
    std::string error;
    if (!ParseCore(value, pattern, result, &error, true)) {
        throw EConvertError(error);
    }
    return result;
}

bool TDateFormatParser::ParseCore(std::string_view value, std::string_view pattern, TDateTimeValue& result,
                                  std::string* error, bool strict) {
    result = TDateTimeValue{};
    // A column's format may be stored as a database notation; read it by its pattern.
    auto it = FPatternMap.find(std::string(pattern));
    if (it == FPatternMap.end()) {
        if (const std::string* resolved = FindTranslated(pattern)) {
            it = FPatternMap.find(*resolved);
        }
    }
    if (it == FPatternMap.end() || !it->second->Search(value)) {
        if (strict && error) {
            *error = "'" + std::string(value) + "' is not a date of the format '" + std::string(pattern) + "'";
        }
        return !strict;
    }
    const TRegex& regex = *it->second;
    auto groups = FGroupPieces.find(it->first);
    if (groups == FGroupPieces.end()) {
        groups = FGroupPieces.emplace(it->first, GroupPieces(regex.Expression())).first;
    }
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    bool hourSet = false, minuteSet = false;
    const std::vector<int>& pieces = groups->second;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (int(i) + 1 > regex.MatchedGroupCount()) {
            break;
        }
        std::string_view text = TrimView(regex.Group(int(i) + 1));
        bool ok = true;
        switch (pieces[i]) {
            case pYear4:
                ok = TryStrToInt(text, year, error);
                break;
            case pYear2:
                ok = TryStrToInt(std::string("20").append(text), year, error);
                break;
            case pMonthD:
            case pMonthD2:
                ok = TryStrToInt(text, month, error);
                break;
            case pMonthW:
                ok = TryStrToInt(FTranslator.MonthNumber(text), month, error);
                break;
            case pDay:
            case pDay2:
                ok = TryStrToInt(text, day, error);
                break;
            case pHour:
                if (!hourSet) {
                    ok = TryStrToInt(text, hour, error);
                    hourSet = true;
                }
                break;
            case pMinute:
                if (!minuteSet) {
                    ok = TryStrToInt(text, minute, error);
                    minuteSet = true;
                }
                break;
            case pSecond:
                ok = TryStrToInt(text, second, error);
                break;
            case pFraction: {
                // Fraction digits of a second, kept to the millisecond.
                std::string digits(text.substr(0, 3));
                digits.resize(3, '0');
                ok = TryStrToInt(digits, millisecond, error);
                break;
            }
            default:
                break;
        }
        if (!ok) {
            return false;
        }
    }
    // Twelve-hour clock: 12 AM is midnight, 1 PM to 11 PM add twelve hours.
    const std::string upper = UpperCase(value);
    if (Contains(upper, "PM")) {
        if (hour < 12) {
            hour += 12;
        }
    } else if (hour == 12 && Contains(upper, "AM") && Contains(it->first, "AM")) {
        hour = 0;
    }
    if (!IsValidDateTime(TDateTimeValue{year, month, day, hour, minute, second, millisecond})) {
        try {
            EncodeDateTime(year, month, day, hour, minute, second, millisecond);
        } catch (const EConvertError& e) {
            if (error) {
                *error = e.what();
            }
        }
        return false;
    }
    result = TDateTimeValue{year, month, day, hour, minute, second, millisecond};
    return true;
}

}  // namespace verrandel
