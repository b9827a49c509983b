// Destination options against the MariaDB test server: the structure of the destination table,
// the writer chosen for it, mapping all fields, and the schema of a many-to-many destination.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/UGlobals.h"
#include "connect/UDBObjectFactory.h"
#include "dac/MysqlTestSchema.h"
#include "dac/UUniConnection.h"
#include "platform/UTextFile.h"
#include "reading/UDBConvertObjectFactory.h"
#include "reading/UTableStruct.h"
#include "session/UDestSetOptions.h"
#include "session/UTableDestOptions.h"
#include "writing/USqlWriter.h"
#include "writing/UUniDBWriter.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

// The target stores bound to the test schema for the test's duration.
class DestOptionsDBTest : public MysqlSchemaTest {
protected:
    // Connects a MySQL factory to the test schema and puts it, with FWriters, into the two global
    // destination factories. Code that reads GDestDBObjectFactory or GDestConvertObjectFactory
    // during a test then gets this schema's connection and writers.
    void SetUp() override {
        MysqlSchemaTest::SetUp();
        FTarget = std::make_unique<TDBObjectFactory>("Mysql");
        ConfigureMysql(*FTarget->GetConnection(), Schema);
        FTarget->GetConnection()->Connect();
        // FWriters gets the same connection, so the writers it creates work against the test
        // schema and not another database.
        FWriters.SetConnection(FTarget->GetConnection());
        // The previous globals are kept before they are overwritten, so TearDown can put them
        // back.
        FSavedDB = GDestDBObjectFactory;
        FSavedWriters = GDestConvertObjectFactory;
        GDestDBObjectFactory = FTarget.get();
        GDestConvertObjectFactory = &FWriters;
    }
    void TearDown() override {
        // The globals are restored before the base TearDown. Later tests must not see pointers to
        // FTarget and FWriters, which are destroyed with this fixture.
        GDestDBObjectFactory = FSavedDB;
        GDestConvertObjectFactory = FSavedWriters;
        MysqlSchemaTest::TearDown();
    }

    // The table has three columns, ID, NAME and ORDERED, and only ORDERED is a date column. The
    // tests below rely on that order and those types.
    void CreateOrders(const std::string& table = "orders") {
        Connection.ExecSQL("CREATE TABLE `" + table +
                           "` (ID int PRIMARY KEY, NAME varchar(10), ORDERED datetime)");
    }
    // No schema is set here, so the options start in the connection's current schema, as the first
    // test checks.
    std::unique_ptr<TTableDestOptions> OrdersOptions(const std::string& loadType) {
        auto options = std::make_unique<TTableDestOptions>();
        options->SetTableName("orders");
        options->DestTableOptions().LoadType = loadType;
        return options;
    }
    // Runs one writer through its whole cycle: BeforeWork once, then StartRecord, SetValue and
    // Write for each row, then AfterWork once. Values are set by their position in the row, so
    // each row must list values in the writer's field order.
    static void WriteRows(TDataWriter& writer, const std::vector<std::vector<std::string>>& rows) {
        writer.BeforeWork();
        for (const auto& row : rows) {
            writer.StartRecord();
            for (size_t c = 0; c < row.size(); ++c) writer.SetValue(c, row[c]);
            writer.Write();
        }
        writer.AfterWork();
    }

    std::unique_ptr<TDBObjectFactory> FTarget;
    TDBConvertObjectFactory FWriters;
    // These hold the globals that were in place before SetUp, and TearDown restores them.
    TDBObjectFactory* FSavedDB = nullptr;
    TDBConvertObjectFactory* FSavedWriters = nullptr;
};

TEST_F(DestOptionsDBTest, RefreshReadsTheTableRestrictedToTheMappedFields) {
    CreateOrders();
    auto options = OrdersOptions("Upsert");
    options->DestTableOptions().UpdateKey = "ID";
    EXPECT_EQ(options->SchemaName(), Schema) << "a new destination starts in the current schema";

    // With no fields mapped, Refresh fills the table structure with every column of orders,
    // together with the load type and update key of the options.
    options->Refresh();
    TDBTableStruct& ts = options->TableStruct();
    EXPECT_EQ(ts.AllFieldNames, (std::vector<std::string>{"ID", "NAME", "ORDERED"}));
    EXPECT_EQ(ts.FieldNames, ts.AllFieldNames) << "no mapped fields: every field";
    EXPECT_EQ(ts.FieldDBTypes.Value("NAME"), "varchar(10)");
    EXPECT_EQ(ts.SchemaName, Schema);
    EXPECT_EQ(ts.LoadType, "Upsert");
    EXPECT_EQ(ts.UpdateKey, "ID");

    // NAME is given a date format too. The second Refresh drops it because NAME is not a date
    // column, but keeps its null value "N/A".
    options->AddField({"ORDERED", "yyyy-mm-dd", "", false});
    options->AddField({"NAME", "yyyy-mm-dd", "N/A", false});
    options->Refresh();
    // AllFieldNames still holds all three columns, while FieldNames follows the mapping order:
    // ORDERED, then NAME.
    EXPECT_EQ(ts.AllFieldNames.size(), 3u);
    EXPECT_EQ(ts.FieldNames, (std::vector<std::string>{"ORDERED", "NAME"}));
    EXPECT_EQ(ts.DateFormats.Text(), "ORDERED=yyyy-mm-dd\r\n") << "NAME is no date column";
    EXPECT_EQ(ts.NullValues.Text(), "NAME=N/A\r\n");
    EXPECT_EQ(options->GetDestName(),
              "DB: " + ConnectionDisplayName(*FTarget->GetConnection()) + ", Table: " + Schema + ".orders");

    std::string description;
    options->GetDescription(description);
    EXPECT_NE(description.find("ORDERED=ftDateTime"), std::string::npos) << description;
    // The description lists the destination's database types as MariaDB reports them, so the INT
    // column shows as int(11).
    EXPECT_NE(description.find("Dest All Field DB Type:\r\nID=int(11)"), std::string::npos) << description;
}

TEST_F(DestOptionsDBTest, MissingOrUnnamedTableLeavesNoFields) {
    auto options = OrdersOptions("Append");
    // The table does not exist yet, so Refresh leaves the field lists empty but keeps the table
    // name.
    options->Refresh();
    EXPECT_TRUE(options->TableStruct().AllFieldNames.empty());
    EXPECT_EQ(options->TableStruct().TableName, "orders");

    // A name of blanks is trimmed to an empty table name.
    options->SetTableName("  ");
    options->Refresh();
    EXPECT_EQ(options->TableStruct().TableName, "");

    // A broken connection is not taken for a missing table.
    CreateOrders();
    options->SetTableName("orders");
    // After a disconnect, Refresh must throw rather than report an empty field list as if the
    // table were missing.
    FTarget->GetConnection()->Disconnect();
    EXPECT_THROW(options->Refresh(), EVerrandelError);
}

TEST_F(DestOptionsDBTest, NamedSqlFileGetsTheRowsAndTheDatabaseIsUntouched) {
    CreateOrders();
    Connection.ExecSQL("INSERT INTO orders VALUES (9, 'old', NULL)");
    const fs::path script = ScratchDir("dest_options_sql") / "orders.sql";
    auto options = OrdersOptions("Replace");
    // Naming a script file makes PrepareConvert choose the SQL script writer instead of the
    // database writer.
    options->DestTableOptions().SaveToSqlFile = script.string();
    options->DestTableOptions().SqlToSqlEncoding = "UTF-8";
    options->PrepareConvert();
    auto* writer = dynamic_cast<TSqlWriter*>(options->DataWriter());
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->FileNameInUse(), script.string());
    WriteRows(*writer, {{"1", "a", "2020-01-31 10:20:30"}});
    const std::string text = ReadFileBytes(script);
    // With the Replace load type, the script starts with a delete statement before the inserts.
    // Only the script gets it: row 9 stays alone in the table.
    EXPECT_NE(text.find("delete from"), std::string::npos) << text;
    EXPECT_NE(text.find("'a'"), std::string::npos) << text;
    EXPECT_EQ(QueryText(Connection, "SELECT GROUP_CONCAT(ID) FROM orders"), "9");
}

TEST_F(DestOptionsDBTest, WithoutSqlFileTheDatabaseWriterLoadsTheTable) {
    CreateOrders();
    Connection.ExecSQL("INSERT INTO orders VALUES (9, 'old', NULL)");
    auto options = OrdersOptions("Replace");
    options->AddField({"ID", "", "", false});
    // NAME gets the null-if text "-". Trace: row {"2","-"} stores NAME as NULL, so the query shows
    // 2:null. Row 9 is gone because Replace emptied the table first.
    options->AddField({"NAME", "", "-", false});
    options->PrepareConvert();
    auto* writer = dynamic_cast<TUniDBWriter*>(options->DataWriter());
    ASSERT_NE(writer, nullptr);
    // Each row has two values because only ID and NAME are mapped; ORDERED is left unset.
    WriteRows(*writer, {{"1", "a"}, {"2", "-"}});
    EXPECT_EQ(QueryText(Connection,
                        "SELECT GROUP_CONCAT(CONCAT(ID, ':', IFNULL(NAME, 'null')) ORDER BY ID) FROM orders"),
              "1:a,2:null");

    // A file named later switches the same options to the script writer.
    options->DestTableOptions().SaveToSqlFile = (ScratchDir("dest_options_switch") / "o.sql").string();
    // ConfigWriter chooses the writer again from the current options, so the script file named
    // afterwards now takes effect.
    options->ConfigWriter();
    EXPECT_NE(dynamic_cast<TSqlWriter*>(options->DataWriter()), nullptr);
    // FreeDataWriters releases the writer and leaves DataWriter null.
    options->FreeDataWriters();
    EXPECT_EQ(options->DataWriter(), nullptr);
}

TEST_F(DestOptionsDBTest, MapAllFieldsTakesEveryFieldAndAutoDetectsDates) {
    CreateOrders();
    auto options = OrdersOptions("Append");
    // STALE is not a column of orders. MapAllFields drops it and maps every column of the
    // refreshed structure in table order.
    options->AddField({"STALE", "", "", false});
    options->Refresh();
    // The one date column, ORDERED, gets "auto detect" as its format, and no null-if values are
    // set.
    options->MapAllFields();
    EXPECT_EQ(options->FieldNames, (std::vector<std::string>{"ID", "NAME", "ORDERED"}));
    EXPECT_EQ(options->DateFormats.Text(), "ORDERED=auto detect\r\n");
    EXPECT_TRUE(options->NullIfValues.IsEmpty());
}

TEST_F(DestOptionsDBTest, SchemaDestinationAimsTheTableOptionsAtEachItem) {
    CreateOrders("a_b");
    Connection.ExecSQL("CREATE TABLE other (X int)");
    auto contain = std::make_unique<TSchemaContainOptions>();
    TSchemaContainOptions* schema = contain.get();
    // The contain options read the schema's table list when they are created, so a_b, made just
    // before, is already known.
    EXPECT_FALSE(schema->IsMissing("a_b")) << "the table list is read at creation";
    EXPECT_EQ(schema->GetDestName(), Schema) << "no schema: the connection's";

    TNItemDestSetOptions set("Table", std::make_unique<TTableDestOptions>(), std::move(contain));
    auto& inner = dynamic_cast<TTableDestOptions&>(set.Inner());
    // SelectItem aims the shared inner options at table "other" and reads its structure.
    set.SelectItem("other");
    EXPECT_EQ(inner.SchemaName(), Schema) << "no schema: the table is found in the connection's";
    EXPECT_EQ(inner.TableStruct().FieldDBTypes.Value("X"), "int(11)");

    schema->SetSchemaName(Schema);
    schema->SetLoadType("Struct Only");
    Connection.ExecSQL("CREATE TABLE late (Y int)");
    // A table created after the list was read stays missing until set.Refresh reads the list
    // again.
    EXPECT_TRUE(schema->IsMissing("late"));
    set.Refresh();
    EXPECT_FALSE(schema->IsMissing("late"));
    EXPECT_FALSE(schema->IsMissing("other"));
    // The lookup is case-sensitive, so "OTHER" is missing although "other" exists.
    EXPECT_TRUE(schema->IsMissing("OTHER"));
    // Item names with a slash are not found as they stand. MakeItemName turns "a/b" into "a_b"
    // only when the item is selected.
    EXPECT_TRUE(schema->IsMissing("a/b"));

    // This stale field must not survive the next SelectItem, which clears the mapped fields.
    inner.AddField({"STALE", "", "", false});
    set.SelectItem("a/b");
    EXPECT_EQ(inner.TableName(), "a_b");
    EXPECT_EQ(inner.SchemaName(), Schema);
    // Schema and load type are copied from the contain options. "Struct Only" means the item loads
    // no data.
    EXPECT_EQ(inner.DestTableOptions().LoadType, "Struct Only");
    EXPECT_FALSE(inner.LoadsData());
    EXPECT_TRUE(inner.FieldNames.empty());
    EXPECT_EQ(inner.TableStruct().FieldNames, (std::vector<std::string>{"ID", "NAME", "ORDERED"}));
    EXPECT_EQ(set.GetDestName(), Schema);
}

TEST_F(DestOptionsDBTest, OneItemDestinationRefreshesAfterLoading) {
    CreateOrders();
    const fs::path file = ScratchDir("dest_options_one") / "one.uld";
    {
        auto inner = OrdersOptions("Append");
        inner->AddField({"NAME", "", "", false});
        // The saving options sit in their own block, so the file is complete and those options are
        // destroyed before it is read.
        T1ItemDestSetOptions("Table", std::move(inner)).SaveToFile(file.string(), "Load");
    }
    T1ItemDestSetOptions read("Table", std::make_unique<TTableDestOptions>());
    // Loading from the file also refreshes from the database. The structure holds the one mapped
    // field, NAME, and all three columns.
    read.LoadFromFile(file.string(), "Load");
    auto& inner = dynamic_cast<TTableDestOptions&>(read.Inner());
    EXPECT_EQ(inner.TableStruct().FieldNames, std::vector<std::string>{"NAME"});
    EXPECT_EQ(inner.TableStruct().AllFieldNames.size(), 3u);
}

}  // namespace
}  // namespace verrandel::test
