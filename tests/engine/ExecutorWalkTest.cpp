// The executor's walk over a session's items with scripted items: what each
// item prints, how it is classified, the summary block, the batch rows, Stop,
// and the hint for a file held by another program. The session steps are
// scripted through the executor's overridable session calls; the record loop is
// the real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "RecordLoopFakes.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UOutputer.h"
#include "platform/UClock.h"
#include "platform/UErrors.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"
#include "writing/UDBWriteExecutor.h"

namespace verrandel::test {
namespace {

// One item of the scripted session.
struct TItemScript {
    // All row numbers after Rows default to zero. BreakAt is skipped when zero by an explicit
    // test, while FailWriteAt and StopAt are only compared with the row being written.
    TItemScript(std::string name, int64_t rows = 3, std::string configError = "", bool needConvert = true,
                int64_t failWriteAt = 0, int64_t stopAt = 0, int64_t breakAt = 0)
        : Name(std::move(name)),
          Rows(rows),
          ConfigError(std::move(configError)),
          NeedConvert(needConvert),
          FailWriteAt(failWriteAt),
          StopAt(stopAt),
          BreakAt(breakAt) {}
    std::string Name;
    int64_t Rows;
    std::string ConfigError;  // ConfigOne raises this when set
    // When false, SessionNeedConvert reports no conversion for the item, so it adds no records and
    // still counts as succeeded, as the "struct only" case shows.
    bool NeedConvert;
    int64_t FailWriteAt;  // a record whose write fails
    int64_t StopAt;       // the executor's Stop during this record
    int64_t BreakAt;      // the reader fails past this record (escapes the loop)
};

// Keeps every line the executor prints, in order, instead of writing a log, so tests can compare
// the exact sequence.
class TRecordingOutputer : public TLogConvertOutputer {
public:
    void Output(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// Turns each batch call into a "verb value" string in call order. An item whose ConfigOne throws
// gets source, status and dest but no records call.
class TRecordingBatch : public TBatchOutputer {
public:
    void SetItemSource(const std::string& text) override { Calls.push_back("source " + text); }
    void SetItemStatus(const std::string& word) override { Calls.push_back("status " + word); }
    void SetItemRecords(int64_t n) override { Calls.push_back("records " + std::to_string(n)); }
    void SetItemDest(const std::string& text) override { Calls.push_back("dest " + text); }
    void Clear() override { Calls.push_back("clear"); }
    void SetItemCount(int n) override { Calls.push_back("count " + std::to_string(n)); }
    void Finish(int64_t total) override { Calls.push_back("finish " + std::to_string(total)); }
    std::vector<std::string> Calls;
};

// Scripts a session over TItemScript entries. SessionConfigOne builds each item's reader and
// writer and attaches the script's hooks, while the executor and its record loop run unchanged.
class TScriptedExecutor : public TConvertSessionExecutor {
public:
    // All items share one bad-file path under the scratch directory. The inherited converter is
    // pointed at FItem once, and SessionConfigOne later swaps FItem's parts per item.
    explicit TScriptedExecutor(std::vector<TItemScript> items)
        : FItems(std::move(items)), FBadFile((ScratchDir("executor_walk") / "item_bad.csv").string()) {
        FConverter.SetConvertItem(&FItem);
        SetOutputer(&Outputer);
    }
    TRecordingOutputer Outputer;
    std::vector<std::string> NotifiedSucceeded;
    // The word used in the summary lines, as in "Total 3 tables". Tests switch it to "files".
    std::string Noun = "tables";
    // Every item writes into one target through the writer made for the first item.
    bool SharedTarget = false;
    // In shared mode this is the writer made for item 0, on which the shared-target test counts
    // the BeforeWork and AfterWork calls.
    TScriptWriter* Writer() const { return FWriter.get(); }
    const std::string& BadFile() const { return FBadFile; }
    std::function<void(TScriptWriter&)> OnSharedWriter;  // set-up of the shared writer

protected:
    int SessionItemCount() override { return static_cast<int>(FItems.size()); }
    // FCurrent is set before the possible throw, so the name and text overrides that follow read
    // the item being configured.
    void SessionConfigOne(int index) override {
        FCurrent = &FItems.at(static_cast<size_t>(index));
        // Throwing here fails the item while it is made current. The executor prints "Convert
        // Failed" with "ConfigOne(index)" and the message. The item still counts as converted and
        // failed, and the summary lists it as "Item on index: N".
        if (!FCurrent->ConfigError.empty())
            throw EFileError(FCurrent->ConfigError);
        // The previous reader is parked rather than destroyed because the loop may still hold it.
        // First and Last are derived from the index; for three items, index 2 gives Last since 2 +
        // 1 == 3.
        if (SharedTarget) {
            FEarlierReaders.push_back(std::move(FReader));  // the loop may still point at it
            FItem.Shared = true;
            FItem.First = index == 0;
            FItem.Last = index + 1 == SessionItemCount();
        }
        // Each item gets a fresh reader with its scripted row count, writing bad rows to the
        // shared bad file.
        FReader = std::make_unique<TScriptReader>(FCurrent->Rows, FCurrent->Rows, FBadFile);
        // In shared mode only item 0 gets a new writer, and OnSharedWriter runs just once on it.
        // Later items keep that writer.
        if (!SharedTarget || index == 0) {
            FWriter = std::make_unique<TScriptWriter>(*FReader);
            if (SharedTarget && OnSharedWriter)
                OnSharedWriter(*FWriter);
        }
        // Rebinding is what lets the shared writer, built on item 0's reader, take rows from each
        // later item's reader.
        FWriter->Bind(*FReader);
        // The script is copied so the hooks below hold this item's numbers by value.
        const TItemScript script = *FCurrent;
        // Stop is requested before the failure check, and the row being written still counts. With
        // A of 3 rows and B stopping at row 4, the total is 3 + 4 = 7 and two items are started.
        FWriter->OnWrite = [this, script](int64_t row) {
            if (row == script.StopAt)
                Stop();
            // A failing write marks one record failed without ending the loop. A with 1000 rows
            // failing at 500 adds 999, B adds 1, for a total of 1000, and A is listed as failed.
            if (row == script.FailWriteAt)
                throw EDatabaseError("Duplicate entry");
        };
        // Throwing from HasNext escapes the record loop. With 10 rows and BreakAt 4, the four rows
        // already written stay, so A adds 4 and B adds 2, for a total of 6.
        FReader->OnHasNext = [script](int64_t row) {
            if (script.BreakAt > 0 && row > script.BreakAt)
                throw EDatabaseError("ORA-03113: end-of-file");
        };
        FItem.SetParts(FReader.get(), FWriter.get());
    }
    // This name is what NotifiedSucceeded and FailedItems hold, as in "DB: ora, Table: SCOTT.EMP".
    std::string SessionItemName() override { return "DB: ora, Table: SCOTT." + FCurrent->Name; }
    bool SessionNeedConvert() override { return FCurrent->NeedConvert; }
    void SessionAfterConvertOne(int) override {}
    std::string SessionItemSourceText() override { return FCurrent->Name; }
    std::string SessionItemDestText() override { return "t_" + FCurrent->Name; }
    std::string SessionItemsWord() override { return Noun; }
    // Only the list from the latest call is kept.
    void SessionNotifySucceeded(const std::vector<std::string>& names) override { NotifiedSucceeded = names; }

private:
    // FItems is never resized after construction, so FCurrent's pointer into it stays valid for
    // the whole run.
    std::vector<TItemScript> FItems;
    std::string FBadFile;
    // Has no reader or writer until the first SessionConfigOne calls SetParts.
    TScriptItem FItem{nullptr, nullptr};
    TItemScript* FCurrent = nullptr;
    std::unique_ptr<TScriptReader> FReader;
    std::vector<std::unique_ptr<TScriptReader>> FEarlierReaders;
    std::unique_ptr<TScriptWriter> FWriter;
};

// With a single item, the run prints its own lines and "Total Convert Records" but nothing after
// "End Convert".
TEST(ExecutorWalk, OneItemPrintsItsLinesAndNoSummary) {
    // The fixed clock does not advance, so the item's elapsed time reads 00:00:00.
    TFixedClock clock(TDateTimeParts{2024, 1, 1, 0, 0, 0, 0}, 0);
    TScopedClock installed(clock);
    TScriptedExecutor executor({{"EMP", 5}});
    EXPECT_TRUE(executor.Execute());
    EXPECT_EQ(executor.Outputer.Lines, (std::vector<std::string>{
                                           "Start Convert",
                                           "Rows: 5 handed to the writer = 5 written + 0 failed + 0 "
                                           "skipped + 0 unmatched.",
                                           "From Table: SCOTT.EMP",
                                           "To Table: emp",
                                           "5 records    Elapsed: 00:00:00",
                                           "Total Convert Records: 5",
                                           "End Convert",
                                       }));
    EXPECT_TRUE(executor.AllSucceeded());
    // Lists the one succeeded item by its session name.
    EXPECT_EQ(executor.NotifiedSucceeded, (std::vector<std::string>{"DB: ora, Table: SCOTT.EMP"}));
}

// The summary block of a run: the lines after "End Convert".
std::vector<std::string> Summary(const std::vector<std::string>& lines) {
    // Returns empty both when no "End Convert" line exists and when nothing follows it.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "End Convert")
            return {lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end()};
    }
    return {};
}

TEST(ExecutorWalk, ThreeItemsWithTheSecondFailingWhenMadeCurrent) {
    TScriptedExecutor executor(
        {{"EMP", 2}, {"DEPT", 2, "ORA-00942: table or view does not exist"}, {"BONUS", 4}});
    TRecordingBatch batch;
    executor.SetBatchOutputer(&batch);
    // Execute still returns true when an item fails; the failure shows in AllSucceeded and the
    // summary.
    EXPECT_TRUE(executor.Execute());
    const auto& lines = executor.Outputer.Lines;
    const std::vector<std::string> failureBlock = {
        "Convert Failed", "ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception",
        "ORA-00942: table or view does not exist"};
    // std::search requires the three failure lines to appear consecutively.
    EXPECT_NE(std::search(lines.begin(), lines.end(), failureBlock.begin(), failureBlock.end()), lines.end());
    EXPECT_EQ(Summary(lines), (std::vector<std::string>{"Total 3 tables", "Converted 3 tables",
                                                        "Succeeded 2 tables", "Failed (partly) 1 tables",
                                                        "Failed (partly) tables:", "Item on index: 1"}));
    // The total is 2 from EMP plus 4 from BONUS; DEPT failed before reading and adds nothing.
    EXPECT_EQ(executor.TotalConvertRecords(), 6);
    EXPECT_FALSE(executor.AllSucceeded());
    EXPECT_EQ(batch.Calls, (std::vector<std::string>{
                               "clear",
                               "count 3",  //
                               "source EMP",
                               "status Success",
                               "records 2",
                               "dest t_EMP",  //
                               "source DEPT",
                               "status Failed",
                               "dest t_DEPT",  //
                               "source BONUS",
                               "status Success",
                               "records 4",
                               "dest t_BONUS",  //
                               "finish 6",
                           }));
}

TEST(ExecutorWalk, ClassificationOfItems) {
    const struct {
        const char* Case;
        std::vector<TItemScript> Items;
        int64_t ExpectedTotal;
        std::vector<std::string> ExpectedFailed;
        // The number of items the walk began. After a Stop during item B it stays at 2, although
        // five items exist.
        int ExpectedStarted;
    } cases[] = {
        {"one failed record among 1,000 is partly",
         {{"A", 1000, "", true, 500}, {"B", 1}},
         1000,
         {"DB: ora, Table: SCOTT.A"},
         2},
        {"struct only adds nothing and succeeds", {{"A", 7}, {"B", 5, "", false}}, 7, {}, 2},
        // The four rows written before the break stay in the target and count in the total.
        {"a loop that breaks off fails the item",
         {{"A", 10, "", true, 0, 0, 4}, {"B", 2}},
         6,
         {"DB: ora, Table: SCOTT.A"},
         2},
        {"stop during the second of five",
         {{"A", 3}, {"B", 9, "", true, 0, 4}, {"C"}, {"D"}, {"E"}},
         7,
         {"DB: ora, Table: SCOTT.B"},
         2},
    };
    for (const auto& c : cases) {
        TScriptedExecutor executor(c.Items);
        EXPECT_TRUE(executor.Execute()) << c.Case;
        EXPECT_EQ(executor.TotalConvertRecords(), c.ExpectedTotal) << c.Case;
        EXPECT_EQ(executor.FailedItems(), c.ExpectedFailed) << c.Case;
        EXPECT_EQ(executor.StartedItemCount(), c.ExpectedStarted) << c.Case;
        const auto summary = Summary(executor.Outputer.Lines);
        // The assertion guards the summary[1] index below and stops this case if the summary is
        // short.
        ASSERT_GE(summary.size(), 4u) << c.Case;
        EXPECT_EQ(summary[1], "Converted " + std::to_string(c.ExpectedStarted) + " tables") << c.Case;
        // A run counts as all succeeded only if no item failed and every item was started, so a
        // stopped run is not.
        EXPECT_EQ(executor.AllSucceeded(),
                  c.ExpectedFailed.empty() && c.ExpectedStarted == static_cast<int>(c.Items.size()))
            << c.Case;
    }
}

TEST(ExecutorWalk, StopPrintsStoppedAndTheNextRunStartsAfresh) {
    TScriptedExecutor executor({{"A", 3}, {"B", 9, "", true, 0, 4}, {"C", 2}});
    executor.Execute();
    const auto& lines = executor.Outputer.Lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Stopped"), lines.end());
    // The records total appears exactly once, after the walk ends at the Stop.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Total Convert Records: 7"), 1);
    // The stop request ends with the run: a second run walks every item again.
    executor.Outputer.Lines.clear();
    executor.Execute();
    EXPECT_EQ(executor.StartedItemCount(),
              2);  // the scripted stop happens again in item B
    // The second run repeats A plus four rows of B, giving 7 again.
    EXPECT_EQ(executor.TotalConvertRecords(), 7);
}

// Shows which item failure messages get the hint about closing the data file. Only " I/O error 32
// " does, while "I/O error 32." and "I/O error 2" do not.
TEST(ExecutorWalk, FailureTextsOfAnItem) {
    const struct {
        std::string Message;
        bool ExpectHint;
    } cases[] = {{" I/O error 32 ", true}, {"I/O error 32.", false}, {"I/O error 2", false}};
    for (const auto& c : cases) {
        TScriptedExecutor executor({{"A", 1, c.Message}});
        executor.Noun = "files";
        executor.Execute();
        const auto& lines = executor.Outputer.Lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "Please close data file if it is opened in other application."),
                  c.ExpectHint ? 1 : 0)
            << c.Message;
        EXPECT_EQ(Summary(lines).size(), 0u);  // one item: no summary
    }
    // An exception escaping the record loop names the loop.
    TScriptedExecutor broken({{"A", 10, "", true, 0, 0, 4}, {"B", 1}});
    broken.Noun = "files";
    broken.Execute();
    const auto& lines = broken.Outputer.Lines;
    // A failure escaping the record loop is named after GridDataConverter.Execute, not ConfigOne.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception"),
              lines.end());
    // Here the failed item is listed by its session name, whereas a ConfigOne failure is listed by
    // index.
    EXPECT_EQ(Summary(lines),
              (std::vector<std::string>{"Total 2 files", "Converted 2 files", "Succeeded 1 files",
                                        "Failed (partly) 1 files",
                                        "Failed (partly) files:", "DB: ora, Table: SCOTT.A"}));
}

// Several tables into one target: the writer the first item started ends exactly once, also
// when the item that should end it never runs. Each item settles the rows it handed over before
// it ends (the writer's Flush), so rows that fail count against their own item.
TEST(ExecutorWalk, SharedTargetWriterEndsOnceHoweverTheWalkEnds) {
    const struct {
        std::string Case;
        std::vector<TItemScript> Items;
        bool LastTwoFail;  // the writer fails the last two rows it settles at an item's end
        int64_t ExpectedTotal;
        bool ExpectedAllSucceeded;
    } cases[] = {
        {"every item runs", {{"A", 3}, {"B", 4}, {"C", 2}}, false, 9, true},
        {"the last item fails while made current",
         {{"A", 3}, {"B", 4}, {"C", 2, "no such table"}},
         false,
         7,
         false},
        {"stopped in the middle item", {{"A", 3}, {"B", 9, "", true, 0, 4}, {"C", 2}}, false, 7, false},
        {"rows fail as an item ends", {{"A", 3}, {"B", 4}, {"C", 2}}, true, 9 - 3 * 2, false},
    };
    for (const auto& c : cases) {
        TScriptedExecutor executor(c.Items);
        executor.SharedTarget = true;
        // This runs once, on the writer made for item 0, which serves every item.
        executor.OnSharedWriter = [&c](TScriptWriter& writer) {
            writer.Outcomes = true;
            // Settles every held row into Reported and then clears Held, so no row is reported
            // twice.
            const auto settle = [&writer, &c] {
                const size_t held = writer.Held.size();
                for (size_t i = 0; i < held; ++i) {
                    // This marks the last two indices. With held 3, i = 1 and i = 2 fail; with
                    // held 1, the only row fails.
                    const bool fails = c.LastTwoFail && i + 2 >= held;
                    writer.Reported.push_back(
                        TRowOutcome{writer.Held[i], fails ? TRowResult::rrFailed : TRowResult::rrWritten,
                                    fails ? "the row failed as the item ended" : ""});
                }
                writer.Held.clear();
            };
            // Flush and AfterWork settle alike, so each item's rows get outcomes before the next
            // item starts and again at the writer's end.
            writer.OnFlush = settle;
            writer.OnAfterWork = settle;
        };
        EXPECT_TRUE(executor.Execute()) << c.Case;
        ASSERT_NE(executor.Writer(), nullptr) << c.Case;
        // BeforeWork and AfterWork each run once even when C fails while made current or the walk
        // stops in B.
        EXPECT_EQ(executor.Writer()->BeforeWorkCount, 1) << c.Case;
        EXPECT_EQ(executor.Writer()->AfterWorkCount, 1) << c.Case;
        // An empty Held shows that every row handed to the shared writer was settled.
        EXPECT_TRUE(executor.Writer()->Held.empty()) << c.Case;
        EXPECT_EQ(executor.TotalConvertRecords(), c.ExpectedTotal) << c.Case;
        const auto& lines = executor.Outputer.Lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "Total Convert Records: " + std::to_string(c.ExpectedTotal)),
                  1)
            << c.Case;
        EXPECT_EQ(executor.AllSucceeded(), c.ExpectedAllSucceeded) << c.Case;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("the row failed as the item ended") != std::string::npos;
                                }),
                  c.LastTwoFail ? 6 : 0)
            << c.Case;
    }
}

// A plain TOutputer in place of the convert outputer makes Execute return false, and no item is
// counted as succeeded.
TEST(ExecutorWalk, WithoutAConvertOutputerTheRunBreaksOff) {
    TScriptedExecutor executor({{"A", 1}});
    TOutputer plain;
    executor.SetOutputer(&plain);
    EXPECT_FALSE(executor.Execute());
    EXPECT_FALSE(executor.AllSucceeded());
}

}  // namespace
}  // namespace verrandel::test
