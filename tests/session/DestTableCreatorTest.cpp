// The create-table dialog prefilled from an item's source: a table source's mapped structure, a
// query's typed result columns, or nothing for a new table. The dialog here records what it was
// given and creates the table the way the desktop dialog does, through the table creator.
#include <gtest/gtest.h>

#include "ddl/UTableCreator.h"
#include "session/SessionTestEnv.h"
#include "session/UDestTableCreator.h"
#include "session/UQuerySourceOptions.h"
#include "session/UTableSourceOptions.h"

namespace verrandel::test {
namespace {

// Collects what the dialog was given. The test keeps it by reference, because the creator owns the
// dialog.
struct TSeen {
    std::vector<std::string> Fields;
    std::unique_ptr<TTableInfo> Info;
    std::string Schema, Table;
};

class TRecordingDialog : public TCreateTableDialog {
public:
    TRecordingDialog(TSeen& seen, bool create) : FSeen(seen), FCreate(create) {}
    void SetTableCreator(TTableCreator* creator) override { FCreator = creator; }
    void SetDictionary(TDBDictionary*) override {}
    void SetSchema(const std::string& schema) override { FSeen.Schema = schema; }
    void SetTableName(const std::string& name) override { FSeen.Table = name; }
    void LoadFromFieldList(const std::vector<std::string>& fields) override { FSeen.Fields = fields; }
    void LoadFromTableInfo(const TTableInfo& info) override { FSeen.Info = std::make_unique<TTableInfo>(info); }
    // Without the create flag, or without table info (a query source supplies only a field list),
    // it returns the flag and creates nothing. Otherwise it hands the info to the table creator,
    // creates the table, and keeps the name for GetTableName.
    bool ShowModal() override {
        if (!FCreate || !FSeen.Info) {
            return FCreate;
        }
        FCreator->SetTableInfo(FSeen.Info.get());
        FCreator->CreateTable();
        FName = FSeen.Info->TableName;
        return true;
    }
    std::string GetTableName() const override { return FName; }

private:
    TSeen& FSeen;
    bool FCreate;
    TTableCreator* FCreator = nullptr;
    std::string FName;
};

class DestTableCreatorTest : public SessionDBTest {};

TEST_F(DestTableCreatorTest, TableSourceIsMappedAndCreatedByTheDialog) {
    // The default 'n/a' and the fractional DATETIME(3) let the test check that the mapped
    // structure carries the column default and precision into the new table.
    ExecSource("CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40) DEFAULT 'n/a', born DATETIME(3))");
    TTableSourceOptions source;
    source.SetSchemaName(SourceSchema);
    source.SetItemName("people");
    TSeen seen;
    TDestTableCreator creator(std::make_unique<TRecordingDialog>(seen, true), "Mysql", DestSchema);
    creator.SetSourceOptions(&source);
    ASSERT_TRUE(creator.Execute());
    ASSERT_NE(seen.Info, nullptr);
    EXPECT_EQ(seen.Info->TableName, "people");
    EXPECT_EQ(creator.GetCreatedTableName(), "people");
    // The created columns are read from information_schema in column order as name, type and
    // default.
    TUniQuery query(Dest.GetConnection());
    query.SetSql("SELECT COLUMN_NAME, COLUMN_TYPE, COALESCE(COLUMN_DEFAULT, '') FROM information_schema.columns "
                 "WHERE table_schema = '" + DestSchema + "' AND table_name = 'people' ORDER BY ORDINAL_POSITION");
    query.Open();
    std::vector<std::string> columns;
    for (; !query.Eof(); query.Next()) {
        columns.push_back(std::string(query.Value(0).Data) + " " + std::string(query.Value(1).Data) + " " +
                          std::string(query.Value(2).Data));
    }
    // MariaDB reports a nullable column without default as the default NULL.
    EXPECT_EQ(columns, (std::vector<std::string>{"id int(11) ", "name varchar(40) 'n/a'", "born datetime(3) NULL"}));
}

TEST_F(DestTableCreatorTest, QuerySourceOffersItsTypedResultColumns) {
    ExecSource("CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), born DATE)");
    TQuerySourceOptions source;
    source.SetSql("select id, name, born from `" + SourceSchema + "`.people");
    TSeen seen;
    TDestTableCreator creator(std::make_unique<TRecordingDialog>(seen, false), "Mysql", DestSchema);
    // A query source gives the dialog a list of field texts that start with "name=", not table
    // info, so nothing is created.
    creator.SetSourceOptions(&source);
    // The dialog returns false, so Execute reports no table created.
    EXPECT_FALSE(creator.Execute()) << "the user cancelled";
    EXPECT_EQ(seen.Schema, DestSchema);
    ASSERT_EQ(seen.Fields.size(), 3u);
    EXPECT_EQ(seen.Fields[0].rfind("id=", 0), 0u) << seen.Fields[0];
    EXPECT_EQ(seen.Fields[1].rfind("name=", 0), 0u) << seen.Fields[1];
    EXPECT_EQ(seen.Fields[2].rfind("born=", 0), 0u) << seen.Fields[2];
    // The DATE column must not turn into a varchar.
    EXPECT_EQ(seen.Fields[2].find("varchar"), std::string::npos) << "a date column keeps a date type: " << seen.Fields[2];
}

TEST_F(DestTableCreatorTest, NewTableOpensAnEmptyDialog) {
    TSeen seen;
    // A new table has no source, so the dialog gets no fields and no table name, and a cancelled
    // dialog leaves the created name empty.
    TNewTableCreator creator(&Dest);
    EXPECT_FALSE(creator.Execute(std::make_unique<TRecordingDialog>(seen, false)));
    EXPECT_TRUE(seen.Fields.empty());
    EXPECT_EQ(seen.Table, "");
    EXPECT_EQ(creator.CreatedTableName(), "");
}

}  // namespace
}  // namespace verrandel::test
