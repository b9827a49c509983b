// The log outputer of command-line runs: stamped lines in the run log for errors, notices and
// the summary of a finished item, with a fixed clock and locale.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/UConvertStatusReadout.h"
#include "engine/UOutputer.h"
#include "platform/UClock.h"
#include "platform/ULocale.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

// Status values the outputer reads through IConvertStatusReadout. The test changes the fields
// between outputer calls.
struct TStatusValues : IConvertStatusReadout {
    int64_t Total = 0, Converted = 0, Errors = 0;
    double Start = 0;
    std::string Error, Notice, Source, Dest;
    int64_t TotalRecords() const override { return Total; }
    int64_t ConvertedRecords() const override { return Converted; }
    int64_t ErrorRecords() const override { return Errors; }
    double StartTick() const override { return Start; }
    std::string ErrorText() const override { return Error; }
    std::string Message() const override { return Notice; }
    std::string SourceText() const override { return Source; }
    std::string DestText() const override { return Dest; }
};

// Elapsed is in milliseconds, truncated to whole seconds. 3725400 ms is 1 h 2 min 5.4 s, which
// prints as 01:02:05. The error clause is appended only when the count is nonzero.
TEST(Outputer, SummaryLineTable) {
    const struct {
        int64_t Converted, Elapsed, Errors;
        std::string Expected;
    } cases[] = {
        {100, 5200, 0, "100 records    Elapsed: 00:00:05"},
        {97, 3725400, 3, "97 records    Elapsed: 01:02:05.  3 rows can not convert."},
        {0, 0, 0, "0 records    Elapsed: 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogSummaryLine(c.Converted, c.Elapsed, c.Errors), c.Expected);
    }
}

TEST(Outputer, LogOutputerWritesStampedErrorNoticeAndSummaryLines) {
    TFixedClock clock(TDateTimeParts{2021, 3, 4, 5, 6, 7, 89}, 10000);
    TScopedClock installedClock(clock);
    TFixedLocale locale(".", ":", "English");
    TScopedLocale installedLocale(locale);
    const std::string file = (ScratchDir("outputer_log") / "run.log").string();

    TStatusValues status;
    status.Start = 10000;
    TLogConvertOutputer outputer;
    outputer.SetStatus(&status);
    // With no log file set, DoStart writes nothing and creates no file.
    outputer.DoStart();
    EXPECT_FALSE(std::filesystem::exists(file));  // no log file set yet: nothing written
    outputer.SetLogFile(file);
    outputer.DoStart();
    // Neither this DoProgress nor the second DoStart adds a line to the expected log.
    outputer.DoProgress();
    status.Error = "Write Data Error, at:  Row 7";
    outputer.DoError();
    status.Notice = "Please see the Bad File: emp_bad.csv.";
    outputer.DoMessage();
    // The elapsed time is measured from Start: the tick moves 10000 to 15200, so 5200 ms prints as
    // 00:00:05. The expected stamps all stay at the same time.
    clock.Advance(5200);
    status.Converted = 100;
    outputer.DoFinish();  // no source and destination texts: the summary alone
    status.Source = "From Table: SCOTT.EMP";
    status.Dest = "To Table: emp";
    status.Errors = 2;
    // With source and destination texts set, both are written before the summary, which now ends
    // with the two error rows.
    outputer.DoFinish();

    EXPECT_EQ(ReadFileBytes(file),
              "[2021-03-04 05:06:07:089] Write Data Error, at:  Row 7\r\n"
              "[2021-03-04 05:06:07:089] Please see the Bad File: emp_bad.csv.\r\n"
              "[2021-03-04 05:06:07:089] 100 records    Elapsed: 00:00:05\r\n"
              "[2021-03-04 05:06:07:089] From Table: SCOTT.EMP\r\n"
              "[2021-03-04 05:06:07:089] To Table: emp\r\n"
              "[2021-03-04 05:06:07:089] 100 records    Elapsed: 00:00:05.  2 rows can not convert.\r\n");
}

}  // namespace
}  // namespace verrandel::test
