// Readers and structures without a database: value texts, descriptions, filter readers over an
// in-memory reader, large-object options and the sample-based detections.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ReadLoop.h"
#include "app/UMyIniFile.h"
#include "reading/UDBReader.h"
#include "reading/UFilterDataReader.h"
#include "reading/ULobConvertOptions.h"
#include "reading/UTableStruct.h"
#include "reading/UUniDBReader.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

// Rows in memory; moves like the database reader (index 1 after Open, forward only).
class TArrayReader : public TDataReader {
public:
    TArrayReader(size_t rows, int64_t reportedCount) : FReportedCount(reportedCount) {
        for (size_t r = 1; r <= rows; ++r) {
            FRows.push_back({"a" + std::to_string(r), "b" + std::to_string(r), "c" + std::to_string(r)});
        }
    }
    std::string ClassName() const override { return "TArrayReader"; }
    void Open() override {
        FRecordIndex = 1;
        ++Opens;
    }
    void Close() override {}
    void GotoIndex(int64_t index) override {
        while (FRecordIndex < index) Next();
    }
    bool HasNext() override { return FRecordIndex >= 1 && static_cast<size_t>(FRecordIndex) <= FRows.size(); }
    void Next() override { ++FRecordIndex; }
    std::string GetFieldName(int index) override { return std::string(1, static_cast<char>('A' + index)); }
    std::string GetValue(int index) override {
        return FRows.at(static_cast<size_t>(FRecordIndex - 1)).at(index);
    }
    int64_t GetRecordCount() override { return FReportedCount; }
    int GetFieldCount() override { return 3; }
    std::string GetDesc() override { return "From Table: T"; }
    std::string GetBadFileName() override { return "t_bad.csv"; }

    int Opens = 0;

private:
    std::vector<std::vector<std::string>> FRows;
    int64_t FReportedCount;
};

// The first column of every row the engine would read.
std::vector<std::string> FirstColumn(TDataReader& reader) {
    std::vector<std::string> values;
    for (const auto& row : ReadLikeTheEngine(reader)) values.push_back(row.at(0));
    return values;
}

std::vector<std::string> Expected(int first, int last) {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) rows.push_back("a" + std::to_string(r));
    return rows;
}

TEST(RowWindow, DeliversExactlyTheWindowWhetherTheTotalIsKnownOrNot) {
    struct TCase {
        size_t Rows;
        int64_t ReportedCount;
        int64_t Skip, Limit;
        int64_t WindowCount;
        int First, Last;
    };
    const TCase cases[] = {
        {100, 100, 10, 50, 50, 11, 60}, {100, 100, 95, 50, 5, 96, 100}, {100, 100, 0, 1000, 100, 1, 100},
        {100, -1, 10, 50, -1, 11, 60},  {100, -1, 95, 50, -1, 96, 100}, {100, -1, 0, 3, -1, 1, 3},
        {100, -1, 100, 5, -1, 1, 0},    {100, 100, 0, 0, 0, 1, 0},
    };
    for (const TCase& c : cases) {
        TArrayReader inner(c.Rows, c.ReportedCount);
        TPartRowDataReader window(&inner, c.Limit, c.Skip + 1);
        SCOPED_TRACE(testing::Message()
                     << "count " << c.ReportedCount << " skip " << c.Skip << " limit " << c.Limit);
        EXPECT_EQ(FirstColumn(window), Expected(c.First, c.Last));
        EXPECT_EQ(window.GetRecordCount(), c.WindowCount);
    }
}

TEST(RowWindow, IndexesAreThoseOfTheWindowAndTheDescriptionIsTheInnerOne) {
    TArrayReader inner(100, 100);
    TPartRowDataReader window(&inner, 50, 11);
    window.Open();
    window.GotoIndex(1);
    EXPECT_EQ(inner.GetRecordIndex(), 11);
    EXPECT_EQ(window.GetRecordIndex(), 1);
    EXPECT_EQ(window.GetValue(0), "a11");
    EXPECT_EQ(window.GetDesc(), "From Table: T");
    EXPECT_EQ(window.GetInfo(),
              "FilterDataReader class TPartRowDataReader\r\n DataReader class TArrayReader\r\n Desc: "
              "From Table: T");
    window.OpenFirst(10);
    EXPECT_EQ(inner.Opens, 2);
}

TEST(ColumnFilter, MapsReordersAndBlanksColumns) {
    TArrayReader inner(3, 3);
    TPartColumnDataReaderAdapter adapter;
    TPartColumnDataReader& columns = adapter.MakeReader(&inner, {"2", "0", "-1"});
    columns.Open();
    ASSERT_EQ(columns.GetFieldCount(), 3);
    EXPECT_EQ(columns.GetFieldName(0), "C");
    EXPECT_EQ(columns.GetFieldName(1), "A");
    EXPECT_EQ(columns.GetFieldName(2), "");
    EXPECT_EQ(columns.GetValue(0), "c1");
    EXPECT_EQ(columns.FilteredValue(1), "a1");
    EXPECT_EQ(columns.GetValue(2), "");
    EXPECT_EQ(columns.GetRecordCount(), 3);
    EXPECT_THROW(TPartColumnDataReader(&inner, std::vector<std::string>{"x"}), EVerrandelError);
    EXPECT_NE(&adapter.MakeReader(&inner, {"1"}), nullptr);
    EXPECT_EQ(adapter.Reader()->GetFieldCount(), 1);
}

TEST(ReaderTexts, NumbersAreWrittenWithoutExponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"1e+20", "100000000000000000000"},
        {"1.5e-07", "0.00000015"},
        {"-2.5e+3", "-2500"},
        {"1.2345678901234567e+19", "12345678901234567000"},
        {"-1.25e-2", "-0.0125"},
        {"0.1", "0.1"},
        {"-12345678901234.123456", "-12345678901234.123456"},
        {"18446744073709551615", "18446744073709551615"},
        {"1E5", "100000"},
        {"inf", "inf"},
        // Beyond MySQL's decimal digits the exponent stays: written out, a server cuts it to zero.
        {"1.0E-130", "1e-130"},
        {"-2.50E-300", "-2.5e-300"},
        {"9.99E+125", "9.99e+125"},
        {"1E-30", "0.000000000000000000000000000001"},
        {"1.5E-30", "1.5e-30"},
        {"1.7976931348623157e+308", "1.7976931348623157e+308"},
        {"1e+64", "10000000000000000000000000000000000000000000000000000000000000000"},
        {"1e+65", "1e+65"},
        {"0E-200", "0"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PlainNumberText(text), expected) << text;
    }
}

TEST(ReaderTexts, FractionsOfASecondArePaddedToTheColumnPrecision) {
    TDacFieldView v;
    v.IsNull = false;
    v.DateTime = TDacDateTime{2020, 3, 4, 5, 6, 7, 50000000};
    struct TCase {
        TFieldType Type;
        int Digits;
        const char* Expected;
    };
    const TCase cases[] = {
        {TFieldType::ftTimeStamp, 6, "2020-03-04 05:06:07.050000"},
        {TFieldType::ftTimeStamp, 9, "2020-03-04 05:06:07.050000"},
        {TFieldType::ftTimeStamp, 3, "2020-03-04 05:06:07.050"},
        {TFieldType::ftTimeStamp, 0, "2020-03-04 05:06:07.0"},
        {TFieldType::ftDateTime, 0, "2020-03-04 05:06:07"},
        {TFieldType::ftDateTime, 2, "2020-03-04 05:06:07.05"},
        {TFieldType::ftDate, 6, "2020-03-04"},
        {TFieldType::ftTime, 0, "05:06:07"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(StandardDateTimeText(c.Type, v, c.Digits), c.Expected) << FieldTypeName(c.Type) << c.Digits;
    }
    v.DateTime.TzHour = -5;
    v.DateTime.TzMinute = -30;
    EXPECT_EQ(StandardDateTimeText(TFieldType::ftTimeStampOffset, v, 6), "2020-03-04 05:06:07.050000 -05:30");
    v.DateTime.TzHour = 2;
    v.DateTime.TzMinute = 0;
    EXPECT_EQ(StandardDateTimeText(TFieldType::ftTimeStampOffset, v, 6), "2020-03-04 05:06:07.050000 +02:00");
    EXPECT_EQ(StandardDateTimeText(TFieldType::ftDateTime, TDacFieldView{}, 0), "");
}

class TDescReader : public TDBReader {
public:
    std::string ClassName() const override { return "TDescReader"; }
    void Open() override {}
    void Close() override {}
    void GotoIndex(int64_t) override {}
    bool HasNext() override { return false; }
    void Next() override {}
    std::string GetFieldName(int) override { return {}; }
    std::string GetValue(int) override { return {}; }
};

TEST(ReaderTexts, DescriptionsAndBadFileName) {
    TDescReader r;
    r.SourceKind = "Table";
    r.TableName = "EMP";
    EXPECT_EQ(r.GetDesc(), "From Table: EMP");
    r.SchemaName = "HR";
    EXPECT_EQ(r.GetDesc(), "From Table: HR.EMP");
    r.SourceKind = "Query";
    r.Sql = "select 1";
    EXPECT_EQ(r.GetDesc(), "From Query: select 1");
    r.Sql = "select '" + std::string(250, 'x') + "' from dual where 1 = 1 -- end of the text";
    const std::string desc = r.GetDesc();
    EXPECT_EQ(desc, "From Query: " + r.Sql.substr(0, 40) + "   ......   " + r.Sql.substr(r.Sql.size() - 20));
    EXPECT_EQ(desc.size(), std::string("From Query: ").size() + 40 + 12 + 20);
    EXPECT_EQ(r.GetPositionText(), " Row 0");

    r.TableName = "../Weird/Name";
    const std::filesystem::path documents = ScratchDir("documents");
    ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    const std::filesystem::path bad = r.GetBadFileName();
    ::unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(bad.parent_path().parent_path(), documents);
    EXPECT_EQ(bad.filename(), ".._weird_name_bad.csv");
    EXPECT_EQ(bad.parent_path().filename(), "Verrandel");
    EXPECT_TRUE(std::filesystem::is_directory(bad.parent_path()));
}

TEST(LobOptions, FilePathsFolderNumbersAndGuards) {
    TBlobUnloadOptions o;
    o.FolderRoot = "/out";
    EXPECT_EQ(o.GetBlobFileName(2500, "DOC"), "/out/00000002/00002500.DOC.blob");
    EXPECT_EQ(o.GetBlobFileBase(999), "/out/00000000/00000999");
    EXPECT_EQ(o.GetBlobFileBase(1000), "/out/00000001/00001000");
    EXPECT_EQ(o.GetBlobFileName(1, "../../etc/x"), "/out/00000000/00000001..._.._etc_x.blob");
    for (int count : {0, -5}) {
        o.FolderFileCount = count;
        EXPECT_EQ(o.GetBlobFileBase(2500), "/out/00000002/00002500") << count;
    }
    o.FolderFileCount = 10;
    EXPECT_EQ(o.GetBlobFileBase(25), "/out/00000002/00000025");

    const std::filesystem::path root = ScratchDir("lob") / "root";
    o.FolderRoot = root.string();
    o.EnsureBlobFolder(25);
    EXPECT_TRUE(std::filesystem::is_directory(root / "00000002"));
}

TEST(LobOptions, SaveLoadCompareAndAssign) {
    const std::string file = (ScratchDir("lobini") / "s.uld").string();
    TBlobUnloadOptions loaded;
    loaded.ExportBlob = true;
    loaded.FolderFileCount = 7;
    loaded.LoadFromFile(file, "Lob");
    EXPECT_FALSE(loaded.ExportBlob);
    EXPECT_FALSE(loaded.ExportClob);
    EXPECT_FALSE(loaded.ToSeparateFile);
    EXPECT_EQ(loaded.FolderRoot, "");
    EXPECT_EQ(loaded.FolderFileCount, 1000);

    TBlobUnloadOptions saved;
    saved.ExportBlob = true;
    saved.ToSeparateFile = true;
    saved.FolderRoot = "/data/Blobs";
    saved.FolderFileCount = 250;
    saved.SaveToFile(file, "Lob");
    TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadSection("Lob"), (std::vector<std::string>{"ExportBlob", "ExportClob", "ToSeparateFile",
                                                                "FolderRoot", "FolderFileCount"}));
    loaded.LoadFromFile(file, "Lob");
    EXPECT_TRUE(loaded.IsSame(saved));
    loaded.FolderRoot = "/data/blobs";
    EXPECT_FALSE(loaded.IsSame(saved));
    loaded.AssignFrom(saved);
    EXPECT_TRUE(loaded.IsSame(saved));
}

TEST(TableStruct, AutoDetectColumnsGetTheirOwnMysqlPatterns) {
    TTableStruct s;
    s.SetDBType("Mysql");
    s.FieldNames = {"ID", "D1", "D2", "D3"};
    s.DateFormats.SetValue("D1", "auto detect");
    s.DateFormats.SetValue("d2", "Auto Detect");
    s.DateFormats.SetValue("D3", "auto detect");
    ASSERT_TRUE(s.NeedReadSourceSample());
    // D3 has nothing but NULL (empty) samples: no format, rather than a default that may fit
    // none of its later values.
    s.ReadSourceSample({{"1", "2020-01-31", "31/01/2020", ""}, {"2", "", "28/02/2020", "N/A"}});
    EXPECT_EQ(s.DateFormats.Value("D1"), "%Y-%m-%d");
    EXPECT_EQ(s.DateFormats.Value("D2"), "%d/%m/%Y");
    EXPECT_EQ(s.DateFormats.Value("D3"), "");
    EXPECT_FALSE(s.NeedReadSourceSample());
}

TEST(TableStruct, SampleColumnsBeyondTheSampleFailWithTheirPosition) {
    TTableStruct s;
    s.FieldNames = {"A", "B", "C"};
    s.DateFormats.SetValue("C", "auto detect");
    try {
        s.ReadSourceSample({{"1", "2"}});
        FAIL() << "no error";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(
            e.what(),
            "TTableStruct.ReadSourceSample, FieldName: C FieldIndex: 2 >  Source Column Count: 2 - 1");
    }
    s.DateFormats.Clear();
    s.DateFormats.SetValue("X", "auto detect");
    EXPECT_THROW(s.ReadSourceSample({{"1", "2"}}), EVerrandelError);
    EXPECT_THROW(s.ReadSourceSampleForToFile({{"1", "2"}}), EVerrandelError);
    EXPECT_THROW(s.ReadSourceSampleForFieldTypes({{"1", "2"}}), EVerrandelError);
}

TEST(TableStruct, FileTargetSamplesGiveDatesAndNumbers) {
    TTableStruct s;
    s.SetDBType("Mysql");
    s.FieldNames = {"Month", "Day", "Amount", "Name", "Empty"};
    s.DateFormats.SetValue("Old", "x");
    s.ReadSourceSampleForToFile(
        {{"202001", "N/A", "1.5", "Anna", ""}, {"202002", "2020-01-31", "-2", "5", ""}});
    EXPECT_EQ(s.DateFormats.Text(), "Day=%Y-%m-%d\r\n");
    EXPECT_EQ(s.NumberFields, (std::vector<std::string>{"Month", "Amount"}));
    EXPECT_TRUE(s.IsNumberField("amount"));
}

TEST(TableStruct, FileSourceSamplesGiveFieldTypes) {
    TTableStruct s;
    s.FieldNames = {"Long", "Stamp", "When", "Count", "Ratio", "Name", "Empty"};
    s.FieldTypes.Set("Name", TFieldType::ftWideString);
    const std::string longText(300, 'x');
    s.ReadSourceSampleForFieldTypes({{"short", "2020-01-31 10:11:12.123", "2020-01-31", "12", "1.5", "7", ""},
                                     {longText, "", "2020-02-01", "N/A", "2", "Bob", ""}});
    const std::vector<std::string> expected = {"Name=ftWideString", "Long=ftMemo",     "Stamp=ftTimeStamp",
                                               "When=ftDateTime",   "Count=ftInteger", "Ratio=ftFloat",
                                               "Empty=ftString"};
    EXPECT_EQ(s.GetFieldTypeNames(), expected);
    EXPECT_TRUE(s.IsDateField("WHEN"));
    EXPECT_FALSE(s.IsDateField("Count"));
}

TEST(TableStruct, ClearKeepsTheParserAndResetsTheLoadType) {
    TTableStruct s;
    s.SetDBType("Mysql");
    TDateFormatParser* parser = &s.DateFormatParser();
    s.LoadType = "Upsert";
    s.UpdateKey = "ID";
    s.SchemaName = "S";
    s.FieldNames = {"ID"};
    s.FieldTypes.Set("ID", TFieldType::ftInteger);
    s.Clear();
    EXPECT_EQ(s.LoadType, "Replace");
    EXPECT_TRUE(s.UpdateKey.empty() && s.SchemaName.empty() && s.FieldNames.empty() &&
                s.FieldTypes.IsEmpty());
    s.SetDBType("Mysql");
    EXPECT_EQ(&s.DateFormatParser(), parser);
    s.SetDBType("Oracle");
    EXPECT_EQ(s.DateFormatParser().ClassName(), "TOracleDateFormatParser");
    EXPECT_THROW(s.SetDBType("Postgres"), EVerrandelError);
}

}  // namespace
}  // namespace verrandel::test
