// Update and Upsert batches of the MySQL writer through the record loop: a stop between two
// batches and in the middle of one, and an error allowance passed inside a batch. The target holds
// exactly the rows counted as written, the bad and skipped files exactly the others, and the rows
// after the stop are not attempted.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "RecordLoopFakes.h"
#include "dac/MysqlTestSchema.h"
#include "engine/UGridDataConverter.h"
#include "platform/UTextFile.h"
#include "writing/UMysqlWriter.h"
#include "writing/WritingTestSupport.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kRows = 2500;
// Every 400th row (8, 408, ...) has a B too long for the target; its key is in the target.
bool TooLong(int64_t row) {
    return row % 400 == 8;
}

// Rows A = r, B = "b<r>" (or a text too long), C = "c<r>", D = "d<r>".
class TKeyedReader : public TScriptReader {
public:
    using TScriptReader::TScriptReader;
    std::string GetValue(int index) override {
        if (index == 1 && TooLong(GetRecordIndex()))
            return "far too long for B";
        return TScriptReader::GetValue(index);
    }
    std::string FilteredValue(int index) override { return GetValue(index); }
};

class TWriterItem : public IConvertLoopItem {
public:
    TWriterItem(TDataReader* reader, TDataWriter* writer) : FReader(reader), FWriter(writer) {}
    void PrepareConvert() override {}
    void DoAfterDataReaderOpen() override { FBadFile.Init(FReader); }
    int MaxErrorCount() const override { return ErrorsToAllow; }
    TDataReader* DataReader() const override { return FReader; }
    TDataWriter* DataWriter() const override { return FWriter; }
    bool IsSharedDest() const override { return false; }
    bool IsFirstItem() const override { return true; }
    bool IsLastItem() const override { return true; }
    TBadFileCreator& BadFileCreator() override { return FBadFile; }
    int ErrorsToAllow = 0;

private:
    TDataReader* FReader;
    TDataWriter* FWriter;
    TBadFileCreator FBadFile;
};

struct TStopCase {
    const char* LoadType;
    bool UniqueKey;         // A is the target's only unique key (else it has no key index)
    int64_t StopAfter;      // the run is stopped after this row (0: not stopped)
    int ErrorsToAllow;
    int64_t Handed;         // rows the loop hands to the writer
    const char* Method;
};

class KeyedBatchLoopTest : public MysqlSchemaTest, public ::testing::WithParamInterface<TStopCase> {};

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    if (!fs::exists(path))
        return lines;
    const std::string text = ReadFileBytes(path);
    for (size_t at = 3; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

TEST_P(KeyedBatchLoopTest, TargetHoldsExactlyTheRowsCountedAsWritten) {
    const TStopCase& c = GetParam();
    Connection.ExecSQL(std::string("CREATE TABLE emp (A INT, B VARCHAR(10), C VARCHAR(10), D VARCHAR(10)") +
                       (c.UniqueKey ? ", UNIQUE KEY (A))" : ")"));
    // The target holds the even keys up to 2400.
    Connection.ExecSQL("INSERT INTO emp SELECT seq, 'old', 'old', 'old' FROM seq_2_to_2400_step_2");
    const std::string bad = (ScratchDir(UniqueName("keyed loop")) / "emp_bad.csv").string();
    TKeyedReader reader(kRows, kRows, bad);
    auto ts = MakeTableStruct("Mysql", Schema, "emp",
                              {{"A", "int(11)", TFieldType::ftInteger, ""},
                               {"B", "varchar(10)", TFieldType::ftString, ""},
                               {"C", "varchar(10)", TFieldType::ftString, ""},
                               {"D", "varchar(10)", TFieldType::ftString, ""}},
                              c.LoadType, "A");
    TMysqlWriter writer;
    writer.SetTableStruct(ts.get());
    writer.SetConnection(&Connection);
    TWriterItem item(&reader, &writer);
    item.ErrorsToAllow = c.ErrorsToAllow;
    TGridDataConverter converter;
    converter.SetConvertItem(&item);
    reader.OnNext = [&](int64_t row) {
        if (row == c.StopAfter)
            converter.Stop();
    };
    converter.Execute();
    EXPECT_EQ(writer.WriteMethod, c.Method);

    // What each handed row must have become.
    const bool upsert = std::string(c.LoadType) == "Upsert";
    std::map<int64_t, std::string> expected;
    for (int64_t key = 2; key <= 2400; key += 2) expected[key] = "old";
    int64_t written = 0, failed = 0, unmatched = 0;
    for (int64_t row = 1; row <= c.Handed; ++row) {
        const bool inTarget = row % 2 == 0 && row <= 2400;
        if (TooLong(row)) {
            ++failed;
        } else if (inTarget || upsert) {
            ++written;
            expected[row] = "b" + std::to_string(row);
        } else {
            ++unmatched;
        }
    }
    const TGridDataConverter::TRowCounts& counts = converter.RowCounts();
    EXPECT_EQ(counts.Handed, c.Handed);
    EXPECT_EQ(counts.Written, written);
    EXPECT_EQ(counts.Failed, failed);
    EXPECT_EQ(counts.Skipped, 0);
    EXPECT_EQ(counts.Unmatched, unmatched);
    EXPECT_EQ(counts.NotAttempted, c.Handed == kRows ? -1 : kRows - c.Handed);

    std::map<int64_t, std::string> actual;
    TUniQuery q(&Connection);
    q.SetSql("SELECT A, B, C, D FROM emp");
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const int64_t key = std::stoll(std::string(q.Value(0).Data));
        const std::string b(q.Value(1).Data);
        EXPECT_TRUE(actual.emplace(key, b).second) << "key " << key << " twice";
        const std::string rest = std::string(q.Value(2).Data) + "," + std::string(q.Value(3).Data);
        EXPECT_EQ(rest, b == "old" ? "old,old" : "c" + std::to_string(key) + ",d" + std::to_string(key)) << key;
    }
    EXPECT_EQ(actual, expected);

    const std::vector<std::string> badLines = Lines(bad);
    ASSERT_EQ(static_cast<int64_t>(badLines.size()), failed);
    for (const std::string& line : badLines) EXPECT_NE(line.find("\"far too long for B\""), std::string::npos) << line;
    EXPECT_EQ(static_cast<int64_t>(Lines(item.BadFileCreator().SkippedFileName()).size()), unmatched);
}

INSTANTIATE_TEST_SUITE_P(
    StopsAndErrorAllowance, KeyedBatchLoopTest,
    ::testing::Values(TStopCase{"Update", true, 1000, 0, 1000, "staged_merge"},
                      TStopCase{"Update", true, 1500, 0, 1500, "staged_merge"},
                      TStopCase{"Upsert", true, 1000, 0, 1000, "values_upsert"},
                      TStopCase{"Upsert", true, 1500, 0, 1500, "values_upsert"},
                      TStopCase{"Upsert", false, 1500, 0, 1500, "staged_merge"},
                      // Rows 8, 408 and 808 fail in the first batch: the allowance of 2 is passed
                      // once that batch's rows have their outcomes, and the rest is not attempted.
                      TStopCase{"Upsert", true, 0, 2, 1000, "values_upsert"},
                      TStopCase{"Update", false, 0, 2, 1000, "staged_merge"},
                      TStopCase{"Update", true, 0, 0, kRows, "staged_merge"}),
    [](const ::testing::TestParamInfo<TStopCase>& info) {
        const TStopCase& c = info.param;
        return std::string(c.LoadType) + (c.UniqueKey ? "UniqueKey" : "NoKeyIndex") +
               (c.StopAfter ? "StopAfter" + std::to_string(c.StopAfter) : "") +
               (c.ErrorsToAllow ? "Allow" + std::to_string(c.ErrorsToAllow) : "");
    });

}  // namespace
}  // namespace verrandel::test
