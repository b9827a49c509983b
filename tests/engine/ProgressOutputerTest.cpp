// The record loop's status and what the interactive outputers make of it: the progress bar and
// its lines, the output view, the notice, and the per-item progress of a batch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/UBatchOutputer.h"
#include "engine/UConvertStatus.h"
#include "engine/UOutputer.h"
#include "platform/UClock.h"
#include "platform/ULocale.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

class TRecordingView : public IProgressView {
public:
    int64_t Maximum = -7, Position = -7;
    std::string Percent, Status, Error;
    std::vector<int64_t> Positions;
    void SetBarMaximum(int64_t maximum) override { Maximum = maximum; }
    void SetBarPosition(int64_t position) override {
        Position = position;
        Positions.push_back(position);
    }
    void SetPercentText(const std::string& text) override { Percent = text; }
    std::string StatusText() const override { return Status; }
    void SetStatusText(const std::string& text) override { Status = text; }
    void SetErrorText(const std::string& text) override { Error = text; }
};

class TRecordingOutput : public IOutputView {
public:
    std::vector<std::string> Lines;
    void AddLine(const std::string& text) override { Lines.push_back(text); }
    void Clear() override { Lines.clear(); }
};

TEST(ConvertStatus, StartResetsTheRunButKeepsTheTextsAndFixTotalOnlyWithoutErrors) {
    TFixedClock clock(TDateTimeParts{2024, 5, 6, 7, 8, 9, 10}, 5000);
    TScopedClock installed(clock);
    TConvertStatus status;
    std::string fired;
    status.OnStart = [&](TConvertStatus& s) { fired += "S" + std::to_string(s.ConvertedRecords()); };
    status.OnFinish = [&](TConvertStatus&) { fired += "F"; };
    status.SetSourceText("From Table: SCOTT.EMP");
    status.SetConvertedRecords(7);
    status.AddErrorRecords(2);
    status.SetMessage("old notice");
    status.SetErrorText("old error");
    status.Start();
    EXPECT_EQ(status.ConvertedRecords(), 0);
    EXPECT_EQ(status.ErrorRecords(), 0);
    EXPECT_EQ(status.Message(), "");
    EXPECT_EQ(status.ErrorText(), "");
    EXPECT_EQ(status.SourceText(), "From Table: SCOTT.EMP");
    EXPECT_EQ(status.StartTick(), 5000);
    clock.Advance(1234);
    EXPECT_EQ(status.ElapsedMs(), 1234);
    status.Finish();
    EXPECT_EQ(status.EndTick(), 6234);
    EXPECT_EQ(fired, "S0F");
    status.FireProgress();  // unbound events are skipped

    const struct {
        int64_t Total, Converted, Errors, Expected;
    } cases[] = {{-1, 9, 0, 9}, {-1, 8, 1, -1}, {10, 10, 0, 10}, {10, 6, 0, 6}};
    for (const auto& c : cases) {
        TConvertStatus s;
        s.SetTotalRecords(c.Total);
        s.SetConvertedRecords(c.Converted);
        s.AddErrorRecords(c.Errors);
        s.FixTotal();
        EXPECT_EQ(s.TotalRecords(), c.Expected) << c.Total << " " << c.Converted << " " << c.Errors;
    }
}

TEST(ProgressOutputer, RunOfThreeFailedRecordsOutOfHundred) {
    TFixedClock clock(TDateTimeParts{2021, 3, 4, 5, 6, 7, 89}, 1000);
    TScopedClock installedClock(clock);
    TFixedLocale locale(".", ":", "English");
    TScopedLocale installedLocale(locale);
    const std::string logFile = (ScratchDir("progress_outputer") / "run.log").string();

    TRecordingView view;
    TRecordingOutput output;
    TProgressConvertOutputer outputer;
    outputer.Setup(&view, &output);
    outputer.SetLogFile(logFile);
    TConvertStatus status;
    outputer.Bind(status);
    status.SetSourceText("From Table: SCOTT.EMP");
    status.SetDestText("To Table: emp");
    view.Positions.clear();

    // A total of 250 moves the display every 3 records.
    status.SetTotalRecords(250);
    status.Start();
    EXPECT_EQ(outputer.Monitor().UpdateStep, 3);
    for (int64_t done = 1; done <= 10; ++done) {
        status.SetConvertedRecords(done);
        status.FireProgress();
    }
    EXPECT_EQ(view.Positions, (std::vector<int64_t>{0, 3, 6, 9}));

    outputer.Clear();
    EXPECT_EQ(view.Position, 0);
    status.SetTotalRecords(100);
    status.Start();
    status.AddErrorRecords(3);
    status.SetErrorText("Write Data Error, at:  Row 5\r\nDuplicate entry");
    status.FireError();
    status.SetMessage("Skipped duplicate rows: 1. ");
    status.FireMessage();  // nothing shown before the end
    status.SetConvertedRecords(97);
    clock.Advance(5200);
    status.Finish();

    const std::string line =
        "97 records,    Elapsed: 00:00:05.    From Table: SCOTT.EMP,    To Table: emp.    3 rows can not "
        "convert.";
    EXPECT_EQ(output.Lines,
              (std::vector<std::string>{"Write Data Error, at:  Row 5\r\nDuplicate entry", line}));
    EXPECT_EQ(view.Status, line);
    EXPECT_EQ(view.Error, "Error, please see log.    Skipped duplicate rows: 1. ");
    EXPECT_EQ(view.Maximum, 100);
    EXPECT_EQ(view.Position, 97);
    EXPECT_EQ(view.Percent, "97 %");
    EXPECT_EQ(ReadFileBytes(logFile),
              "[2021-03-04 05:06:07:089] Write Data Error, at:  Row 5\r\nDuplicate entry\r\n"
              "[2021-03-04 05:06:07:089] " +
                  line + "\r\n");
}

TEST(ProgressOutputer, SummaryLineTable) {
    const struct {
        int64_t Converted, Elapsed, Errors;
        std::string Source, Dest, Expected;
    } cases[] = {
        {100, 5200, 0, "", "", "100 records,    Elapsed: 00:00:05.    "},
        {100, 400, 0, "From Table: A.B", "", "100 records,    Elapsed: 00:00:00.    "},
        {0, 3725400, 2, "From Table: A.B", "To Table: b",
         "0 records,    Elapsed: 01:02:05.    From Table: A.B,    To Table: b.    2 rows can not convert."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressSummaryLine(c.Converted, c.Elapsed, c.Source, c.Dest, c.Errors), c.Expected);
    }
}

TEST(ProgressOutputer, NoNoticeAfterACleanRun) {
    TFixedClock clock(TDateTimeParts{2021, 3, 4, 5, 6, 7, 89}, 0);
    TScopedClock installedClock(clock);
    TRecordingView view;
    TProgressConvertOutputer outputer;
    outputer.Setup(&view, nullptr);  // no output view: lines only go to the (unset) log
    TConvertStatus status;
    outputer.Bind(status);
    status.SetTotalRecords(-1);
    status.Start();
    status.SetConvertedRecords(40);
    status.SetTotalRecords(40);
    status.Finish();
    EXPECT_EQ(view.Error, "");
    EXPECT_EQ(view.Maximum, 40);
    EXPECT_EQ(view.Position, 40);
    EXPECT_EQ(view.Status, "40 records,    Elapsed: 00:00:00.    ");
}

TEST(BatchOutputer, TenTablesWithTwoFailedEndWithTheBarAtEight) {
    TFixedClock clock(TDateTimeParts{2021, 3, 4, 5, 6, 7, 89}, 0);
    TScopedClock installedClock(clock);
    TRecordingView view;
    TProgressBatchOutputer outputer;
    outputer.Setup(&view, "tables");
    view.Positions.clear();
    outputer.Clear();
    outputer.SetItemCount(10);
    for (int i = 0; i < 10; ++i) {
        const bool failed = i == 3 || i == 7;
        outputer.SetItemSource("T" + std::to_string(i));
        outputer.SetItemStatus(failed ? "Failed" : (i == 5 ? "Partly" : "Success"));
        if (!failed)
            outputer.SetItemRecords(10);
        outputer.SetItemDest("t" + std::to_string(i));
    }
    outputer.Finish(80);
    EXPECT_EQ(outputer.DoneCount(), 8);
    EXPECT_EQ(view.Maximum, 10);
    EXPECT_EQ(view.Position, 8);
    EXPECT_EQ(view.Percent, "80 %");
    EXPECT_EQ(view.Status,
              "8 tables / 10 tables    Elapsed: 00:00:00    Remaining: 00:00:00    Total Records: 80");
    // One bar move per item, when its destination is known.
    EXPECT_EQ(view.Positions, (std::vector<int64_t>{0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8}));
}

}  // namespace
}  // namespace verrandel::test
