// A many-to-many item whose destination is "To Be Created", against the MariaDB test server: the
// table is created in the target schema before the item's rows, every column is mapped, and the
// table's indexes come after the rows.
#include <gtest/gtest.h>

#include "app/UGlobals.h"
#include "app/ULog.h"
#include "platform/UErrors.h"
#include "connect/UDBObjectFactory.h"
#include "dac/MysqlTestSchema.h"
#include "reading/UDBConvertObjectFactory.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapColumnOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"

namespace verrandel::test {
namespace {

// Both sides on the test server, each in a schema of its own, published in the global stores.
class ItemMapCreateTableTest : public ::testing::Test {
protected:
    // The admin connection makes two new schemas and a source ORDERS table with one row. Each
    // factory's connection is then bound to its own schema. The four global factory pointers are
    // saved and replaced, so code that reaches for the globals inside the item map talks to these
    // connections.
    void SetUp() override {
        ConfigureMysql(FAdmin);
        FAdmin.Connect();
        for (const std::string* schema : {&FSourceSchema, &FDestSchema})
            FAdmin.ExecSQL("CREATE DATABASE `" + *schema + "` CHARACTER SET utf8mb4");
        // IX_NAME is the table's only secondary index; the tests count it in
        // information_schema.statistics to tell whether indexes arrive before or after the rows.
        FAdmin.ExecSQL(
            "CREATE TABLE `" + FSourceSchema +
            "`.ORDERS (ID int NOT NULL PRIMARY KEY, NAME varchar(30), NOTE text, KEY IX_NAME (NAME))");
        FAdmin.ExecSQL("INSERT INTO `" + FSourceSchema + "`.ORDERS VALUES (1, 'one', 'n')");

        ConfigureMysql(*FSourceDB.GetConnection(), FSourceSchema);
        FSourceDB.GetConnection()->Connect();
        ConfigureMysql(*FDestDB.GetConnection(), FDestSchema);
        FDestDB.GetConnection()->Connect();
        FSourceConvert.SetConnection(FSourceDB.GetConnection());
        FDestConvert.SetConnection(FDestDB.GetConnection());
        // Saved before being overwritten so TearDown can put them back; otherwise later tests in
        // the process would hold pointers to factories destroyed with this fixture.
        FSaved = {GSourceDBObjectFactory, GDestDBObjectFactory, GSourceConvertObjectFactory,
                  GDestConvertObjectFactory};
        GSourceDBObjectFactory = &FSourceDB;
        GDestDBObjectFactory = &FDestDB;
        GSourceConvertObjectFactory = &FSourceConvert;
        GDestConvertObjectFactory = &FDestConvert;
    }
    // Globals are restored first, then both schemas are dropped; IF EXISTS keeps the drop from
    // failing when a schema was never made, for example when SetUp stopped early.
    void TearDown() override {
        GSourceDBObjectFactory = FSaved.SourceDB;
        GDestDBObjectFactory = FSaved.DestDB;
        GSourceConvertObjectFactory = FSaved.SourceConvert;
        GDestConvertObjectFactory = FSaved.DestConvert;
        for (const std::string* schema : {&FSourceSchema, &FDestSchema})
            FAdmin.ExecSQL("DROP DATABASE IF EXISTS `" + *schema + "`");
    }

    // The source side chooses ORDERS; the destination side is the schema given.
    void MakeSides(const std::string& destSchema) {
        // The source picks only ORDERS from the source schema, and the destination appends into
        // destSchema. The map's one item sends ORDERS to the to-be-created marker, so SelectItem
        // must make the table itself, named after the source item.
        auto choice = std::make_unique<TSchemaChoiceOptions>();
        choice->SchemaOptions().SchemaName = FSourceSchema;
        choice->ItemsOptions().SelectedItems = {"ORDERS"};
        Source = std::make_unique<TNItemSourceSetOptions>("Table", std::make_unique<TTableSourceOptions>(),
                                                          "SetTypeNToN", std::move(choice));
        auto contain = std::make_unique<TSchemaContainOptions>();
        contain->SetSchemaName(destSchema);
        contain->SetLoadType("Append");
        Dest = std::make_unique<TNItemDestSetOptions>("Table", std::make_unique<TTableDestOptions>(),
                                                      std::move(contain));
        // Column halves are created by registered class name, source half first and destination
        // half second; a test in ItemMapOptionsTest shows that the wrong kind in the first slot
        // throws.
        Map = std::make_unique<TNToNItemMapOptions>(
            CreateObjectAs<TDataConvertModel>("TTableItemMapSourceColumnOptions", "TDataConvertModel"),
            CreateObjectAs<TDataConvertModel>("TTableItemMapDestColumnOptions", "TDataConvertModel"));
        // The map reaches the sides through these raw pointers while the fixture's unique_ptrs own
        // them, so both must be set before SelectItem and must outlive Map.
        Map->SetSourceSet(Source.get());
        Map->SetDestSet(Dest.get());
        Map->Items() = {{true, "ORDERS", "to be created"}};
    }
    // The cast holds because MakeSides built the destination half as
    // TTableItemMapDestColumnOptions; FieldsMaps and ToBeCreated live on that type.
    TTableItemMapDestColumnOptions& Columns() {
        return static_cast<TTableItemMapDestColumnOptions&>(Map->DestColumns());
    }

    // The count comes back as text, e.g. "1" when ORDERS exists in the destination schema. The
    // condition is appended as it is, so it must start with " AND".
    std::string DestCount(const std::string& view, const std::string& condition) {
        return QueryText(FAdmin, "SELECT COUNT(*) FROM information_schema." + view +
                                     " WHERE table_schema = '" + FDestSchema + "' AND table_name = 'ORDERS'" +
                                     condition);
    }

    std::string FSourceSchema = UniqueName("imsrc");
    std::string FDestSchema = UniqueName("imdst");
    TUniConnection FAdmin;
    TDBObjectFactory FSourceDB{"Mysql"};
    TDBObjectFactory FDestDB{"Mysql"};
    TDBConvertObjectFactory FSourceConvert;
    TDBConvertObjectFactory FDestConvert;
    struct {
        TDBObjectFactory* SourceDB;
        TDBObjectFactory* DestDB;
        TDBConvertObjectFactory* SourceConvert;
        TDBConvertObjectFactory* DestConvert;
    } FSaved{};
    std::unique_ptr<TNItemSourceSetOptions> Source;
    std::unique_ptr<TNItemDestSetOptions> Dest;
    std::unique_ptr<TNToNItemMapOptions> Map;
};

TEST_F(ItemMapCreateTableTest, MissingTableIsCreatedWithAllColumnsAndGetsItsIndexesAfterTheRows) {
    MakeSides(FDestSchema);
    auto& map = *Map;
    auto& source = *Source;
    auto& dest = *Dest;
    auto& columns = Columns();

    // ORDERS is missing in the destination, so this call creates it from the source columns and
    // maps each column to the same name. Each map entry reads taken;source;destination;date
    // format;flag, with -1 meaning taken.
    map.SelectItem(0);
    EXPECT_TRUE(columns.ToBeCreated());
    EXPECT_EQ(DestCount("tables", ""), "1");
    // The new table has no secondary index yet, so the rows load without one.
    EXPECT_EQ(DestCount("statistics", " AND index_name = 'IX_NAME'"), "0");
    EXPECT_EQ(columns.FieldsMaps.Value("ORDERS"), "-1;ID;ID;;0|-1;NAME;NAME;;0|-1;NOTE;NOTE;;0");
    // All three source columns are taken, in table order.
    EXPECT_EQ(source.Inner().ColumnIndexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dest.Inner().FieldNames, (std::vector<std::string>{"ID", "NAME", "NOTE"}));
    const auto& table = static_cast<const TTableDestOptions&>(dest.Inner());
    EXPECT_EQ(table.SchemaName(), FDestSchema);
    EXPECT_EQ(table.TableName(), "ORDERS");

    // AfterConvertOne is the step after an item's rows are written; here it builds the IX_NAME
    // index.
    map.AfterConvertOne(0);
    EXPECT_EQ(DestCount("statistics", " AND index_name = 'IX_NAME'"), "1");

    // The next run finds the table and follows the stored field map; no index is made twice.
    map.SelectItem(0);
    // The table now exists, so nothing is created and the field names come from the stored map.
    EXPECT_FALSE(columns.ToBeCreated());
    EXPECT_EQ(dest.Inner().FieldNames, (std::vector<std::string>{"ID", "NAME", "NOTE"}));
    EXPECT_NO_THROW(map.AfterConvertOne(0));
}

TEST_F(ItemMapCreateTableTest, FailedCreationFailsTheItemIsLoggedAndKeepsTheStoredFieldMap) {
    MakeSides(FDestSchema + "_missing");  // CREATE TABLE fails: no such database
    // The stored map takes only ID. After the failed creation it must still read the same, rather
    // than being replaced by an all-columns map.
    Columns().FieldsMaps.SetValue("ORDERS", "-1;ID;ID;;0|0;NAME;;;0|0;NOTE;;;0");
    TDebugHelper::ClearLog();
    EXPECT_THROW(Map->SelectItem(0), EVerrandelError) << "whatever the load type, also Struct Only";
    const std::string log = TDebugHelper::GetLogText();
    // The log must hold an error entry that names the schema that could not be reached.
    EXPECT_NE(log.find("[error]\t"), std::string::npos) << log;
    EXPECT_NE(log.find(FDestSchema + "_missing"), std::string::npos) << log;
    // Creation failed, so no table is pending. AfterConvertOne then has no indexes to build and
    // must not throw.
    EXPECT_FALSE(Columns().ToBeCreated());
    EXPECT_EQ(Columns().FieldsMaps.Value("ORDERS"), "-1;ID;ID;;0|0;NAME;;;0|0;NOTE;;;0");
    EXPECT_NO_THROW(Map->AfterConvertOne(0));
}

}  // namespace
}  // namespace verrandel::test
