#pragma once
// The date format parser: knows every pattern of the date pattern language the system can
// recognise, detects the pattern of a value or of a column of samples, translates patterns into
// a database's notation (subclasses) and normalises value texts so the database's string-to-date
// function can read them. One parser per table structure; not thread-safe.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dac/UClassRegistry.h"
#include "formats/UDateFormatDetector.h"
#include "formats/UDateTime.h"
#include "formats/UFormatLocale.h"
#include "formats/URegex.h"
#include "platform/UFieldType.h"

namespace verrandel {

// Sample rows as the readers deliver them: one text per column.
using TSampleRows = std::vector<std::vector<std::string>>;

class TDateFormatParser : public TRegisteredObject {
public:
    // The locale is read at construction; the clock must outlive the parser.
    explicit TDateFormatParser(const IFormatLocale& locale = SystemFormatLocale(),
                               const IClock& clock = verrandel::Clock());
    ~TDateFormatParser() override;
    std::string ClassName() const override { return "TDateFormatParser"; }

    TDateFormatParser(const TDateFormatParser&) = delete;
    TDateFormatParser& operator=(const TDateFormatParser&) = delete;

    // Pattern -> database notation; the base class uses the pattern language itself.
    virtual std::string TranslateFormat(std::string_view pattern) const;
    // TranslateFormat of the detected pattern; the default format when nothing matches.
    virtual std::string DetectDBFormat(std::string_view value);
    // Format text or expression template used in statements for a column's pattern.
    virtual std::string GetStatementFormat(std::string_view pattern, TFieldType fieldType);

    void ResetLocaleCaches();
    // TranslateFormat("yyyy-mm-dd hh24:mi:ss").
    std::string GetDefaultFormat() const;
    // ResetLocaleCaches, then the detector's pattern ("Cannot Detect" when nothing matches).
    std::string DetectValueFormat(std::string_view value);
    // Database notation detected from a column of samples; the last detected value wins.
    std::string DetectColumnFormat(const TSampleRows& rows, size_t column);
    // The pattern of the last non-empty sample value; "CANNOT DETECT" when there is none.
    std::string DetectColumnFormatRaw(const TSampleRows& rows, size_t column);
    // ISODate expands to its full pattern, then TranslateFormat.
    std::string NormalizeFormat(std::string_view pattern) const;

    // The text to send to the database for a value under a column pattern (a pattern, a
    // database notation, "detect per record" or a spreadsheet form). Never throws for bad
    // input: a value it cannot interpret is returned unchanged.
    std::string ConvertValue(std::string_view value, std::string_view columnPattern);

    // Reads a value by a pattern (or its database notation) into a date-time; a value that
    // does not match gives 1900-01-01 00:00:00. Throws EConvertError when the parts do not form
    // a date-time.
    TDateTimeValue ParseDateTime(std::string_view value, std::string_view pattern);
    // As ParseDateTime without throwing: false (and the message in error, when given) instead.
    bool TryParseDateTime(std::string_view value, std::string_view pattern, TDateTimeValue& result,
                          std::string* error = nullptr);
    // As ParseDateTime, but a value that the pattern does not match (or a pattern the parser
    // does not know) throws EConvertError instead of giving 1900-01-01.
    TDateTimeValue ParseDateTimeStrict(std::string_view value, std::string_view pattern);

    const std::vector<std::string>& GetFormatChoices() const { return FChoices; }
    const TDateFormatDetector& Detector() const { return *FDetector; }
    const TDateLocaleTranslator& LocaleTranslator() const { return FTranslator; }
    bool IsSpecialPattern(std::string_view pattern) const;

protected:
    // For subclasses: they call Build() at the end of their own constructor, so the virtual
    // operations it uses are theirs.
    struct TDeferBuild {};
    TDateFormatParser(const IFormatLocale& locale, const IClock& clock, TDeferBuild);
    void Build();

    virtual void InitSpecialPatterns() {}
    // Rewrites FCurrentValue when FCurrentPattern is a special pattern.
    virtual void ConvertSpecialValue() {}
    // Final normalisation of FCurrentValue.
    virtual void AfterConvertValue() {}

    void AddSpecialPattern(std::string_view pattern);

    // Normalisation steps on FCurrentValue under FCurrentPattern.
    void NormalizeMonthNames();
    void NormalizeAmPm();
    void NormalizeISODate();
    void NormalizeTimeZone();
    void NormalizeWeekday();
    // Removes a trailing numeric time-zone offset from a text.
    void RemoveTrailingOffset(std::string& text) const;

    const IClock& Clock() const { return *FClock; }

    std::string FFieldPattern;
    std::string FCurrentPattern;
    std::string FCurrentValue;

private:
    struct TPatternTraits;
    TPatternTraits& Traits(const std::string& pattern);
    TPatternTraits& CurrentTraits();
    const std::string& ResolvePattern(std::string_view columnPattern);
    const std::string* FindTranslated(std::string_view notation) const;
    void ConvertExcelValue();
    bool ParseCore(std::string_view value, std::string_view pattern, TDateTimeValue& result,
                   std::string* error, bool strict = false);

    std::unique_ptr<TDateFormatDetector> FDetector;
    TDateLocaleTranslator FTranslator;
    const IClock* FClock;
    char FDecimalSeparator;
    std::unordered_map<std::string, const TRegex*> FPatternMap;
    std::vector<std::pair<std::string, std::string>> FTranslated;  // notation, pattern
    std::unordered_map<std::string, size_t> FTranslatedIndex;      // lower-case notation
    std::vector<std::string> FChoices;
    std::unordered_map<std::string, bool> FSpecial;
    std::unordered_map<std::string, std::unique_ptr<TPatternTraits>> FTraits;
    std::unordered_map<std::string, std::vector<int>> FGroupPieces;
    TPatternTraits* FCurrentTraits = nullptr;  // of FCurrentPattern while a value is converted
    std::string FLastColumnPattern;
    std::string FLastResolved;
    bool FHasLastResolved = false;
    TRegex FTrailingOffset;
};

}  // namespace verrandel
