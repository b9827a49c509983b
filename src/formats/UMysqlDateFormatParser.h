#pragma once
// Date patterns in MySQL's %-notation for str_to_date, and the value rewrites MySQL needs
// (time zones and weekdays removed, the AM/PM marker moved behind the time, seven fraction
// digits cut to six). Registered as "UMysqlDateFormatParser.TMysqlDateFormatParser".
#include "formats/UDateFormatParser.h"

namespace verrandel {

class TMysqlDateFormatParser final : public TDateFormatParser {
public:
    explicit TMysqlDateFormatParser(const IFormatLocale& locale = SystemFormatLocale(),
                                    const IClock& clock = verrandel::Clock());

    std::string ClassName() const override { return "TMysqlDateFormatParser"; }
    std::string TranslateFormat(std::string_view pattern) const override;
    // The second argument of str_to_date for a column's pattern; the field type is not used.
    std::string GetStatementFormat(std::string_view pattern, TFieldType fieldType) override;

protected:
    void InitSpecialPatterns() override;
    void ConvertSpecialValue() override;
    void AfterConvertValue() override;

private:
    bool FZoneRemoved = false;
};

}  // namespace verrandel
