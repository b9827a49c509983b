#pragma once
// Number notations in source texts (decimal comma, trailing minus, yes/no words, hexadecimal,
// dollar sign, NumberInt(...)/NumberLong(...)) and their plain decimal text. The result always
// uses "." as the decimal separator, for the program's own conversion ("DB") as for SQL
// literals ("SQL"): a decimal comma inside a VALUES list would shift the columns.
#include <string>
#include <string_view>

#include "formats/UFormatLocale.h"

namespace verrandel {

enum class TNumberFormat : int {
    nfUndefined,
    nfNethedland,
    nfBoolean,
    nfHex,
    nfDollar,
    nfNumberInt,
    nfNumberLong,
    nfNormal,
};

// The enumeration name ("nfNormal").
std::string_view NumberFormatName(TNumberFormat format);

class TNumberFormatParser {
public:
    // The locale's decimal separator is read once, here.
    explicit TNumberFormatParser(const IFormatLocale& locale = SystemFormatLocale());

    // Never nfUndefined. A value in single or double quotes is judged by its content.
    TNumberFormat DetectNumberFormat(std::string_view value) const;

    // Plain decimal text of a value in the given notation; target "DB" or "SQL" (any text other
    // than "DB"). Throws EConvertError for a hexadecimal value beyond 64 bits.
    std::string ConvertNumber(std::string_view value, TNumberFormat format, std::string_view target) const;
    // As ConvertNumber without throwing: false (and the message in error, when given) instead.
    bool TryConvertNumber(std::string_view value, TNumberFormat format, std::string_view target,
                          std::string& result, std::string* error = nullptr) const;

    char DecimalSeparator() const { return FDecimalSeparator; }

private:
    char FDecimalSeparator;
};

}  // namespace verrandel
