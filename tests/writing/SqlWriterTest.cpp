/*
 * Golden and behavioural tests for TSqlWriter. One four-column structure and three rows go through
 * the writer's setup, per-record and closing calls, and the script produced is compared byte for
 * byte with stored files. Other tests cover the .bak copy, date placeholders in file names and
 * UTF-16 conversion.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/UTextFile.h"
#include "writing/USqlWriter.h"
#include "writing/WritingTestSupport.h"

namespace verrandel::test {
namespace {

using ft = TFieldType;
namespace fs = std::filesystem;

// Builds the MySQL destination shared by the tests, with ID as update key and a date mask only on
// ORDERED; loadType is passed through, so cases differ only in it.
std::unique_ptr<TTableStruct> ScriptStruct(const std::string& loadType) {
    return MakeTableStruct("Mysql", "shop", "orders",
                           {{"ID", "int(11)", ft::ftInteger, ""},
                            {"ID_0", "varchar(40)", ft::ftString, ""},
                            {"PRICE", "decimal(12,2)", ft::ftBCD, ""},
                            {"ORDERED", "datetime", ft::ftDateTime, "dd/mm/yyyy hh24:mi"}},
                           loadType, "ID");
}

// Rows mix quotes, a colon-prefixed name, a backslash, non-ASCII text, the word null, a
// non-numeric price and a date outside the ORDERED mask, so the golden files fix how each is
// written.
const std::vector<std::vector<std::string>> kRows = {
    {"1", "O'Neil :p_ID_0 \\ 日本", "12.50", "31/01/2020 10:30"},
    {"2", "null", "N/A", "1900-01-01"},
    {"3", "'&amp", "-7", "05/03/2021 23:59"},
};

// Drives one export: setup once, then per row a record start, one value per column index and a
// write, then the closing step.
void WriteScript(TSqlWriter& writer) {
    writer.BeforeWork();
    for (const auto& row : kRows) {
        writer.StartRecord();
        for (size_t c = 0; c < row.size(); ++c) writer.SetValue(c, row[c]);
        writer.Write();
    }
    writer.AfterWork();
}

TEST(SqlWriterTest, ScriptsMatchGoldenFiles) {
    struct TCase {
        std::string LoadType;
        std::string Encoding;
        std::string Golden;
    };
    // Three load types crossed with two encodings; the golden name is streamed into any failure
    // message.
    const TCase cases[] = {
        {"Append", "UTF-8 + BOM", "append_utf8bom.sql"}, {"Replace", "UTF-8 + BOM", "replace_utf8bom.sql"},
        {"Upsert", "UTF-8 + BOM", "upsert_utf8bom.sql"}, {"Append", "Unicode", "append_utf16le.sql"},
        {"Replace", "Unicode", "replace_utf16le.sql"},   {"Upsert", "Unicode", "upsert_utf16le.sql"},
    };
    const fs::path dir = ScratchDir("sqlwriter_golden");
    for (const TCase& c : cases) {
        auto ts = ScriptStruct(c.LoadType);
        TSqlWriter writer;
        writer.SetTableStruct(ts.get());
        writer.SetEncoding(c.Encoding);
        writer.SetFileName((dir / c.Golden).string());
        WriteScript(writer);
        EXPECT_EQ(ReadFileBytes(dir / c.Golden), ReadFileBytes(TestDataDir() / "writing" / c.Golden))
            << c.Golden;
    }
}

TEST(SqlWriterTest, ExistingScriptIsKeptAsBakReplacingAnOlderBak) {
    const fs::path dir = ScratchDir("sqlwriter_bak");
    const fs::path file = dir / "sub" / "out.sql";
    auto ts = ScriptStruct("Append");
    // After three runs the file holds run 2 and the .bak holds run 1 with no trace of run 0, so
    // the older .bak is replaced.
    for (int run = 0; run < 3; ++run) {
        TSqlWriter writer;
        writer.SetTableStruct(ts.get());
        writer.SetEncoding("UTF-8");
        writer.SetFileName(file.string());
        writer.BeforeWork();
        writer.StartRecord();
        writer.SetValue(0, std::to_string(run));
        writer.Write();
        writer.AfterWork();
    }
    const std::string current = ReadFileBytes(file), backup = ReadFileBytes(file.string() + ".bak");
    EXPECT_NE(current.find("values (2,"), std::string::npos);
    EXPECT_NE(backup.find("values (1,"), std::string::npos);
    EXPECT_EQ(backup.find("values (0,"), std::string::npos);
}

TEST(SqlWriterTest, FileNamePlaceholdersTakeTheDate) {
    std::tm now{};
    // std::tm counts years from 1900 and months from zero, so this is 2021-03-05 07:08:09, giving
    // 20210305 and 070809 below.
    now.tm_year = 121;
    now.tm_mon = 2;
    now.tm_mday = 5;
    now.tm_hour = 7;
    now.tm_min = 8;
    now.tm_sec = 9;
    TSqlWriter writer;
    writer.SetFileName("export_#yyyy##mm##dd#.sql", now);
    EXPECT_EQ(writer.FileNameInUse(), "export_20210305.sql");
    writer.SetFileName("x_#HH##Mi##ss#.sql", now);
    EXPECT_EQ(writer.GetWriterDesc(), "To File: x_070809.sql");
}

TEST(SqlWriterTest, Utf16Encodings) {
    EXPECT_EQ(Utf8ToUtf16("A\xC3\xBC", false), std::string("A\0\xFC\0", 4));
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80", true), std::string("\xD8\x3D\xDE\x00", 4));
    EXPECT_EQ(Utf8ToUtf16("\xFF", false), std::string("\xFD\xFF", 2));
}

}  // namespace
}  // namespace verrandel::test
