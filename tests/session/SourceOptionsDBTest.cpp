// Source options against the MariaDB test server: column names and sample rows, preparation with
// its column selection rules, the column filter, query sources, and the set sides re-aiming
// their inner table.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/UGlobals.h"
#include "connect/UDBObjectFactory.h"
#include "dac/MysqlTestSchema.h"
#include "reading/UDBConvertObjectFactory.h"
#include "reading/UDBReader.h"
#include "reading/UTableStruct.h"
#include "session/UQuerySourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableSourceOptions.h"

namespace verrandel::test {
namespace {

// Two small tables in the test schema, with the source stores bound to it while a test runs.
class SourceOptionsDB : public MysqlSchemaTest {
protected:
    // Builds t1 with 12 rows, so a 10-row sample never reaches the end of it, and t2 with two
    // rows, so the sample of t2 is shorter than 10. The source globals are then pointed at a
    // factory bound to this schema.
    void SetUp() override {
        MysqlSchemaTest::SetUp();
        Connection.ExecSQL("CREATE TABLE t1 (a INT, b VARCHAR(10), c INT, d DATE, e INT)");
        std::string values;
        for (int i = 1; i <= 12; ++i) {
            // Row i holds a=i, b='b'+i, c=i*10, a date whose day is i padded to two digits, and
            // e=i*100. The first tuple gets no leading comma, so i=3 appends ",(3,'b3',30,…,300)".
            values += fmt::format("{}({},'b{}',{},'2024-01-{:02}',{})", i == 1 ? "" : ",", i, i, i * 10, i,
                                  i * 100);
        }
        Connection.ExecSQL("INSERT INTO t1 VALUES " + values);
        Connection.ExecSQL("CREATE TABLE t2 (x INT, y VARCHAR(5))");
        Connection.ExecSQL("INSERT INTO t2 VALUES (7,'seven'),(8,'eight')");

        // The factory is connected to the test schema before it becomes global, so any options
        // object created after SetUp finds a working source.
        FDB = std::make_unique<TDBObjectFactory>("Mysql");
        ConfigureMysql(*FDB->GetConnection(), Schema);
        FDB->GetConnection()->Connect();
        FConvert.SetConnection(FDB->GetConnection());
        // The previous globals are kept so that TearDown can put them back.
        FSavedDB = GSourceDBObjectFactory;
        FSavedConvert = GSourceConvertObjectFactory;
        GSourceDBObjectFactory = FDB.get();
        GSourceConvertObjectFactory = &FConvert;
    }
    void TearDown() override {
        // The globals are restored before FDB is reset, so at no point does a global point at a
        // destroyed factory.
        GSourceDBObjectFactory = FSavedDB;
        GSourceConvertObjectFactory = FSavedConvert;
        FDB.reset();
        MysqlSchemaTest::TearDown();
    }

    // Only the table name is set. The schema is left to the options' default, which the first test
    // shows is the connection's schema.
    std::unique_ptr<TTableSourceOptions> TableSource(const std::string& table) {
        auto options = std::make_unique<TTableSourceOptions>();
        options->SetItemName(table);
        return options;
    }

    // Builds a choice holding only the listed tables, with the schema name left at its default.
    std::unique_ptr<TSchemaChoiceOptions> Choice(std::vector<std::string> items) {
        auto choice = std::make_unique<TSchemaChoiceOptions>();
        choice->ItemsOptions().SelectedItems = std::move(items);
        return choice;
    }

    std::string SessionFile(const std::string& text) {
        const auto path = ScratchDir(UniqueName("source_db")) / "session.ula";
        // Writes the text in binary mode, so the CR LF line ends reach the file unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::unique_ptr<TDBObjectFactory> FDB;
    TDBConvertObjectFactory FConvert;
    TDBObjectFactory* FSavedDB = nullptr;
    TDBConvertObjectFactory* FSavedConvert = nullptr;
};

// Field names and the first row of an opened reader.
struct TFirstRow {
    std::vector<std::string> Names;
    std::vector<std::string> Values;
    int64_t Count = 0;
};

// The record count is taken right after Open. HasNext is asked before each field's value, so a
// reader without rows still yields all field names but no values.
TFirstRow ReadFirstRow(TDataReader& reader) {
    TFirstRow row;
    reader.Open();
    row.Count = reader.GetRecordCount();
    for (int i = 0; i < reader.GetFieldCount(); ++i) {
        row.Names.push_back(reader.GetFieldName(i));
        if (reader.HasNext()) {
            row.Values.push_back(reader.GetValue(i));
        }
    }
    reader.Close();
    return row;
}

// Refresh fills AllColumnNames and at most 10 sample rows, each holding every column. Index 9 is
// the tenth row, so b is "b10". The two-row t2 gives both of its rows.
TEST_F(SourceOptionsDB, NewTableSourceStandsInTheDefaultSchemaAndRefreshTakesTenSampleRows) {
    auto options = TableSource("t1");
    EXPECT_EQ(options->GetSchemaName(), Schema);
    EXPECT_EQ(options->SchemaOptions().Tables, (std::vector<std::string>{"t1", "t2"}));
    options->Refresh();
    EXPECT_EQ(options->AllColumnNames, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    ASSERT_EQ(options->SampleRows.size(), 10u);
    EXPECT_EQ(options->SampleRows[0][0], "1");
    EXPECT_EQ(options->SampleRows[9][1], "b10");
    EXPECT_EQ(options->SampleRows[9].size(), 5u);

    auto small = TableSource("t2");
    small->Refresh();
    EXPECT_EQ(small->SampleRows, (TSampleRows{{"7", "seven"}, {"8", "eight"}}));
}

TEST_F(SourceOptionsDB, PreparationSelectsColumnsAndTheReaderFiltersThem) {
    struct TCase {
        const char* Name;
        std::vector<int> Columns;
        std::vector<std::string> Selected;
        bool WholeRowSource;  // DataReader is the row source itself
        std::vector<std::string> ReadNames;
        std::vector<std::string> ReadValues;
        std::vector<int> ColumnsAfter;
    };
    const std::vector<std::string> all = {"a", "b", "c", "d", "e"};
    // Without names the positions are used as given ({4,0} reads e then a), unless one is out of
    // range; then the reader falls back to the whole row source. With names the positions are
    // recomputed from the names: {2,3} with b,c becomes {1,2}.
    const TCase cases[] = {
        {"three columns", {1, 2, 4}, {"b", "c", "e"}, false, {"b", "c", "e"}, {"b1", "10", "100"}, {1, 2, 4}},
        {"reordered", {2, 1}, {"c", "b"}, false, {"c", "b"}, {"10", "b1"}, {2, 1}},
        {"nothing chosen", {}, {}, true, all, {}, {0, 1, 2, 3, 4}},
        // Positions gone stale (a column dropped since): the names decide.
        {"stale positions", {1, 7}, {"b", "e"}, false, {"b", "e"}, {"b1", "100"}, {1, 4}},
        {"shifted positions", {2, 3}, {"b", "c"}, false, {"b", "c"}, {"b1", "10"}, {1, 2}},
        {"every position, no names", {0, 1, 2, 3, 4}, {}, true, all, {}, {0, 1, 2, 3, 4}},
        {"positions only", {4, 0}, {}, false, {"e", "a"}, {"100", "1"}, {4, 0}},
        {"position out of range without names", {1, 7}, {}, true, all, {}, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto options = TableSource("t1");
        options->ColumnIndexes = c.Columns;
        options->SelectedColumnNames = c.Selected;
        options->PrepareConvert();
        TDataReader* reader = options->DataReader();
        // Pointer identity tells whether PrepareConvert put a column filter in front of the row
        // source. No filter is added when nothing is chosen or when every position is chosen in
        // table order.
        EXPECT_EQ(reader == &options->RowSource(), c.WholeRowSource);
        // ColumnIndexes is rewritten by the preparation, so after it the positions always match
        // the table.
        EXPECT_EQ(options->ColumnIndexes, c.ColumnsAfter);
        const TFirstRow row = ReadFirstRow(*reader);
        EXPECT_EQ(row.Count, 12);
        EXPECT_EQ(row.Names, c.ReadNames);
        // The whole-row cases expect no values, so their first row is not compared.
        if (!c.ReadValues.empty()) {
            EXPECT_EQ(row.Values, c.ReadValues);
            // The samples the writer detects formats from are the columns the reader delivers.
            EXPECT_EQ(options->SelectedSampleRows().front(), c.ReadValues);
        }
    }
    // A selected name the table lost fails the preparation and is named, whatever the positions.
    for (const std::vector<int>& columns : {std::vector<int>{1, 7}, std::vector<int>{1, 2}}) {
        // Both a stale position list {1,7} and a valid one {1,2} fail, so the name check runs
        // regardless of whether the positions are usable.
        auto options = TableSource("t1");
        options->ColumnIndexes = columns;
        options->SelectedColumnNames = {"b", "zz"};
        try {
            options->PrepareConvert();
            ADD_FAILURE() << "no error";
        } catch (const EVerrandelError& e) {
            EXPECT_NE(std::string(e.what()).find("has no column zz;"), std::string::npos) << e.what();
        }
    }
}

// Chosen columns are backtick-quoted in the generated SELECT. TableStruct lists only the chosen
// fields in FieldNames but keeps all five in AllFieldNames.
TEST_F(SourceOptionsDB, TableSourceReadsTheQuotedColumnsAndDescribesItsStructure) {
    auto options = TableSource("t1");
    options->ColumnIndexes = {1, 4};
    options->SelectedColumnNames = {"b", "e"};
    options->PrepareConvert();
    const auto& reader = dynamic_cast<const TDBReader&>(options->RowSource());
    EXPECT_EQ(reader.SourceKind, "Table");
    EXPECT_EQ(reader.SchemaName, Schema);
    EXPECT_EQ(reader.TableName, "t1");
    EXPECT_EQ(reader.Sql, "select `b`,`e` from `" + Schema + "`.`t1`");
    EXPECT_EQ(options->TableStruct().FieldNames, (std::vector<std::string>{"b", "e"}));
    EXPECT_EQ(options->TableStruct().AllFieldNames.size(), 5u);

    const TMysqlTestServer& server = MysqlTestServer();
    // The connection part of the source name is user@host:port:schema.
    const std::string connection = fmt::format("{}@{}:{}:{}", server.User, server.Host, server.Port, Schema);
    EXPECT_EQ(options->GetSourceName(), "DB: " + connection + ", Table: " + Schema + ".t1");
    std::string description;
    options->GetDescription(description);
    // rfind with position 0 checks that the description begins with the class line and the source
    // line, joined by CR LF.
    EXPECT_EQ(description.rfind("DataConvertModel class TTableSourceOptions\r\nSource:DB: " + connection, 0),
              0u);
    EXPECT_NE(description.find("\r\nSource Field DB Type:\r\na=int"), std::string::npos);

    // With an empty schema name, the table appears without a schema prefix.
    options->SetSchemaName("");
    EXPECT_EQ(options->GetSourceName(), "DB: " + connection + ", Table: t1");
}

TEST_F(SourceOptionsDB, MissingTableOrBadQueryFailsThePreparationWithTheDatabaseError) {
    auto table = TableSource("no_such_table");
    // Neither case is wrapped in another error type: the database's own EDatabaseError reaches the
    // caller.
    EXPECT_THROW(table->PrepareConvert(), EDatabaseError);
    TQuerySourceOptions query;
    query.SetSql("select nothing from no_such_table");
    EXPECT_THROW(query.PrepareConvert(), EDatabaseError);
}

TEST_F(SourceOptionsDB, QuerySourceRunsWithoutItsTrailingSemicolon) {
    TQuerySourceOptions options;
    // Only the final semicolon is dropped. The CR LF line breaks inside the query are kept in the
    // SQL that runs.
    options.SetSql("select a, b\r\nfrom t1\r\nwhere a <= 3;");
    options.PrepareConvert();
    const auto& reader = dynamic_cast<const TDBReader&>(options.RowSource());
    EXPECT_EQ(reader.SourceKind, "Query");
    EXPECT_EQ(reader.Sql, "select a, b\r\nfrom t1\r\nwhere a <= 3");
    EXPECT_EQ(options.AllColumnNames, (std::vector<std::string>{"a", "b"}));
    // The WHERE clause limits the sample to three rows, so SampleRows holds fewer than 10.
    EXPECT_EQ(options.SampleRows, (TSampleRows{{"1", "b1"}, {"2", "b2"}, {"3", "b3"}}));
    EXPECT_EQ(options.DataReader(), &options.RowSource());
    EXPECT_EQ(options.TableStruct().FieldNames, (std::vector<std::string>{"a", "b"}));
    std::string description;
    options.GetDescription(description);
    // A query source describes its fields by field type ("ft…"), not by the database type that a
    // table source lists.
    EXPECT_NE(description.find("\r\nSource Field Type:\r\na=ft"), std::string::npos);

    // A query reads every column; the filter picks the chosen ones.
    TQuerySourceOptions part;
    part.SetSql("select a, b, c from t1");
    // Positions and names agree here, so the filter keeps c then b in that order.
    part.ColumnIndexes = {2, 1};
    part.SelectedColumnNames = {"c", "b"};
    part.PrepareConvert();
    const TFirstRow row = ReadFirstRow(*part.DataReader());
    EXPECT_EQ(row.Names, (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(row.Values, (std::vector<std::string>{"10", "b1"}));
    EXPECT_EQ(part.TableStruct().FieldNames, (std::vector<std::string>{"c", "b"}));
    // AllFieldNames covers what the query returns, not the whole table t1.
    EXPECT_EQ(part.TableStruct().AllFieldNames, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SourceOptionsDB, SelectItemReAimsTheInnerTable) {
    struct TCase {
        const char* SetType;
        bool MapColumns;
        std::vector<int> ColumnsAfter;
    };
    const TCase cases[] = {
        {kSetTypeNTo1, false, {0}},
        {kSetTypeNToN, false, {}},
        {kSetTypeNToN, true, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.SetType) + (c.MapColumns ? " mapped" : ""));
        auto inner = TableSource("t1");
        inner->MapColumns = c.MapColumns;
        inner->ColumnIndexes = {0};
        inner->SelectedColumnNames = {"x"};
        // The set takes ownership of both the inner options and the choice, so later access goes
        // through Inner().
        TNItemSourceSetOptions set("Table", std::move(inner), c.SetType, Choice({"t1", "t2"}));
        // Index 1 of the choice is t2, so the inner options are aimed at t2 and refreshed, which
        // is why x and y appear as column names.
        set.SelectItem(1);
        EXPECT_EQ(set.Inner().GetItemName(), "t2");
        EXPECT_EQ(set.Inner().AllColumnNames, (std::vector<std::string>{"x", "y"}));
        EXPECT_EQ(set.Inner().ColumnIndexes, c.ColumnsAfter);
        EXPECT_EQ(set.Inner().SelectedColumnNames.size(), c.ColumnsAfter.size());
    }
}

TEST_F(SourceOptionsDB, ManyToManyReadsTheInnerColumnsOnlyFromFilesWithMapColumns) {
    struct TCase {
        const char* SetType;
        const char* Extra;
        std::vector<int> Columns;
    };
    const TCase cases[] = {
        {kSetTypeNToN, "", {}},
        {kSetTypeNToN, "MapColumns=0\r\n", {1}},
        {kSetTypeNTo1, "", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.SetType) + " " + c.Extra);
        const std::string file = SessionFile("[Load]\r\nSourceSchema=" + Schema +
                                             "\r\nShowViews=0\r\nSelectedItems=t2,t1\r\nColumns=2\r\n"
                                             "SelectedColumnNames=b\r\n" +
                                             c.Extra + "SourceTable=t1\r\n");
        // The choice starts empty; its tables come from SelectedItems in the file.
        TNItemSourceSetOptions set("Table", std::make_unique<TTableSourceOptions>(), c.SetType, Choice({}));
        set.LoadFromFile(file, "Load");
        EXPECT_EQ(set.GetSelectedItems(), (std::vector<std::string>{"t2", "t1"}));
        EXPECT_EQ(set.Inner().ColumnIndexes, c.Columns);
        // Aimed at the first chosen table and refreshed.
        EXPECT_EQ(set.Inner().GetItemName(), "t2");
        EXPECT_EQ(set.Inner().AllColumnNames, (std::vector<std::string>{"x", "y"}));
    }
}

// With ShowViews set, the view v1 is listed after the tables. A choice with an empty schema name
// reports the connection's default schema as its source name.
TEST_F(SourceOptionsDB, SchemaListsViewsOnRequestAndChoiceNamesTheDefaultSchema) {
    Connection.ExecSQL("CREATE VIEW v1 AS SELECT x FROM t2");
    TSourceSchemaOptions schema;
    schema.ShowViews = true;
    schema.RefreshTables();
    EXPECT_EQ(schema.Tables, (std::vector<std::string>{"t1", "t2", "v1"}));

    TSchemaChoiceOptions choice;
    choice.SchemaOptions().SchemaName = "";
    EXPECT_EQ(choice.GetSourceName(), Schema);
}

}  // namespace
}  // namespace verrandel::test
