#pragma once
// Date patterns in Oracle's format notation for TO_DATE / TO_TIMESTAMP / TO_TIMESTAMP_TZ, the
// statement expressions that read fractions and zones into date and timestamp columns, and
// "sysdate" as the current time. Registered as "UOracleDateFormatParser.TOracleDateFormatParser".
#include "formats/UDateFormatParser.h"

namespace verrandel {

class TOracleDateFormatParser final : public TDateFormatParser {
public:
    explicit TOracleDateFormatParser(const IFormatLocale& locale = SystemFormatLocale(),
                                     const IClock& clock = verrandel::Clock());

    std::string ClassName() const override { return "TOracleDateFormatParser"; }
    std::string TranslateFormat(std::string_view pattern) const override;
    // A plain format (the SQL creator wraps it in to_date / to_timestamp / to_timestamp_tz) or
    // a whole expression in which "ParamName" stands for the bound value. Format texts inside
    // the expressions are escaped as SQL literals.
    std::string GetStatementFormat(std::string_view pattern, TFieldType fieldType) override;

protected:
    void InitSpecialPatterns() override;
    void ConvertSpecialValue() override;
    void AfterConvertValue() override;
};

}  // namespace verrandel
