// The record loop over a scripted item: counting, the stop rules, the error handlers and their
// texts, the bad file, the shared-destination rule and what happens to rows a writer still holds
// when an item ends or breaks off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

#include "RecordLoopFakes.h"
#include "engine/UGridDataConverter.h"
#include "platform/UClock.h"
#include "platform/UErrors.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

// One item of rows through a converter, with every status event recorded.
struct TLoop {
    explicit TLoop(int64_t rows, int64_t reportedTotal = -2, const std::string& name = "loop")
        : BadFile((ScratchDir(name) / "emp_bad.csv").string()),
          Reader(rows, reportedTotal == -2 ? rows : reportedTotal, BadFile),
          Writer(Reader),
          Item(&Reader, &Writer) {
        Converter.SetConvertItem(&Item);
        TConvertStatus& s = Converter.Status();
        s.OnStart = [this](TConvertStatus&) { Events += "S"; };
        s.OnFinish = [this](TConvertStatus&) { Events += "F"; };
        s.OnError = [this](TConvertStatus& st) { Errors.push_back(st.ErrorText()); };
        s.OnMessage = [this](TConvertStatus& st) { Messages.push_back(st.Message()); };
        s.OnProgress = [this](TConvertStatus&) { ++Progress; };
    }
    const TConvertStatus& Status() const { return Converter.Status(); }
    std::string BadFileText() const { return fs::exists(BadFile) ? ReadFileBytes(BadFile) : std::string(); }

    std::string BadFile;
    TScriptReader Reader;
    TScriptWriter Writer;
    TScriptItem Item;
    TGridDataConverter Converter;
    std::string Events;
    std::vector<std::string> Errors;
    std::vector<std::string> Messages;
    int Progress = 0;
};

void FailAlways(int64_t) {
    throw EDatabaseError("Duplicate entry");
}

TEST(RecordLoop, ErrorAllowanceEndsTheLoopAfterOneFailureMoreThanAllowed) {
    const struct {
        int Allowed;
        int64_t Rows, ExpectedErrors;
        std::string ExpectedNotice;
    } cases[] = {
        {50, 200, 51, "Maxinum error count (50) exceeded. "},
        {0, 200, 200, ""},  // no limit: every record is tried
        {3, 3, 3, ""},      // never more failures than allowed
    };
    for (const auto& c : cases) {
        TLoop loop(c.Rows);
        loop.Item.ErrorsToAllow = c.Allowed;
        loop.Writer.OnWrite = FailAlways;
        TCapturedLog log;
        EXPECT_TRUE(loop.Converter.Execute());

        EXPECT_EQ(loop.Status().ErrorRecords(), c.ExpectedErrors) << c.Allowed;
        EXPECT_EQ(loop.Status().ConvertedRecords(), 0);
        EXPECT_EQ(loop.Converter.DataIndex(), c.ExpectedErrors);
        EXPECT_EQ(loop.Status().Message(), c.ExpectedNotice);
        EXPECT_EQ(std::count_if(loop.Messages.begin(), loop.Messages.end(),
                                [](const std::string& m) { return m.find("Maxinum") != std::string::npos; }),
                  c.ExpectedNotice.empty() ? 0 : 1);
        // The row equation, and the rows a stop left unattempted.
        const std::string equation = "Rows: " + std::to_string(c.ExpectedErrors) +
                                     " handed to the writer = 0 written + " +
                                     std::to_string(c.ExpectedErrors) + " failed + 0 skipped + 0 unmatched.";
        EXPECT_NE(std::find(loop.Messages.begin(), loop.Messages.end(), equation), loop.Messages.end());
        EXPECT_EQ(std::count(loop.Messages.begin(), loop.Messages.end(),
                             "Not attempted: " + std::to_string(c.Rows - c.ExpectedErrors) +
                                 " row(s) of the source were not handed to the writer."),
                  c.Rows > c.ExpectedErrors ? 1 : 0);
        EXPECT_EQ(log.CountContaining("[info]\tMaxinum error count"), c.ExpectedNotice.empty() ? 0 : 1);
        // Every failure reaches the error event, then the bad-file notice; the log takes five
        // record errors (and the notice).
        ASSERT_EQ(loop.Errors.size(), static_cast<size_t>(c.ExpectedErrors) + 1);
        EXPECT_EQ(loop.Errors.back(), "On record index " + std::to_string(c.ExpectedErrors + 1) +
                                          ", Please see the Bad File: " + loop.BadFile + ".");
        EXPECT_EQ(log.CountContaining("[error]\tDuplicate entry"), std::min<int64_t>(5, c.ExpectedErrors));
        // Detailed write lines for the first 20 failures, then the cap line once.
        EXPECT_EQ(log.CountContaining("DataWriter.Write  Row "), std::min<int64_t>(20, c.ExpectedErrors));
        EXPECT_EQ(log.CountContaining(
                      "[debug]\tTGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"),
                  c.ExpectedErrors > 20 ? 1 : 0);
        EXPECT_EQ(loop.Events, "SF");
        EXPECT_EQ(loop.Reader.CloseCount, 1);
    }
}

TEST(RecordLoop, WriteErrorTextListsEveryColumnAndTheRowGoesToTheBadFile) {
    TLoop loop(3, -2, "loop_write_text");
    loop.Writer.OnWrite = [](int64_t row) {
        if (row == 2)
            throw EDatabaseError("Data too long");
    };
    loop.Converter.Execute();
    ASSERT_EQ(loop.Errors.size(), 2u);
    EXPECT_EQ(loop.Errors[0],
              "Write Data Error, at:  Row 2\r\n"
              "Col: 0  Value: 2  Length: 1\r\n"
              "Col: 1  Value: b2  Length: 2\r\n"
              "Col: 2  Value: c2  Length: 2\r\n"
              "Col: 3  Value: d2  Length: 2\r\n"
              "\r\n"
              "Data too long");
    EXPECT_EQ(loop.BadFileText(), "\xEF\xBB\xBF\"2\",\"b2\",\"c2\",\"d2\"\r\n");
    EXPECT_EQ(loop.Writer.Written, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(loop.Status().ConvertedRecords(), 2);
}

TEST(RecordLoop, SetValueErrorAtRecordSevenColumnThree) {
    TLoop loop(10, -2, "loop_set_value");
    loop.Writer.OnSetValue = [](int64_t row, size_t column, std::string_view) {
        if (row == 7 && column == 3)
            throw EVerrandelError("Incorrect integer value");
    };
    TCapturedLog log;
    loop.Converter.Execute();

    ASSERT_EQ(loop.Errors.size(), 2u);
    EXPECT_EQ(loop.Errors[0], "Set Value Error, at  Row 7, Col: 3 [D], Value: d7\r\nIncorrect integer value");
    EXPECT_EQ(log.CountContaining("[debug]\tTGridDataConverter.ConvertOneRecord DataWriter.SetValue(3)"), 1);
    EXPECT_EQ(loop.BadFileText(), "\xEF\xBB\xBF\"7\",\"b7\",\"c7\",\"d7\"\r\n");
    EXPECT_EQ(loop.Writer.Written, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(loop.Status().ConvertedRecords(), 9);
    EXPECT_EQ(loop.Status().ErrorRecords(), 1);
}

TEST(RecordLoop, ReadErrorsOfAValueAndOfTheMoveToTheNextRecord) {
    {
        TLoop loop(5, -2, "loop_read_value");
        loop.Reader.OnValue = [](int64_t row, int column) {
            if (row == 2 && column == 1)
                throw EDatabaseError("ORA-01722: invalid number");
        };
        loop.Converter.Execute();
        ASSERT_FALSE(loop.Errors.empty());
        EXPECT_EQ(loop.Errors[0], "Read Data Error, at:  Row 2\r\nORA-01722: invalid number");
        EXPECT_EQ(loop.Writer.Written, (std::vector<int64_t>{1, 3, 4, 5}));
        // The failed row is kept in the bad file like any other, with what the reader gives of it.
        EXPECT_EQ(loop.BadFileText(), "\xEF\xBB\xBF\"2\",\"b2\",\"c2\",\"d2\"\r\n");
        EXPECT_EQ(loop.Status().ErrorRecords(), 1);
    }
    {
        // A reader that cannot move on (a cut stream): the rows after it cannot be read, so the
        // item fails, saying how many rows were read; what was written is still finished.
        TLoop loop(10, -2, "loop_read_next");
        loop.Reader.OnNext = [](int64_t row) {
            if (row == 4)
                throw EDatabaseError("ORA-03113: end-of-file on communication channel");
        };
        try {
            loop.Converter.Execute();
            ADD_FAILURE() << "the item went on";
        } catch (const EVerrandelError& e) {
            EXPECT_EQ(
                std::string(e.what()),
                "Reading the source failed after 4 row(s) read: ORA-03113: end-of-file on communication "
                "channel");
        }
        EXPECT_EQ(loop.Writer.Written, (std::vector<int64_t>{1, 2, 3, 4}));
        EXPECT_EQ(loop.Status().ErrorRecords(), 0);
        EXPECT_EQ(loop.Writer.AfterWorkCount, 1);
    }
}

TEST(RecordLoop, TotalsAndStopRulesOfTheReader) {
    const struct {
        const char* Case;
        int64_t Rows, Reported;
        int64_t ExpectedWritten, ExpectedTotal;
    } cases[] = {
        {"empty item", 0, 0, 0, 0},
        {"reader finds more rows than were counted", 10, 6, 10, 10},
        {"rows counted as none are read all the same", 5, 0, 5, 5},
        {"unknown total read to the end and fixed", 9, -1, 9, 9},
        {"exact total", 5, 5, 5, 5},
    };
    for (const auto& c : cases) {
        TLoop loop(c.Rows, c.Reported);
        EXPECT_TRUE(loop.Converter.Execute()) << c.Case;
        EXPECT_EQ(static_cast<int64_t>(loop.Writer.Written.size()), c.ExpectedWritten) << c.Case;
        EXPECT_EQ(loop.Status().ConvertedRecords(), c.ExpectedWritten) << c.Case;
        EXPECT_EQ(loop.Status().TotalRecords(), c.ExpectedTotal) << c.Case;
        EXPECT_EQ(loop.Status().ErrorRecords(), 0) << c.Case;
        EXPECT_EQ(loop.Events, "SF") << c.Case;
        EXPECT_EQ(loop.Progress, c.ExpectedWritten) << c.Case;
        EXPECT_EQ(loop.Writer.BeforeWorkCount, 1) << c.Case;
        EXPECT_EQ(loop.Writer.AfterWorkCount, 1) << c.Case;
        EXPECT_EQ(loop.Reader.CloseCount, 1) << c.Case;
        EXPECT_TRUE(loop.Errors.empty()) << c.Case;
    }
    // An unknown total is not fixed when a record failed.
    TLoop failed(9, -1, "loop_unknown_failed");
    failed.Writer.OnWrite = [](int64_t row) {
        if (row == 3)
            throw EDatabaseError("x");
    };
    failed.Converter.Execute();
    EXPECT_EQ(failed.Status().TotalRecords(), -1);
    EXPECT_EQ(failed.Status().ConvertedRecords(), 8);
}

TEST(RecordLoop, InitAndEndWriteTheirStepsToTheDebugLog) {
    TLoop loop(2);
    TCapturedLog log;
    loop.Converter.Execute();
    std::vector<std::string> steps;
    for (const auto& line : log.Lines) {
        if (line.rfind("[debug]\tTGridDataConverter.", 0) == 0 ||
            line.rfind("[debug]\tCalcTotalRows", 0) == 0)
            steps.push_back(line.substr(8));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "TGridDataConverter.Init ConvertItem.Prepare",
                         "TGridDataConverter.Init DataReader",
                         "TGridDataConverter.Init DataWriter",
                         "TGridDataConverter.Init BadFileCreator",
                         "TGridDataConverter.Init DataReader.Open",
                         "TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen",
                         "TGridDataConverter.Init BadFileCreator.StartCreate",
                         "CalcTotalRows: 2",
                         "TGridDataConverter.StartConvert DataWriter.BeforeWork",
                         "TGridDataConverter.StartConvert DataReader.GotoIndex",
                         "TGridDataConverter.StartConvert Done",
                         "TGridDataConverter.EndConvert DataWriter.AfterWork",
                         "TGridDataConverter.EndConvert Done",
                     }));
    EXPECT_EQ(loop.Status().SourceText(), "From Table: SCOTT.EMP");
    EXPECT_EQ(loop.Status().DestText(), "To Table: emp");
}

TEST(RecordLoop, StopDuringRecordHundredEndsBeforeTheNextRecordAndKeepsTheTotal) {
    TLoop loop(1000);
    loop.Writer.OnWrite = [&loop](int64_t row) {
        if (row == 100)
            loop.Converter.Stop();
    };
    EXPECT_TRUE(loop.Converter.Execute());
    EXPECT_TRUE(loop.Converter.IsStopped());
    EXPECT_EQ(loop.Writer.Written.size(), 100u);
    EXPECT_EQ(loop.Status().ConvertedRecords(), 100);
    EXPECT_EQ(loop.Status().TotalRecords(), 1000);  // not fixed after a stop
    EXPECT_EQ(loop.Writer.AfterWorkCount, 1);       // what the writer holds is still sent
    EXPECT_EQ(loop.Events, "SF");
}

// A clock whose tick moves on by a set step every time it is read.
class TCountingClock : public IClock {
public:
    std::int64_t TickCount() const override {
        ++Reads;
        return Tick;
    }
    TDateTimeParts LocalNow() const override { return {}; }
    mutable int Reads = 0;
    std::int64_t Tick = 0;
};

TEST(RecordLoop, EventHookIsThrottledAndCostsNoClockReadWhenAbsent) {
    TCountingClock clock;
    TScopedClock installed(clock);
    // Without a hook the loop reads the clock only at start and finish, whatever the row count.
    int readsFor10 = 0;
    for (int64_t rows : {10, 1000}) {
        TLoop loop(rows);
        clock.Reads = 0;
        loop.Converter.Execute();
        if (rows == 10)
            readsFor10 = clock.Reads;
        else
            EXPECT_EQ(clock.Reads, readsFor10);
    }
    // With a hook: at the first record, then whenever 50 ms have passed (10 ms per record here).
    TLoop loop(1000);
    std::vector<int64_t> calledAt;
    loop.Writer.OnWrite = [&clock](int64_t) { clock.Tick += 10; };
    loop.Converter.SetProcessEvents([&] {
        calledAt.push_back(loop.Reader.GetRecordIndex());
        if (loop.Reader.GetRecordIndex() == 496)
            loop.Converter.Stop();  // a Stop command arrives
    });
    loop.Converter.Execute();
    ASSERT_EQ(calledAt.size(), 100u);
    EXPECT_EQ(calledAt[0], 1);
    EXPECT_EQ(calledAt[1], 6);
    EXPECT_EQ(calledAt.back(), 496);
    EXPECT_EQ(loop.Writer.Written.size(), 496u);
}

TEST(RecordLoop, SharedDestinationStartsAtTheFirstItemAndEndsAtTheLast) {
    TLoop loop(3, -2, "loop_shared");
    TScriptReader second(2, 2, loop.BadFile), third(4, 4, loop.BadFile);
    loop.Item.Shared = true;
    const struct {
        TScriptReader* Reader;
        bool First, Last;
        int ExpectedBefore, ExpectedAfter;
    } items[] = {
        {&loop.Reader, true, false, 1, 0}, {&second, false, false, 1, 0}, {&third, false, true, 1, 1}};
    for (const auto& i : items) {
        loop.Item.SetParts(i.Reader, &loop.Writer);
        loop.Item.First = i.First;
        loop.Item.Last = i.Last;
        loop.Converter.Execute();
        EXPECT_EQ(loop.Writer.BeforeWorkCount, i.ExpectedBefore);
        EXPECT_EQ(loop.Writer.AfterWorkCount, i.ExpectedAfter);
    }
    EXPECT_EQ(loop.Writer.Written.size(), 9u);

    // The last item breaks off while being prepared: the writer the first item started still ends.
    TLoop broken(3, -2, "loop_shared_broken");
    broken.Item.Shared = true;
    broken.Item.First = true;
    broken.Converter.Execute();
    broken.Item.First = false;
    broken.Item.Last = true;
    broken.Item.PrepareError = "ORA-00942: table or view does not exist";
    EXPECT_THROW(broken.Converter.Execute(), EVerrandelError);
    EXPECT_EQ(broken.Writer.BeforeWorkCount, 1);
    EXPECT_EQ(broken.Writer.AfterWorkCount, 1);
}

// A writer that reports outcomes: rows are settled in batches of four and at the end; each one
// lands in exactly one place and the row equation is logged.
TEST(RecordLoop, RowOutcomesAreCountedRoutedAndAddUp) {
    TLoop loop(10, -2, "loop_outcomes");
    loop.Writer.Outcomes = true;
    const std::map<int64_t, TRowResult> results = {{3, TRowResult::rrFailed},
                                                   {5, TRowResult::rrSkipped},
                                                   {6, TRowResult::rrUnmatched},
                                                   {8, TRowResult::rrFailed}};
    const auto settle = [&loop, &results] {
        for (int64_t row : loop.Writer.Held) {
            const auto it = results.find(row + 1);  // rows are numbered from 0, records from 1
            loop.Writer.Reported.push_back(
                TRowOutcome{row, it == results.end() ? TRowResult::rrWritten : it->second,
                            "why " + std::to_string(row + 1)});
        }
        loop.Writer.Held.clear();
    };
    loop.Writer.OnWrite = [&settle](int64_t record) {
        if (record % 4 == 0)
            settle();
    };
    loop.Writer.OnAfterWork = settle;
    EXPECT_TRUE(loop.Converter.Execute());
    const TGridDataConverter::TRowCounts& counts = loop.Converter.RowCounts();
    EXPECT_EQ(counts.Handed, 10);
    EXPECT_EQ(counts.Written, 6);
    EXPECT_EQ(counts.Failed, 2);
    EXPECT_EQ(counts.Skipped, 1);
    EXPECT_EQ(counts.Unmatched, 1);
    EXPECT_EQ(loop.Status().ConvertedRecords(), 6);
    EXPECT_EQ(loop.Status().ErrorRecords(), 2);
    EXPECT_EQ(loop.BadFileText(), "\xEF\xBB\xBF\"3\",\"b3\",\"c3\",\"d3\"\r\n\"8\",\"b8\",\"c8\",\"d8\"\r\n");
    const std::string skipped = (fs::path(loop.BadFile).parent_path() / "emp_skipped.csv").string();
    EXPECT_EQ(ReadFileBytes(skipped),
              "\xEF\xBB\xBF\"5\",\"b5\",\"c5\",\"d5\",\"why 5\"\r\n\"6\",\"b6\",\"c6\",\"d6\",\"why 6\"\r\n");
    // A failed row is named by its own record number, not by the record that was current when
    // its batch was settled.
    ASSERT_GE(loop.Errors.size(), 2u);
    EXPECT_EQ(loop.Errors[0],
              "Write Data Error, at:  Row 3\r\nCol: 0  Value: 3  Length: 1\r\nCol: 1  Value: b3  "
              "Length: 2\r\nCol: 2  Value: c3  Length: 2\r\nCol: 3  Value: d3  Length: 2\r\n\r\nwhy 3");
    EXPECT_NE(std::find(loop.Messages.begin(), loop.Messages.end(),
                        "Rows: 10 handed to the writer = 6 written + 2 failed + 1 skipped + 1 unmatched."),
              loop.Messages.end());
    EXPECT_EQ(loop.Events, "SF");
}

// Rows the writer never reports, and a lost transaction that fails every row it held: the rows
// reach the bad file, and the item fails; a lost commit answer is named as such.
TEST(RecordLoop, RowsWithoutASureOutcomeFailAndEndTheItem) {
    {
        TLoop loop(4, -2, "loop_unreported");
        loop.Writer.Outcomes = true;
        EXPECT_THROW(loop.Converter.Execute(), EVerrandelError);
        EXPECT_EQ(loop.Converter.RowCounts().Failed, 4);
        EXPECT_EQ(loop.Status().ConvertedRecords(), 0);
        const std::string bad = loop.BadFileText();
        EXPECT_EQ(std::count(bad.begin(), bad.end(), '\n'), 4);
        EXPECT_EQ(loop.Events, "S");
    }
    {
        TLoop loop(10, -2, "loop_lost");
        loop.Writer.Outcomes = true;
        loop.Writer.OnWrite = [&loop](int64_t record) {
            if (record == 2)
                loop.Writer.Report(TRowResult::rrWritten);
            if (record == 5) {
                loop.Writer.Report(TRowResult::rrFailed, "Lost connection to server during query", true);
                throw ETransactionLost("Lost connection to server during query");
            }
        };
        EXPECT_THROW(loop.Converter.Execute(), ETransactionLost);
        const TGridDataConverter::TRowCounts& counts = loop.Converter.RowCounts();
        EXPECT_EQ(counts.Handed, 5);
        EXPECT_EQ(counts.Written, 2);
        EXPECT_EQ(counts.Failed, 3);
        EXPECT_EQ(counts.NotAttempted, 5);
        EXPECT_EQ(loop.BadFileText(),
                  "\xEF\xBB\xBF\"3\",\"b3\",\"c3\",\"d3\"\r\n\"4\",\"b4\",\"c4\",\"d4\"\r\n"
                  "\"5\",\"b5\",\"c5\",\"d5\"\r\n");
        const auto said = [&loop](const std::string& text) {
            return std::any_of(loop.Messages.begin(), loop.Messages.end(),
                               [&text](const std::string& m) { return m.find(text) != std::string::npos; });
        };
        EXPECT_TRUE(said("Rows: 5 handed to the writer = 2 written + 3 failed + 0 skipped + 0 unmatched."));
        EXPECT_TRUE(said("Source row(s) 3-5 may or may not be committed"));
        EXPECT_TRUE(said("Not attempted: 5 row(s)"));
        EXPECT_EQ(loop.Writer.AfterWorkCount, 1);
    }
    {
        // The final commit of a writer that does not report outcomes is lost: the item ends
        // with the failure.
        TLoop loop(10, -2, "loop_last_commit");
        loop.Writer.OnAfterWork = [] { throw ETransactionLost("Lost connection to MySQL server"); };
        EXPECT_THROW(loop.Converter.Execute(), ETransactionLost);
        ASSERT_EQ(loop.Errors.size(), 1u);
        EXPECT_EQ(loop.Errors[0], "On record index 11, Lost connection to MySQL server");
        EXPECT_EQ(loop.Events, "S");
        EXPECT_EQ(loop.Reader.CloseCount, 1);
    }
}

TEST(RecordLoop, AnItemThatBreaksOffStillSendsWhatTheWriterHolds) {
    {
        TLoop loop(10, -2, "loop_abort_read");
        loop.Reader.OnHasNext = [](int64_t row) {
            if (row == 6)
                throw EDatabaseError("ORA-01555: snapshot too old");
        };
        EXPECT_THROW(loop.Converter.Execute(), EVerrandelError);
        EXPECT_EQ(loop.Converter.MaybeExceptReason(), "Next");
        EXPECT_EQ(loop.Converter.DataIndex(), 5);
        EXPECT_EQ(loop.Writer.AfterWorkCount, 1);
        EXPECT_EQ(loop.Reader.CloseCount, 1);
    }
    {
        // A lost transaction while writing: counted, reported, and the item ends.
        TLoop loop(10, -2, "loop_abort_write");
        loop.Writer.OnWrite = [](int64_t row) {
            if (row == 5)
                throw ETransactionLost("Deadlock; 4 row(s) written since the last commit are lost.");
        };
        EXPECT_THROW(loop.Converter.Execute(), ETransactionLost);
        EXPECT_EQ(loop.Status().ErrorRecords(), 1);
        EXPECT_EQ(loop.Writer.Written.size(), 4u);
        EXPECT_EQ(loop.Writer.AfterWorkCount, 1);
        ASSERT_EQ(loop.Errors.size(), 2u);
        EXPECT_NE(loop.Errors[0].find("Deadlock; 4 row(s)"), std::string::npos);
        EXPECT_EQ(loop.Errors[1], "On record index 5, Please see the Bad File: " + loop.BadFile + ".");
    }
    {
        // A failed BeforeWork ends the item before any record; nothing to finish.
        TLoop loop(3, -2, "loop_abort_start");
        TScriptWriter& writer = loop.Writer;
        struct TFailingStart : TScriptWriter {
            using TScriptWriter::TScriptWriter;
            void BeforeWork() override { throw EDatabaseError("Table 'emp' doesn't exist"); }
        } failing(loop.Reader);
        loop.Item.SetParts(&loop.Reader, &failing);
        EXPECT_THROW(loop.Converter.Execute(), EVerrandelError);
        EXPECT_EQ(loop.Errors, (std::vector<std::string>{"On record index 1, Table 'emp' doesn't exist"}));
        EXPECT_EQ(failing.AfterWorkCount, 0);
        EXPECT_EQ(writer.AfterWorkCount, 0);
        EXPECT_EQ(loop.Reader.CloseCount, 1);
    }
}

}  // namespace
}  // namespace verrandel::test
