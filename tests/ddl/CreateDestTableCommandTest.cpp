/*
 * Checks how destination tables are created for MySQL. TCreateDestTableCommand reads a source
 * table from a dictionary, runs one create table statement through an executor, and keeps the
 * table's indexes pending until CreateIndexes runs them once; a failed creation drops them.
 * TTableCreateHelper turns field kinds into MySQL column types. TCreateTableCommand fills a dialog
 * from the helper's columns and reads the created name back. Creators are looked up by database
 * type, written in either letter case.
 */
#include <gtest/gtest.h>

#include "ddl/DdlTables.h"
#include "ddl/DdlTestSupport.h"
#include "ddl/UCreateDestTableCommand.h"
#include "ddl/UCreateTableCommand.h"
#include "ddl/UTableCreateHelper.h"
#include "ddl/UTableCreator.h"

namespace verrandel {
namespace {

using test::MakeTable;

// Creating the table runs only the create table statement. The indexes wait for CreateIndexes, and
// the creator holds no table info afterwards.
TEST(CreateDestTableCommand, TableFirstThenItsIndexesOnce) {
    test::TFakeDictionary dictionary;
    *dictionary.Table = MakeTable(
        "HR", "ORDERS",
        {{"ID", "number(10,0)", "", true}, {"NOTE", "clob"}, {"A", "varchar2(10)"}, {"B", "varchar2(10)"}},
        {{"IX_NOTE", "NOTE", "NON_UNIQUE"}, {"IX_AB", "A,B", "UNIQUE"}});
    test::TRecordingExecutor executor;
    TCreateDestTableCommand command(&executor, "MySQL", &dictionary);
    EXPECT_EQ(command.CreateFromSourceTable("Oracle", "HR", "ORDERS", "Mysql", "db", "orders_copy"),
              "orders_copy");
    ASSERT_EQ(executor.Statements.size(), 1u);
    EXPECT_EQ(executor.Statements[0].rfind("create table `db`.`orders_copy` (", 0), 0u);
    EXPECT_EQ(command.TableCreator().GetTableInfo(), nullptr);

    // Of the two indexes only IX_AB is made, as unique, with quoted columns on the
    // schema-qualified copy.
    command.CreateIndexes();
    ASSERT_EQ(executor.Statements.size(), 2u);  // the index on the clob column is gone
    EXPECT_EQ(executor.Statements[1], "create unique index IX_AB on `db`.`orders_copy` (`A`,`B`)");

    // The next item's table already existed: nothing is run again.
    command.CreateIndexes();
    EXPECT_EQ(executor.Statements.size(), 2u);
}

// Trace: t1 is created and leaves IX_A pending. The t2 create table fails in the executor and
// clears the pending index. The dictionary error for t3 throws before any statement, so only two
// statements were recorded.
TEST(CreateDestTableCommand, FailedCreationKeepsNoIndexes) {
    test::TFakeDictionary dictionary;
    *dictionary.Table = MakeTable("", "T", {{"A", "number(10,0)"}}, {{"IX_A", "A", "NON_UNIQUE"}});
    test::TRecordingExecutor executor;
    TCreateDestTableCommand command(&executor, "Mysql", &dictionary);
    command.CreateFromSourceTable("Oracle", "", "T", "Mysql", "db", "t1");
    ASSERT_TRUE(command.HasPendingIndexes());

    executor.FailOn = "create table";
    EXPECT_THROW(command.CreateFromSourceTable("Oracle", "", "T", "Mysql", "db", "t2"), EDatabaseError);
    EXPECT_FALSE(command.HasPendingIndexes());

    dictionary.Error = "no such table";
    EXPECT_THROW(command.CreateFromSourceTable("Oracle", "", "T", "Mysql", "db", "t3"), EDatabaseError);
    EXPECT_EQ(executor.Statements.size(), 2u);
}

// With no dictionary, column texts are name=type pairs. "a=int" keeps int, while "b c" (no type)
// and "d=" (empty type) get the default. The table name "New Table" becomes new_table, and "b c"
// becomes b_c.
TEST(CreateDestTableCommand, CreateFromColumnsCleansNamesAndUsesTheDefaultType) {
    test::TRecordingExecutor executor;
    TCreateDestTableCommand command(&executor, "Mysql", nullptr);
    command.TableCreator().SetDefaultFieldType("varchar(255)");
    EXPECT_EQ(command.CreateFromColumns("db", "New Table", {"a=int", "b c", "d="}), "new_table");
    ASSERT_EQ(executor.Statements.size(), 1u);
    EXPECT_EQ(executor.Statements[0],
              "create table `db`.`new_table` (\r\n`a` int,\r\n`b_c` varchar(255),\r\n`d` varchar(255)\r\n)"
              " default charset utf8mb4 COLLATE utf8mb4_general_ci");
}

// With an empty default string type, ftString becomes varchar(255) until the columns' widths
// together pass the row-size limit; then strings become text.
TEST(TableCreateHelper, QueryColumnsGetDestinationTypesAndTheRowSizeRule) {
    TTableCreateHelper helper;
    helper.FieldKindTypeMap().SetDefaultStringType("");
    TNameValueList kinds;
    kinds.SetValue("name", "ftString");
    kinds.SetValue("n", "ftInteger");
    kinds.SetValue("memo", "ftMemo");
    kinds.SetValue("ts", "ftTimeStamp");
    helper.ConvertFieldTypes(kinds, "MySQL");
    EXPECT_EQ(helper.GetTypedColumns().Value("name"), "varchar(255)");
    EXPECT_EQ(helper.GetTypedColumns().Value("n"), "bigint");
    EXPECT_EQ(helper.GetTypedColumns().Value("memo"), "longtext");
    EXPECT_EQ(helper.GetTypedColumns().Value("ts"), "datetime(6)");

    TNameValueList many;
    for (int i = 0; i < 60; ++i) {
        many.SetValue("c" + std::to_string(i), "ftString");  // 60 x 255 > 15000
    }
    // The second conversion replaces the first, leaving 60 columns and none of the four earlier
    // ones.
    helper.ConvertFieldTypes(many, "MySQL");
    EXPECT_EQ(helper.GetTypedColumns().Value("c0"), "text");
    EXPECT_EQ(static_cast<int>(helper.GetTypedColumns().Count()), 60);
}

// Records what the command hands to the dialog.
class TFakeDialog : public TCreateTableDialog {
public:
    std::vector<std::string> Fields;
    std::string Schema;
    std::string Table;
    const TTableInfo* Info = nullptr;
    TTableCreator* Creator = nullptr;

    void SetTableCreator(TTableCreator* creator) override { Creator = creator; }
    void SetDictionary(TDBDictionary*) override {}
    void SetSchema(const std::string& schema) override { Schema = schema; }
    void SetTableName(const std::string& name) override { Table = name; }
    void LoadFromFieldList(const std::vector<std::string>& fields) override { Fields = fields; }
    // Keeps only a pointer, so the table info must outlive any use of Info.
    void LoadFromTableInfo(const TTableInfo& info) override { Info = &info; }
    bool ShowModal() override { return true; }
    // The "created_" prefix shows that the command takes the created name from the dialog, not
    // from the helper.
    std::string GetTableName() const override { return "created_" + Table; }
};

// Column names are made unique by position. The empty first name becomes Field_0, the second x
// becomes x_2 and X becomes X_3, so the clash check ignores case and the suffix is the column's
// index.
TEST(CreateTableCommand, DialogColumnsNameEmptyAndRepeatedColumns) {
    auto dialog = std::make_unique<TFakeDialog>();
    TFakeDialog& seen = *dialog;
    TCreateTableCommand command(std::move(dialog));
    auto creator = CreateByDBType<TTableCreator>("MySQL", "TableCreator", "TTableCreator");
    creator->SetDefaultFieldType("varchar(255)");
    TTableCreateHelper helper;
    helper.DestSchema = "db";
    helper.TableName = "t";
    helper.SetColumnNames({"", "x", "x", "X"});
    command.SetTableCreator(creator.get());
    command.SetCreateHelper(&helper);
    EXPECT_TRUE(command.ShowForColumns());
    EXPECT_EQ(seen.Fields, (std::vector<std::string>{"Field_0=varchar(255)", "x=varchar(255)",
                                                     "x_2=varchar(255)", "X_3=varchar(255)"}));
    EXPECT_EQ(seen.Schema, "db");
    EXPECT_EQ(seen.Creator, creator.get());
    EXPECT_EQ(command.GetCreatedTableName(), "created_t");

    // Typed columns win over bare names.
    TNameValueList kinds;
    // Once ConvertFieldTypes has run, ColumnsForDialog lists only the typed columns and drops the
    // four bare names.
    kinds.SetValue("a", "ftInteger");
    helper.ConvertFieldTypes(kinds, "Mysql");
    EXPECT_EQ(command.ColumnsForDialog(), std::vector<std::string>{"a=bigint"});
}

// Both lookups use the same key and base class, so only the database type chooses the concrete
// creator.
TEST(TableCreatorRegistry, CreatorsAreFoundByDatabaseType) {
    EXPECT_EQ(CreateByDBType<TTableCreator>("MySQL", "TableCreator", "TTableCreator")->ClassName(),
              "TMysqlTableCreator");
    EXPECT_EQ(CreateByDBType<TTableCreator>("Oracle", "TableCreator", "TTableCreator")->ClassName(),
              "TOracleTableCreator");
}

}  // namespace
}  // namespace verrandel
