// Per-value cost of date and number conversion: the work done for every date or number value of
// every row.
#include <benchmark/benchmark.h>

#include "formats/UDateFormatParser.h"
#include "formats/UMysqlDateFormatParser.h"
#include "formats/UNumberFormatParser.h"
#include "formats/UOracleDateFormatParser.h"

using namespace verrandel;

namespace {

const TFixedFormatLocale kEnglish;

void RunConvert(benchmark::State& state, TDateFormatParser& parser, const char* value, const char* pattern) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.ConvertValue(value, pattern));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MysqlConvertKnownPattern(benchmark::State& state) {
    TMysqlDateFormatParser parser(kEnglish);
    RunConvert(state, parser, "2020-01-31 10:20:30", "%Y-%m-%d %H:%i:%s");
}
BENCHMARK(BM_MysqlConvertKnownPattern);

void BM_MysqlConvertKnownPatternWithZone(benchmark::State& state) {
    TMysqlDateFormatParser parser(kEnglish);
    RunConvert(state, parser, "2020-01-31 10:20:30+08:00", "%Y-%m-%d %H:%i:%sTZR");
}
BENCHMARK(BM_MysqlConvertKnownPatternWithZone);

void BM_OracleConvertKnownPattern(benchmark::State& state) {
    TOracleDateFormatParser parser(kEnglish);
    RunConvert(state, parser, "2020-01-31 10:20:30", "YYYY-MM-DD HH24:MI:SS");
}
BENCHMARK(BM_OracleConvertKnownPattern);

void BM_MysqlConvertAutoDetect(benchmark::State& state) {
    TMysqlDateFormatParser parser(kEnglish);
    RunConvert(state, parser, "2020-01-31 10:20:30", "Auto Detect");
}
BENCHMARK(BM_MysqlConvertAutoDetect);

// The value matches the last entry of the detection table.
void BM_MysqlConvertDetectPerRecordLate(benchmark::State& state) {
    TMysqlDateFormatParser parser(kEnglish);
    RunConvert(state, parser, "2020-01-31 10:20:30 UTC", "detect per record");
}
BENCHMARK(BM_MysqlConvertDetectPerRecordLate);

void BM_DetectFormat(benchmark::State& state, const char* value) {
    TDateFormatDetector detector;
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.DetectFormat(value));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_DetectFormat, early_mm_dd_yyyy, "01/31/2020");
BENCHMARK_CAPTURE(BM_DetectFormat, middle_yyyy_mm_dd, "2020-01-31");
BENCHMARK_CAPTURE(BM_DetectFormat, last_entry, "2020-01-31 10:20:30 UTC");
BENCHMARK_CAPTURE(BM_DetectFormat, excel_serial, "43831.5");
BENCHMARK_CAPTURE(BM_DetectFormat, no_match, "not a date at all");

void BM_ParseDateTime(benchmark::State& state) {
    TMysqlDateFormatParser parser(kEnglish);
    TDateTimeValue result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            parser.TryParseDateTime("2020-01-31 10:20:30.123", "yyyy-mm-dd hh24:mi:ss.fff", result));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseDateTime);

void BM_NumberConvert(benchmark::State& state, const char* value) {
    TNumberFormatParser parser(kEnglish);
    const TNumberFormat format = parser.DetectNumberFormat(value);
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.ConvertNumber(value, format, "SQL"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_NumberConvert, normal, "7,654,321.09");
BENCHMARK_CAPTURE(BM_NumberConvert, plain_integer, "123456");
BENCHMARK_CAPTURE(BM_NumberConvert, nethedland, "7.654,32");
BENCHMARK_CAPTURE(BM_NumberConvert, hex, "1FFFFFFFFFFFFF");

void BM_NumberDetect(benchmark::State& state, const char* value) {
    TNumberFormatParser parser(kEnglish);
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.DetectNumberFormat(value));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_NumberDetect, normal, "7,654,321.09");

}  // namespace

BENCHMARK_MAIN();
