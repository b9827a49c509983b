// The database reader, the structure filled from a database and the convert object factory
// against the MariaDB test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReadLoop.h"
#include "app/UAppSettings.h"
#include "app/UGlobals.h"
#include "app/ULog.h"
#include "app/UMemoryLogAppender.h"
#include "dac/MysqlTestSchema.h"
#include "metadata/UDBDictionary.h"
#include "platform/UStrUtils.h"
#include "reading/UDBConvertObjectFactory.h"
#include "reading/UFilterDataReader.h"
#include "reading/ULobConvertOptions.h"
#include "reading/UTableStruct.h"
#include "reading/UUniDBReader.h"

namespace verrandel::test {
namespace {

// Log lines of one logger while the object lives.
class TLogCapture {
public:
    // Attaches the appender on construction and detaches it in the destructor body, which runs
    // before FAppender is destroyed, so lines are captured only while this object exists.
    explicit TLogCapture(TLogger& logger) : FLogger(logger) { FLogger.AddAppender(&FAppender); }
    ~TLogCapture() { FLogger.RemoveAppender(&FAppender); }
    // Substring match over every captured line; returns true at the first hit and false when
    // nothing matched, including when no line was logged.
    bool Has(const std::string& text) const {
        for (const std::string& line : FAppender.Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    TLogger& FLogger;
    // Constructed with llDebug; the script test looks for "[debug]" lines through this capture.
    TMemoryLogAppender FAppender{llDebug};
};

// Each test gets the schema and connection of MysqlSchemaTest, with GUseStandardDateTimeText
// forced to true for its duration.
class ReaderTest : public MysqlSchemaTest {
protected:
    void SetUp() override {
        MysqlSchemaTest::SetUp();
        // Saved before it is overwritten, because EveryMysqlTypeRendersAsText sets the global to
        // false and it must not leak into later tests.
        FSavedStandardText = GUseStandardDateTimeText;
        GUseStandardDateTimeText = true;
    }
    void TearDown() override {
        // Restored before the base teardown, in reverse order of SetUp.
        GUseStandardDateTimeText = FSavedStandardText;
        MysqlSchemaTest::TearDown();
    }

    // The factory bound to the fixture connection creates the reader; the local factory goes away
    // at return while the reader is handed back. Every reader here targets table "t" in the test
    // schema.
    std::unique_ptr<TDBReader> NewReader(const std::string& kind, const std::string& sql) {
        TDBConvertObjectFactory factory;
        factory.SetConnection(&Connection);
        std::unique_ptr<TDBReader> reader = factory.CreateDataReader();
        reader->SourceKind = kind;
        reader->Sql = sql;
        reader->SchemaName = Schema;
        reader->TableName = "t";
        return reader;
    }

    // Table t: id 1..rows, a = "r" + id, b = id * 2.
    void MakeNumberedTable(int rows) {
        // With rows = 3 the table holds (1, r1, 2), (2, r2, 4), (3, r3, 6).
        Connection.ExecSQL("CREATE TABLE t (id int PRIMARY KEY, a varchar(20), b int)");
        // seq_1_to_N is a MariaDB Sequence engine table yielding seq 1..N, so one INSERT fills
        // every row.
        Connection.ExecSQL("INSERT INTO t SELECT seq, CONCAT('r', seq), seq * 2 FROM seq_1_to_" +
                           std::to_string(rows));
    }

private:
    bool FSavedStandardText = false;
};

// Expected rows for ids first..last: columns index into {id, a, b}, and a negative index expects
// an empty value. Example: id 7 with columns {2, 0} gives {"14", "7"}.
std::vector<std::vector<std::string>> NumberedRows(int first, int last, const std::vector<int>& columns) {
    std::vector<std::vector<std::string>> rows;
    for (int id = first; id <= last; ++id) {
        const std::string all[] = {std::to_string(id), "r" + std::to_string(id), std::to_string(id * 2)};
        std::vector<std::string> row;
        for (int c : columns) row.push_back(c < 0 ? std::string() : all[c]);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ReaderTest, WindowsAndColumnMapsDeliverExactlyTheExpectedRows) {
    MakeNumberedTable(10000);
    struct TCase {
        const char* Sql;  // the second one cannot be counted: its derived table repeats a name
        int64_t Skip, Limit;
        std::vector<std::string> Map;
    };
    // The counted query is wrapped by the reader's count query without trouble, so its count is
    // 10000.
    const std::string counted = "select id, a, b from t order by id";
    // The extra id repeats a column name, so wrapping this select in a derived table for counting
    // fails and the count stays -1.
    const std::string uncounted = "select id, a, b, id from t order by id";
    // Map entries are column numbers as strings; "-1" is one the expectation renders as an empty
    // value, and an empty map means no column reader.
    const TCase cases[] = {
        {counted.c_str(), 0, 10000, {}},        {counted.c_str(), 9990, 50, {}},
        {counted.c_str(), 1234, 1, {"2", "0"}}, {counted.c_str(), 5000, 2500, {"1", "-1"}},
        {uncounted.c_str(), 9990, 50, {}},      {uncounted.c_str(), 100, 7, {"2", "0"}},
        {uncounted.c_str(), 0, 10000, {"0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Sql << " skip " << c.Skip << " limit " << c.Limit);
        std::unique_ptr<TDBReader> reader = NewReader("Query", c.Sql);
        std::unique_ptr<TPartColumnDataReader> columns;
        TDataReader* inner = reader.get();
        // Without a column reader the expected layout mirrors the select list, where the uncounted
        // query repeats id as a fourth column.
        std::vector<int> map = c.Sql == counted ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1, 2, 0};
        if (!c.Map.empty()) {
            columns = std::make_unique<TPartColumnDataReader>(reader.get(), c.Map);
            inner = columns.get();
            // The expectation follows the map the column reader itself reports, so its parsing of
            // the strings is what gets tested.
            map = columns->ColumnMap();
        }
        // The third argument is the 1-based first row. Example: skip 9990, limit 50 starts at row
        // 9991 and, with only 10000 rows, yields 10 rows.
        TPartRowDataReader window(inner, c.Limit, c.Skip + 1);
        const auto rows = ReadLikeTheEngine(window);
        // Checked after the read, so the count must survive the full pass through the wrappers.
        EXPECT_EQ(reader->GetRecordCount(), c.Sql == counted ? 10000 : -1);
        // Clips the window at the table end: 9990 + 50 = 10040 becomes 10000, so 10 rows are
        // expected.
        const int last = static_cast<int>(std::min<int64_t>(c.Skip + c.Limit, 10000));
        ASSERT_EQ(rows.size(), static_cast<size_t>(last - c.Skip));
        EXPECT_EQ(rows, NumberedRows(static_cast<int>(c.Skip) + 1, last, map));
        window.Close();
    }
}

// The count query fails on the repeated id, yet the read delivers all 120 rows, and the failure is
// logged to the global logger with the exact SQL and a trailing CRLF.
TEST_F(ReaderTest, FailedCountGivesMinusOneAndTheReadStillDeliversEveryRow) {
    MakeNumberedTable(120);
    TLogCapture global(TLog::Global());
    std::unique_ptr<TDBReader> reader = NewReader("Query", "select id, a, b, id from t order by id");
    const auto rows = ReadLikeTheEngine(*reader);
    EXPECT_EQ(reader->GetRecordCount(), -1);
    EXPECT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows.back().at(0), "120");
    EXPECT_TRUE(
        global.Has("count query error: select count(1) from (select id, a, b, id from t order by id) a\r\n"));
}

// The reader streams its rows (no cursor block fetches) once they are counted; a statement on the
// same connection in the middle of the read (a catalog lookup, say) leaves every row intact,
// values longer than the provider's first column buffer included.
TEST_F(ReaderTest, RowsStreamAfterTheCountAndSurviveAStatementInBetween) {
    constexpr int kRows = 3000;
    // A mediumtext column holds values much longer than a small column buffer.
    Connection.ExecSQL("CREATE TABLE t (id int PRIMARY KEY, a varchar(20), doc mediumtext)");
    // Row id carries 20000 + id copies of letter CHAR(65 + id % 26); id 1 gives 20001 times "B".
    Connection.ExecSQL(
        "INSERT INTO t SELECT seq, CONCAT('r', seq), REPEAT(CHAR(65 + seq % 26), 20000 + seq) "
        "FROM seq_1_to_" +
        std::to_string(kRows));
    // Com_stmt_fetch counts cursor fetch commands in this session, so a rise shows block fetching.
    const auto fetches = [&] {
        return std::stoll(QueryText(Connection,
                                    "select variable_value from information_schema.session_status where "
                                    "variable_name = 'Com_stmt_fetch'"));
    };
    // The second repeats a column name, so only the reader's own count query can fail on it.
    const std::pair<const char*, int64_t> cases[] = {{"select id, a, doc from t order by id", kRows},
                                                     {"select id, a, doc, id from t order by id", -1}};
    for (const auto& [sql, count] : cases) {
        SCOPED_TRACE(sql);
        // Taken per case, so only this read's fetches are compared.
        const int64_t fetchesBefore = fetches();
        std::unique_ptr<TDBReader> reader = NewReader("Query", sql);
        reader->Open();
        // The count is available right after Open, before any row is read.
        EXPECT_EQ(reader->GetRecordCount(), count);
        int id = 0;
        bool intact = true;
        // intact stops comparing after the first mismatch by short-circuit, while id still counts
        // every row.
        while (reader->HasNext()) {
            ++id;
            intact = intact && reader->GetValue(0) == std::to_string(id) &&
                     reader->GetValue(2) == std::string(20000 + id, static_cast<char>(65 + id % 26));
            // Midway, another statement runs on the same connection; the current row is then read
            // again to prove its values, long doc included, were not overwritten.
            if (id == kRows / 2) {
                EXPECT_EQ(QueryText(Connection, "select count(*) from t where id <= 10"), "10");
                intact = intact && reader->GetValue(1) == "r" + std::to_string(id) &&
                         reader->GetValue(2) == std::string(20000 + id, static_cast<char>(65 + id % 26));
            }
            reader->Next();
        }
        EXPECT_EQ(id, kRows);
        EXPECT_TRUE(intact);
        // Closed before the counter is read again, so the comparison covers the whole read.
        reader->Close();
        // Cursor blocks of the default fetch size would be kRows / 50; the lookups take a few.
        EXPECT_LT(fetches() - fetchesBefore, 10);
    }
}

// One column type, the SQL literal inserted into it and the text the reader must produce.
struct TTypeCase {
    const char* Type;
    const char* Literal;
    const char* Expected;
};

TEST_F(ReaderTest, EveryMysqlTypeRendersAsText) {
    // Notable expectations: doubles print without exponent, char pads to its declared width in
    // characters (a two-byte character plus two spaces for char(3)), binary types print as hex,
    // and bit prints its number.
    const TTypeCase cases[] = {
        {"int", "-2147483648", "-2147483648"},
        {"bigint", "-9223372036854775808", "-9223372036854775808"},
        {"bigint unsigned", "18446744073709551615", "18446744073709551615"},
        {"smallint", "-32768", "-32768"},
        {"mediumint unsigned", "16777215", "16777215"},
        {"tinyint", "-128", "-128"},
        {"tinyint(1)", "1", "1"},
        {"double", "1e20", "100000000000000000000"},
        {"double", "1.5e-7", "0.00000015"},
        {"double", "-0.1", "-0.1"},
        {"float", "1.5", "1.5"},
        {"decimal(20,6)", "-12345678901234.123456", "-12345678901234.123456"},
        {"decimal(30,0)", "123456789012345678901234567890", "123456789012345678901234567890"},
        {"year", "2024", "2024"},
        {"bit(8)", "b'101'", "5"},
        {"date", "'2020-03-04'", "2020-03-04"},
        {"time", "'05:06:07'", "05:06:07"},
        {"time(3)", "'05:06:07.05'", "05:06:07.050"},
        {"datetime", "'2020-03-04 05:06:07'", "2020-03-04 05:06:07"},
        {"datetime(6)", "'2020-03-04 05:06:07.05'", "2020-03-04 05:06:07.050000"},
        {"timestamp(3) NULL", "'2021-12-31 23:59:59.5'", "2021-12-31 23:59:59.500"},
        {"char(5)", "'ab'", "ab   "},
        {"char(3)", "'\xC3\xA4'", "\xC3\xA4  "},
        {"varchar(10)", "'ab  '", "ab  "},
        {"text", "'line\\r\\nnext'", "line\r\nnext"},
        {"binary(2)", "0x0AFF", "0AFF"},
        {"varbinary(4)", "0x000AFF", "000AFF"},
        {"blob", "'raw'", "raw"},
        {"enum('x','y')", "'y'", "y"},
        {"set('p','q')", "'p,q'", "p,q"},
        {"json", "'{\"k\": 1}'", "{\"k\": 1}"},
    };
    // One table gets a column c0..cN per case; row 1 holds every literal and row 2 holds NULL in
    // every column.
    std::string create = "CREATE TABLE t (id int PRIMARY KEY";
    std::string values = "1";
    std::string nulls = "2";
    for (size_t i = 0; i < std::size(cases); ++i) {
        create += ", c" + std::to_string(i) + " " + cases[i].Type;
        values += std::string(", ") + cases[i].Literal;
        nulls += ", NULL";
    }
    Connection.ExecSQL(create + ")");
    Connection.ExecSQL("INSERT INTO t VALUES (" + values + "), (" + nulls + ")");
    // Both settings of the global must produce the same texts; the fixture restores the flag
    // afterwards.
    for (bool standard : {true, false}) {
        GUseStandardDateTimeText = standard;
        std::unique_ptr<TDBReader> reader = NewReader("Table", "select * from t order by id");
        // Column 0 of each row is id, so case i is found at column i + 1.
        const auto rows = ReadLikeTheEngine(*reader);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[0].size(), std::size(cases) + 1);
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(rows[0][i + 1], cases[i].Expected) << cases[i].Type << " standard " << standard;
            // NULL reads as an empty string in the engine-style read.
            EXPECT_EQ(rows[1][i + 1], "") << cases[i].Type << " NULL";
        }
        // The raw values of a sample (the detections read them) are the same texts.
        std::unique_ptr<TDBReader> sample = NewReader("Table", "select * from t order by id");
        // A sample open of a Table reader, which appends a limit to its SQL as
        // SampleReadsLimitTablesButNotQueries shows.
        sample->OpenFirst(10);
        ASSERT_TRUE(sample->HasNext());
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(sample->GetValue(static_cast<int>(i) + 1), cases[i].Expected)
                << cases[i].Type << " sample, standard " << standard;
        }
        sample->Next();
        ASSERT_TRUE(sample->HasNext());
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(sample->GetValue(static_cast<int>(i) + 1), "") << cases[i].Type << " sample NULL";
            // IsNull separates the NULL of row 2 from an empty value, since both read as "".
            EXPECT_TRUE(sample->IsNull(static_cast<int>(i) + 1)) << cases[i].Type << " sample NULL";
        }
        sample->Close();
    }
}

TEST_F(ReaderTest, FiveMegabyteTextAndBlobRoundTrip) {
    std::string text;
    while (text.size() < 5u * 1024 * 1024) text += "Zeile \xC3\xA4\xF0\x9F\x98\x80 'q' \\ ;\n";
    std::string bytes;
    // The odd multiplier makes each run of 256 bytes cover every byte value, zero included.
    for (size_t i = 0; bytes.size() < 5u * 1024 * 1024; ++i) bytes += static_cast<char>((i * 7919) % 256);
    Connection.ExecSQL("CREATE TABLE t (id int PRIMARY KEY, doc longtext, img longblob)");
    // Values go in as parameters, not spliced into the SQL, so quotes and backslashes need no
    // escaping.
    TUniQuery insert(&Connection);
    insert.SetSql("INSERT INTO t VALUES (1, :doc, :img)");
    insert.ParamByName("doc").SetText(text, TFieldType::ftMemo);
    insert.ParamByName("img").SetBytes(bytes);
    insert.Execute();

    std::unique_ptr<TDBReader> reader = NewReader("Table", "select * from t");
    reader->Open();
    EXPECT_EQ(reader->GetValue(1), text);
    EXPECT_EQ(reader->GetValue(2), bytes);

    // Unloaded into a file of its own: the value is the file's path.
    TBlobUnloadOptions unload;
    unload.ToSeparateFile = true;
    unload.FolderRoot = (ScratchDir("blobs") / "root").string();
    unload.FolderFileCount = 0;
    reader->LobOptions = &unload;
    // Returns the path of the written file instead of the bytes.
    const std::string path = reader->FilteredValue(2);
    // The path joins the root, an eight-digit folder, an eight-digit file number and the column
    // name "img" with ".blob".
    EXPECT_EQ(path, unload.FolderRoot + "/00000000/00000001.img.blob");
    // The file is read back in binary mode and must equal the inserted bytes exactly.
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), bytes);
    reader->Close();
}

// A Table sample rewrites its SQL with "limit 10" and counts 10; Close resets the record and field
// counts to 0. A Query sample keeps its SQL, counts all 25 rows and still reads them all.
TEST_F(ReaderTest, SampleReadsLimitTablesButNotQueries) {
    MakeNumberedTable(25);
    std::unique_ptr<TDBReader> table = NewReader("Table", "select * from t");
    table->OpenFirst(10);
    EXPECT_EQ(table->Sql, "select * from t limit 10");
    EXPECT_EQ(table->GetRecordCount(), 10);
    EXPECT_EQ(table->GetFieldCount(), 3);
    EXPECT_EQ(table->GetFieldName(1), "a");
    int rows = 0;
    for (; table->HasNext(); table->Next()) ++rows;
    EXPECT_EQ(rows, 10);
    table->Close();
    EXPECT_EQ(table->GetRecordCount(), 0);
    EXPECT_EQ(table->GetFieldCount(), 0);

    std::unique_ptr<TDBReader> query = NewReader("Query", "select * from t");
    query->OpenFirst(10);
    EXPECT_EQ(query->Sql, "select * from t");
    EXPECT_EQ(query->GetRecordCount(), 25);
    EXPECT_EQ(ReadLikeTheEngine(*query).size(), 25u);
}

TEST_F(ReaderTest, ScriptsRunBeforeTheSelectAndFailuresAreLogged) {
    // Three rows, so the last select value is 100 + 3 = 103.
    MakeNumberedTable(3);
    std::unique_ptr<TDBReader> reader =
        NewReader("Query", "set @base = 100; select @base + id as v from t order by id");
    const auto rows = ReadLikeTheEngine(*reader);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][0], "103");
    EXPECT_EQ(reader->GetRecordCount(), 3);  // the provider counts the statement that returns rows

    TLogCapture global(TLog::Global());
    TLogCapture cmdline(TLog::GetLogger("cmdline"));
    std::unique_ptr<TDBReader> failing = NewReader("Query", "select * from missing_table");
    // The error surfaces as an exception from Open while being logged to both the global and the
    // "cmdline" loggers.
    EXPECT_THROW(failing->Open(), EDatabaseError);
    EXPECT_TRUE(global.Has("[debug]\tTUniDBReader.Open"));
    EXPECT_TRUE(global.Has("[debug]\tScript Error: select * from missing_table\r\n"));
    EXPECT_TRUE(cmdline.Has("[error]\tRun sql error: select * from missing_table\r\n"));
    // The server's own message text is passed through to the cmdline log.
    EXPECT_TRUE(cmdline.Has("doesn't exist"));
}

// GotoIndex only moves forward: asking for row 2 while on row 5 leaves the reader on row 5. At the
// end or after Close it throws with the messages shown, and Open afterwards starts again at row 1.
TEST_F(ReaderTest, GotoIndexMovesForwardAndChecksTheQuery) {
    MakeNumberedTable(8);
    std::unique_ptr<TDBReader> reader = NewReader("Table", "select * from t order by id");
    reader->Open();
    reader->GotoIndex(1);
    EXPECT_EQ(reader->GetValue(0), "1");
    reader->GotoIndex(5);
    EXPECT_EQ(reader->GetRecordIndex(), 5);
    EXPECT_EQ(reader->GetValue(0), "5");
    // The position text begins with a space.
    EXPECT_EQ(reader->GetPositionText(), " Row 5");
    reader->GotoIndex(2);
    EXPECT_EQ(reader->GetValue(0), "5");
    while (reader->HasNext()) reader->Next();
    try {
        reader->GotoIndex(1);
        FAIL() << "no error at the end";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "Query is end");
    }
    reader->Close();
    try {
        reader->GotoIndex(1);
        FAIL() << "no error when closed";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "Query is not active");
    }
    // A reader opens again on a fresh query.
    reader->Open();
    EXPECT_EQ(reader->GetValue(1), "r1");
}

// FillStruct takes the declared types from the catalog and the names and field types from an empty
// result of "where 1=0", logging each step to the global logger.
TEST_F(ReaderTest, StructureComesFromTheCatalogAndAnEmptyResult) {
    Connection.ExecSQL("CREATE TABLE t (id int PRIMARY KEY, name varchar(30), born datetime(3), note text)");
    std::unique_ptr<TDBDictionary> dictionary =
        CreateByDBType<TDBDictionary>("MySQL", "DBDictionary", "TDBDictionary");
    dictionary->SetConnection(&Connection);
    TDBTableStruct s;
    s.SetDictionary(dictionary.get());
    EXPECT_EQ(s.GetDBType(), "Mysql");
    EXPECT_EQ(s.DateFormatParser().ClassName(), "TMysqlDateFormatParser");
    s.SchemaName = Schema;
    s.TableName = "t";
    TLogCapture global(TLog::Global());
    s.FillStruct();
    EXPECT_EQ(s.AllFieldNames, (std::vector<std::string>{"id", "name", "born", "note"}));
    EXPECT_EQ(s.FieldNames, s.AllFieldNames);
    EXPECT_EQ(s.FieldDBTypes.Count(), 4u);
    // The uppercase key finding the lowercase column shows the test expects the lookup to ignore
    // case.
    EXPECT_NE(LowerCase(s.FieldDBTypes.Value("NAME")).find("varchar"), std::string::npos);
    EXPECT_EQ(s.GetFieldType("id"), TFieldType::ftInteger);
    EXPECT_TRUE(s.IsDateField("born"));
    EXPECT_TRUE(IsMemoFieldType(s.GetFieldType("note")));
    EXPECT_TRUE(global.Has("[info]\tTDBTableStruct.FillStruct, DBType: Mysql"));
    EXPECT_TRUE(global.Has("[info]\tTDBTableStruct.FillStruct, GetFieldDBTypes: " + Schema + ".t"));
    EXPECT_TRUE(global.Has("[info]\tTDBTableStruct.FillStruct, FetchFieldNamesAndTypes: select * from `" +
                           Schema + "`.`t` where 1=0"));

    // A custom select replaces FieldNames with its result columns, computed alias included.
    s.FetchFieldNamesAndTypes("select name, id * 2 as twice from t");
    EXPECT_EQ(s.FieldNames, (std::vector<std::string>{"name", "twice"}));
    EXPECT_EQ(s.FieldTypes.Count(), 2u);
}

// Writers are made by registered name; this one stands in for a database type of its own.
class TFakeWriter : public TRegisteredObject {
public:
    // The name the factory's cast error reports; SetConnection records the connection so the test
    // can check what the factory bound.
    std::string ClassName() const override { return "TFakedbWriter"; }
    void SetConnection(TUniConnection* connection) { Bound = connection; }
    TUniConnection* Bound = nullptr;
};

// An unrelated type registered under the writer's name to provoke the cast error.
class TNotAWriter : public TRegisteredObject {
public:
    std::string ClassName() const override { return "TOtherWriter"; }
};

// Without a connection the type name is empty and CreateDataReader throws.
TEST_F(ReaderTest, FactoryMakesReadersWritersAndParsersForItsConnection) {
    TDBConvertObjectFactory factory;
    EXPECT_EQ(factory.GetDBTypeName(), "");
    EXPECT_THROW(factory.CreateDataReader(), EVerrandelError);
    factory.SetConnection(&Connection);
    EXPECT_EQ(factory.GetDBTypeName(), "Mysql");
    std::unique_ptr<TDBReader> reader = factory.CreateDataReader();
    auto* uni = dynamic_cast<TUniDBReader*>(reader.get());
    ASSERT_NE(uni, nullptr);
    // The reader's fetch size equals the clamped buffer setting.
    EXPECT_EQ(uni->GetFetchRows(), ClampReadBuffer(ReadBufferRows()));
    EXPECT_EQ(uni->Connection(), &Connection);

    TUniConnection fake;
    // The factory's type name follows the connection's provider name.
    fake.ProviderName = "Fakedb";
    factory.SetConnection(&fake);
    // The writer is found through the registered name "UFakedbWriter.TFakedbWriter".
    RegisterClass("UFakedbWriter.TFakedbWriter", [] { return std::make_unique<TFakeWriter>(); });
    std::unique_ptr<TFakeWriter> writer = factory.CreateDataWriter<TFakeWriter>("TFakedbWriter");
    EXPECT_EQ(writer->Bound, &fake);
    // Re-registering under the same name replaces the creator; the request for "TUniDBWriter" then
    // gets the object registered for Fakedb, and its wrong type yields an error naming the
    // requested and the real class.
    RegisterClass("UFakedbWriter.TFakedbWriter", [] { return std::make_unique<TNotAWriter>(); });
    try {
        factory.CreateDataWriter<TFakeWriter>("TUniDBWriter");
        FAIL() << "no cast error";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "Cast Error: TObject to TUniDBWriter, Real type: TOtherWriter");
    }
    EXPECT_EQ(TDBConvertObjectFactory::CreateDateFormatParser("Mysql")->ClassName(),
              "TMysqlDateFormatParser");
    // An empty type name falls back to the base TDateFormatParser.
    EXPECT_EQ(TDBConvertObjectFactory::CreateDateFormatParser("")->ClassName(), "TDateFormatParser");
}

}  // namespace
}  // namespace verrandel::test
