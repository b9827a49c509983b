// The bad file of a conversion item: exact bytes, lifetime over items, the documents-folder
// fallback and failures that must not stop a conversion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/ULog.h"
#include "app/UMemoryLogAppender.h"
#include "engine/UBadFileCreator.h"
#include "platform/UErrors.h"
#include "platform/UTextFile.h"
#include "reading/UDBReader.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

// A table source held in memory; the bad-file name comes from the database reader's rule.
class TRowsReader : public TDBReader {
public:
    // Setting TableName and the table source kind lets the base GetBadFileName build the name from
    // the table. There are always three field names, so every row needs three values or at()
    // throws.
    TRowsReader(std::string table, std::vector<std::vector<std::string>> rows) : FRows(std::move(rows)) {
        TableName = std::move(table);
        SourceKind = kSourceKindTable;
        FFieldNames = {"A", "B", "C"};
    }
    std::string ClassName() const override { return "TRowsReader"; }
    // Record indexes are 1-based. With 4 rows, indexes 1 to 4 are read, and at 5 HasNext is false.
    // GetValue subtracts 1 to reach the row.
    void Open() override { FRecordIndex = 1; }
    void Close() override {}
    void GotoIndex(int64_t index) override { FRecordIndex = index; }
    bool HasNext() override { return static_cast<size_t>(FRecordIndex) <= FRows.size(); }
    void Next() override { ++FRecordIndex; }
    std::string GetFieldName(int index) override { return FFieldNames.at(static_cast<size_t>(index)); }
    std::string GetValue(int index) override {
        return FRows.at(static_cast<size_t>(FRecordIndex - 1)).at(static_cast<size_t>(index));
    }
    std::string OverrideName;
    // An empty OverrideName keeps the reader's own naming rule. A non-empty one forces a path, for
    // example one under a regular file.
    std::string GetBadFileName() override {
        return OverrideName.empty() ? TDBReader::GetBadFileName() : OverrideName;
    }

private:
    std::vector<std::vector<std::string>> FRows;
};

// Points the documents folder at a scratch folder for the lifetime of the guard.
class TDocumentsFolder {
public:
    // Overwrites XDG_DOCUMENTS_DIR. The destructor removes the variable instead of restoring any
    // earlier value.
    explicit TDocumentsFolder(const std::string& name) : Path(ScratchDir(name)) {
        ::setenv("XDG_DOCUMENTS_DIR", Path.c_str(), 1);
    }
    ~TDocumentsFolder() { ::unsetenv("XDG_DOCUMENTS_DIR"); }
    fs::path Path;
};

// Runs one item over the reader, writing the records at the given 1-based indexes as failed.
void RunItem(TBadFileCreator& creator, TRowsReader& reader, const std::vector<int64_t>& failed) {
    // The order is Open, Init, StartCreate, the row loop, then Close. Each index listed in failed
    // writes the current row once, so a repeated index writes the row twice.
    reader.Open();
    creator.Init(&reader);
    creator.StartCreate();
    for (; reader.HasNext(); reader.Next()) {
        for (int64_t index : failed) {
            if (index == reader.GetRecordIndex())
                creator.WriteCurrentRow();
        }
    }
    creator.Close();
}

// Record 2 is replaced by values the writer supplies, and file order follows the write calls. Each
// value is double-quoted with inner quotes doubled. CR becomes a space and LF is dropped:
// "a\"b\r\nc" turns into "a""b c", "\r\r" into two spaces, and "\n" into an empty value.
TEST(BadFile, FailedRecordsAndWriterRowsAreQuotedUtf8LinesAfterTheByteOrderMark) {
    TDocumentsFolder documents("bad_bytes");
    TRowsReader reader(
        "EMP",
        {{"1", "x", ""}, {"ok", "ok", "ok"}, {"a\"b\r\nc", "one, two", "Zürich"}, {"\"", "\r\r", "\n"}});
    TBadFileCreator creator;
    reader.Open();
    creator.Init(&reader);
    creator.StartCreate();
    // The file is created only on the first written row.
    EXPECT_FALSE(fs::exists(creator.FileName()));  // nothing is created before a failure
    for (; reader.HasNext(); reader.Next()) {
        if (reader.GetRecordIndex() != 2)
            creator.WriteCurrentRow();
        if (reader.GetRecordIndex() == 2)
            creator.WriteRow({"Straße", "\"q\"", ""});
    }
    EXPECT_TRUE(creator.HasRows());
    creator.Close();

    // The table name is lowercased and given the suffix _bad.csv, under a Verrandel folder in the
    // documents folder.
    EXPECT_EQ(fs::path(creator.FileName()), documents.Path / "Verrandel" / "emp_bad.csv");
    EXPECT_EQ(ReadFileBytes(creator.FileName()),
              "\xEF\xBB\xBF"
              "\"1\",\"x\",\"\"\r\n"
              "\"Straße\",\"\"\"q\"\"\",\"\"\r\n"
              "\"a\"\"b c\",\"one, two\",\"Zürich\"\r\n"
              "\"\"\"\",\"  \",\"\"\r\n");
}

// The same quoting in isolation. "\n\n" loses both LFs and gives an empty quoted value, and two
// quotes double to four inside the outer pair.
TEST(BadFile, QuotedValueTable) {
    const struct {
        std::string Value, Expected;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b\r\nc", "\"a\"\"b c\""},
        {"\n\n", "\"\""},
        {"x,y", "\"x,y\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"naïve ünïcödé", "\"naïve ünïcödé\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BadFileQuotedValue(c.Value), c.Expected) << c.Value;
    }
}

// One creator serves several items. "Dept", "DEPT" and "dept" all map to dept_bad.csv. The second
// item rewrites the file with only its own failed row, and an item without failures removes the
// existing file.
TEST(BadFile, ItemWithoutFailuresLeavesNoFileAndANewItemReplacesTheOldFile) {
    TDocumentsFolder documents("bad_lifetime");
    const fs::path file = documents.Path / "Verrandel" / "dept_bad.csv";
    TBadFileCreator creator;

    TRowsReader first("Dept", {{"1", "2", "3"}, {"4", "5", "6"}});
    RunItem(creator, first, {1, 2});
    ASSERT_TRUE(fs::exists(file));

    TRowsReader second("DEPT", {{"7", "8", "9"}, {"10", "11", "12"}});
    RunItem(creator, second, {2});
    EXPECT_EQ(ReadFileBytes(file), "\xEF\xBB\xBF\"10\",\"11\",\"12\"\r\n");

    TRowsReader clean("dept", {{"1", "1", "1"}});
    RunItem(creator, clean, {});
    EXPECT_FALSE(creator.HasRows());
    EXPECT_FALSE(fs::exists(file));  // the older file of that name is gone too
}

// Skipped rows go beside the bad file with their reason; an item that skipped nothing leaves no
// skipped file, also when an older one of that name existed.
TEST(BadFile, SkippedRowsAreListedBesideTheBadFileWithTheirReason) {
    TDocumentsFolder documents("bad_skipped");
    const fs::path skipped = documents.Path / "Verrandel" / "emp_skipped.csv";
    TBadFileCreator creator;
    TRowsReader reader("EMP", {{"1", "2", "3"}});
    reader.Open();
    creator.Init(&reader);
    creator.StartCreate();
    // The reason is appended as a fourth quoted column after the row's values.
    creator.WriteSkippedRow({"1", "a\"b", ""}, "duplicate key");
    creator.WriteSkippedRow({"2", "x\r\ny", "z"}, "no target row has this key");
    creator.Close();
    EXPECT_EQ(fs::path(creator.SkippedFileName()), skipped);
    EXPECT_EQ(ReadFileBytes(skipped),
              "\xEF\xBB\xBF\"1\",\"a\"\"b\",\"\",\"duplicate key\"\r\n"
              "\"2\",\"x y\",\"z\",\"no target row has this key\"\r\n");
    // No WriteCurrentRow or WriteRow happened, so no bad file exists beside the skipped file.
    EXPECT_FALSE(fs::exists(creator.FileName()));  // no failed row: no bad file

    // A second item with no skipped rows deletes emp_skipped.csv left by the first.
    TRowsReader again("EMP", {{"1", "2", "3"}});
    RunItem(creator, again, {});
    EXPECT_FALSE(fs::exists(skipped));
}

// blocker is a regular file, so no folder can be made under it. The creator then keeps the base
// name emp_bad.csv and writes it under the documents folder instead.
TEST(BadFile, UnusableNameFallsBackToTheDocumentsFolder) {
    TDocumentsFolder documents("bad_fallback");
    const fs::path blocker = ScratchDir("bad_blocker") / "not_a_folder";
    std::ofstream(blocker) << "x";
    TRowsReader reader("EMP", {{"1", "2", "3"}});
    reader.OverrideName = (blocker / "emp_bad.csv").string();
    TBadFileCreator creator;
    RunItem(creator, reader, {1});
    EXPECT_EQ(fs::path(creator.FileName()), documents.Path / "Verrandel" / "emp_bad.csv");
    EXPECT_EQ(ReadFileBytes(creator.FileName()), "\xEF\xBB\xBF\"1\",\"2\",\"3\"\r\n");
}

TEST(BadFile, CreateFailureIsLoggedNotThrown) {
    // Both the reader's name and the documents folder lie under a regular file.
    const fs::path blocker = ScratchDir("bad_nowhere") / "file";
    std::ofstream(blocker) << "x";
    ::setenv("XDG_DOCUMENTS_DIR", blocker.c_str(), 1);
    // The appender is attached at debug level before the creator runs, so the create error reaches
    // it.
    TMemoryLogAppender log(llDebug);
    TLog::Global().AddAppender(&log);

    TRowsReader reader("EMP", {{"1", "2", "3"}});
    reader.OverrideName = (blocker / "emp_bad.csv").string();
    reader.Open();
    TBadFileCreator creator;
    creator.Init(&reader);
    creator.StartCreate();
    // Writes after a failed create neither throw nor count as rows, so HasRows stays false.
    EXPECT_NO_THROW(creator.WriteCurrentRow());
    EXPECT_FALSE(creator.HasRows());
    EXPECT_NO_THROW(creator.WriteRow({"1", "2", "3"}));
    EXPECT_NO_THROW(creator.WriteSkippedRow({"1", "2", "3"}, "duplicate key"));
    EXPECT_FALSE(creator.HasRows());
    EXPECT_FALSE(creator.HasSkippedRows());
    EXPECT_NO_THROW(creator.Close());

    // The appender is removed before the local log is destroyed, since the global log holds its
    // address.
    TLog::Global().RemoveAppender(&log);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    // Only the first captured line is checked for the create-error text.
    EXPECT_NE(lines.front().find("Create bad file error: "), std::string::npos) << lines.front();
}

}  // namespace
}  // namespace verrandel::test
