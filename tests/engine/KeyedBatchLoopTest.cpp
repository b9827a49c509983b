// Update and Upsert batches of the MySQL writer through the record loop: a stop between two
// batches and in the middle of one, and an error allowance passed inside a batch. The target holds
// exactly the rows counted as written, the bad and skipped files exactly the others, and the rows
// after the stop are not attempted.
#include <gtest/gtest.h>

#include <algorithm>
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
// Every 400th row (8, 408, ...) from row `from` on has a B too long for the target; its key is in
// the target.
bool TooLong(int64_t row, int64_t from) {
    return row >= from && row % 400 == 8;
}

// Rows A = r, B = "b<r>" (or a text too long), C = "c<r>", D = "d<r>".
class TKeyedReader : public TScriptReader {
public:
    using TScriptReader::TScriptReader;
    std::string GetValue(int index) override {
        if (index == 1 && TooLong(GetRecordIndex(), TooLongFrom))
            return "far too long for B";
        return TScriptReader::GetValue(index);
    }
    std::string FilteredValue(int index) override { return GetValue(index); }
    int64_t TooLongFrom = 1;
    // A column the run does not write, added to the target (E = A in the rows it holds).
    const char* ExtraColumn = "";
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
    bool UniqueKey;     // A is the target's only unique key (else it has a plain index)
    int64_t StopAfter;  // the run is stopped after this row (0: not stopped)
    int ErrorsToAllow;
    int64_t Handed;  // rows the loop hands to the writer
    const char* Method;
    int64_t TooLongFrom = 1;
    // A column the run does not write, added to the target (E = A in the rows it holds).
    const char* ExtraColumn = "";
};

void PrintTo(const TStopCase& c, std::ostream* os) {
    *os << c.LoadType << (c.UniqueKey ? " unique key" : " plain key") << " stop " << c.StopAfter << " allow "
        << c.ErrorsToAllow;
}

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

// Runs kRows (or rows) source rows into table emp of the connection's schema, whose even keys up
// to 2400 hold "old" values, and checks that every handed row ended where it must.
void RunAndCheck(TUniConnection& connection, const std::string& schema, const TStopCase& c,
                 int64_t rows = kRows) {
    const std::string bad = (ScratchDir(UniqueName("keyed loop")) / "emp_bad.csv").string();
    TKeyedReader reader(rows, rows, bad);
    reader.TooLongFrom = c.TooLongFrom;
    auto ts = MakeTableStruct("Mysql", schema, "emp",
                              {{"A", "int(11)", TFieldType::ftInteger, ""},
                               {"B", "varchar(10)", TFieldType::ftString, ""},
                               {"C", "varchar(10)", TFieldType::ftString, ""},
                               {"D", "varchar(10)", TFieldType::ftString, ""}},
                              c.LoadType, "A");
    TMysqlWriter writer;
    writer.SetTableStruct(ts.get());
    writer.SetConnection(&connection);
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

    // What each handed row must have become: an Update row without a target row is unmatched
    // (its value is never stored, so it cannot fail).
    const bool upsert = std::string(c.LoadType) == "Upsert";
    // A unique column the run does not write takes its default in every new row: only the first
    // new row can be inserted.
    const bool newRowsCollide = std::string(c.ExtraColumn).find("UNIQUE") != std::string::npos;
    int64_t newRows = 0, collided = 0;
    std::map<int64_t, std::string> expected;
    for (int64_t key = 2; key <= 2400; key += 2) expected[key] = "old";
    int64_t written = 0, failed = 0, unmatched = 0;
    for (int64_t row = 1; row <= c.Handed; ++row) {
        const bool inTarget = row % 2 == 0 && row <= 2400;
        if (!inTarget && !upsert) {
            ++unmatched;
        } else if (TooLong(row, c.TooLongFrom)) {
            ++failed;
        } else if (!inTarget && newRowsCollide && newRows++ > 0) {
            ++collided;
            ++failed;
        } else {
            ++written;
            expected[row] = "b" + std::to_string(row);
        }
    }
    const TGridDataConverter::TRowCounts& counts = converter.RowCounts();
    EXPECT_EQ(counts.Handed, c.Handed);
    EXPECT_EQ(counts.Written, written);
    EXPECT_EQ(counts.Failed, failed);
    EXPECT_EQ(counts.Skipped, 0);
    EXPECT_EQ(counts.Unmatched, unmatched);
    EXPECT_EQ(counts.NotAttempted, c.Handed == rows ? -1 : rows - c.Handed);

    std::map<int64_t, std::string> actual;
    TUniQuery q(&connection);
    q.SetSql("SELECT A, B, C, D FROM `" + schema + "`.emp");
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const int64_t key = std::stoll(std::string(q.Value(0).Data));
        const std::string b(q.Value(1).Data);
        EXPECT_TRUE(actual.emplace(key, b).second) << "key " << key << " twice";
        const std::string rest = std::string(q.Value(2).Data) + "," + std::string(q.Value(3).Data);
        EXPECT_EQ(rest, b == "old" ? "old,old" : "c" + std::to_string(key) + ",d" + std::to_string(key))
            << key;
    }
    EXPECT_EQ(actual, expected);

    const std::vector<std::string> badLines = Lines(bad);
    EXPECT_EQ(static_cast<int64_t>(badLines.size()), failed);
    EXPECT_EQ(std::count_if(badLines.begin(), badLines.end(),
                            [](const std::string& line) {
                                return line.find("\"far too long for B\"") == std::string::npos;
                            }),
              collided);
    EXPECT_EQ(static_cast<int64_t>(Lines(item.BadFileCreator().SkippedFileName()).size()), unmatched);
}

class KeyedBatchLoopTest : public MysqlSchemaTest, public ::testing::WithParamInterface<TStopCase> {
protected:
    void MakeTarget(bool uniqueKey, const std::string& extraColumn = "") {
        Connection.ExecSQL(
            std::string("CREATE TABLE emp (A INT, B VARCHAR(10), C VARCHAR(10), D VARCHAR(10), ") +
            (extraColumn.empty() ? "" : extraColumn + ", ") + (uniqueKey ? "UNIQUE KEY (A))" : "KEY (A))"));
        Connection.ExecSQL(std::string("INSERT INTO emp SELECT seq, 'old', 'old', 'old'") +
                           (extraColumn.empty() ? "" : ", seq") + " FROM seq_2_to_2400_step_2");
    }
};

TEST_P(KeyedBatchLoopTest, TargetHoldsExactlyTheRowsCountedAsWritten) {
    MakeTarget(GetParam().UniqueKey, GetParam().ExtraColumn);
    RunAndCheck(Connection, Schema, GetParam());
}

// A user who may not create temporary tables gets the row-by-row methods, said once in the log.
TEST_F(KeyedBatchLoopTest, WithoutTemporaryTablesRowsGoOneByOne) {
    MakeTarget(false);
    const std::string user = UniqueName("notemp").substr(0, 30);
    Connection.ExecSQL("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'pw-notemp'");
    Connection.ExecSQL("GRANT SELECT, INSERT, UPDATE, DELETE ON `" + Schema + "`.* TO '" + user + "'@'%'");
    TUniConnection limited;
    ConfigureMysql(limited, Schema);
    limited.Username = user;
    limited.Password = "pw-notemp";
    limited.Connect();
    for (const TStopCase& c : {TStopCase{"Update", false, 0, 0, 30, "one_by_one"},
                               TStopCase{"Upsert", false, 0, 0, 30, "simple_upsert"}}) {
        SCOPED_TRACE(c.LoadType);
        Connection.ExecSQL("DELETE FROM emp");
        Connection.ExecSQL("INSERT INTO emp SELECT seq, 'old', 'old', 'old' FROM seq_2_to_2400_step_2");
        TCapturedLog log;
        RunAndCheck(limited, Schema, c, 30);
        const auto said = std::count_if(log.Lines.begin(), log.Lines.end(), [](const std::string& line) {
            return line.find("the user may not create temporary tables here") != std::string::npos;
        });
        EXPECT_EQ(said, 1);
    }
    limited.Disconnect();
    Connection.ExecSQL("DROP USER '" + user + "'@'%'");
}

INSTANTIATE_TEST_SUITE_P(
    StopsAndErrorAllowance, KeyedBatchLoopTest,
    ::testing::Values(TStopCase{"Update", true, 1000, 0, 1000, "staged_merge"},
                      TStopCase{"Update", true, 1500, 0, 1500, "staged_merge"},
                      TStopCase{"Upsert", true, 1000, 0, 1000, "values_upsert"},
                      TStopCase{"Upsert", true, 1500, 0, 1500, "values_upsert"},
                      TStopCase{"Upsert", false, 1500, 0, 1500, "staged_merge"},
                      // Rows 8, 408 and 808 fail in the first batch: the allowance of 2 is passed
                      // once that batch's rows have their outcomes, which is when the second batch
                      // is handed over (the first is applied while the second is built), and the
                      // rest is not attempted.
                      TStopCase{"Upsert", true, 0, 2, 2000, "values_upsert"},
                      TStopCase{"Update", false, 0, 2, 2000, "staged_merge"},
                      TStopCase{"Update", true, 0, 0, kRows, "staged_merge"},
                      // Only the second batch fails its check, while the third is built; the
                      // third is then applied through an emptied stage.
                      TStopCase{"Update", true, 0, 0, kRows, "staged_merge", 1001},
                      TStopCase{"Upsert", false, 0, 0, kRows, "staged_merge", 1001},
                      TStopCase{"Upsert", true, 0, 0, kRows, "values_upsert", 1001},
                      // Stopped while the second batch is applied and the third is built.
                      TStopCase{"Update", true, 2300, 0, 2300, "staged_merge", 1001},
                      // A NOT NULL column without default that the run does not write: every
                      // INSERT fails, the batches go in by UPDATE ... JOIN.
                      TStopCase{"Update", true, 0, 0, kRows, "staged_merge", kRows + 1, "E INT NOT NULL"},
                      // A unique key the run does not write: the new rows collide on its default,
                      // which the rows' own keys cannot show.
                      TStopCase{"Upsert", true, 0, 0, kRows, "staged_merge", kRows + 1,
                                "E INT NOT NULL DEFAULT 0 UNIQUE"}),
    [](const ::testing::TestParamInfo<TStopCase>& info) {
        const TStopCase& c = info.param;
        return std::string(c.LoadType) + (c.UniqueKey ? "UniqueKey" : "NoKeyIndex") +
               (c.StopAfter ? "StopAfter" + std::to_string(c.StopAfter) : "") +
               (c.ErrorsToAllow ? "Allow" + std::to_string(c.ErrorsToAllow) : "") +
               (c.TooLongFrom > kRows ? "NoneTooLong"
                : c.TooLongFrom > 1   ? "FailingFrom" + std::to_string(c.TooLongFrom)
                                      : "") +
               (*c.ExtraColumn ? (std::string(c.ExtraColumn).find("UNIQUE") != std::string::npos
                                      ? "UnwrittenUniqueColumn"
                                      : "UnwrittenRequiredColumn")
                               : "");
    });

}  // namespace
}  // namespace verrandel::test
