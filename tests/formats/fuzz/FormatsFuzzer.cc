// libFuzzer target for date detection and conversion and the number notations. Built and run by
// scripts/fuzz (clang with -fsanitize=fuzzer), not by the test command: the ".cc" name keeps it
// out of the test program's sources.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/UDateFormatParser.h"
#include "formats/UMysqlDateFormatParser.h"
#include "formats/UNumberFormatParser.h"
#include "formats/UOracleDateFormatParser.h"

using namespace verrandel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TFixedFormatLocale locale;
    static const TFixedClock clock({2021, 3, 4, 5, 6, 7, 0});
    static TMysqlDateFormatParser mysql(locale, clock);
    static TOracleDateFormatParser oracle(locale, clock);
    static TNumberFormatParser numbers(locale);

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the value; an optional second line is a column pattern.
    const size_t newline = input.find('\n');
    const std::string_view value = input.substr(0, newline);
    const std::string_view pattern =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    const std::string detected = mysql.DetectValueFormat(value);
    if (mysql.Detector().DetectFormatExhaustive(value) != detected) {
        __builtin_trap();  // the quick character test changed a detection result
    }
    for (TDateFormatParser* parser :
         {static_cast<TDateFormatParser*>(&mysql), static_cast<TDateFormatParser*>(&oracle)}) {
        parser->ConvertValue(value, detected);
        parser->ConvertValue(value, "detect per record");
        parser->ConvertValue(value, pattern);
        parser->GetStatementFormat(pattern, TFieldType::ftTimeStamp);
        TDateTimeValue result;
        parser->TryParseDateTime(value, detected, result);
        parser->TryParseDateTime(value, pattern, result);
    }
    const TNumberFormat format = numbers.DetectNumberFormat(value);
    std::string text;
    numbers.TryConvertNumber(value, format, "DB", text);
    numbers.TryConvertNumber(value, format, "SQL", text);
    return 0;
}
