#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ddl/DdlTables.h"
#include "ddl/DdlTestSupport.h"
#include "ddl/Golden.h"
#include "ddl/UMysqlTableCreator.h"
#include "ddl/UOracleTableCreator.h"

namespace verrandel {
namespace {

using test::MakeTable;

TEST(TableCreator, MysqlOrdersExampleMatchesGolden) {
    TMysqlTableCreator creator;
    TTableInfo info = MakeTable("", "orders", {{"id", "int", "", true, true}, {"note", "varchar(20)", "x"}});
    creator.SetTableInfo(&info);
    creator.Build();
    EXPECT_TRUE(test::MatchesGolden(creator.GetScript(), "mysql_orders.sql"));
}

TEST(TableCreator, OracleTableMatchesGolden) {
    TOracleTableCreator creator;
    TTableInfo info = MakeTable("HR", "ORDERS",
                                {{"ID", "number(10)", "", true},
                                 {"NAME", "varchar2(40)", "O'Brien"},
                                 {"ACTIVE", "number(1)", "TRUE"},
                                 {"LEVEL_NO", "number(1)", "7"},
                                 {"CREATED", "date", "anything"},
                                 {"STAMP", "timestamp", "x"},
                                 {"NOTE", "", ""},
                                 {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", "varchar2(10)", "a"}},
                                {{"PK_ORDERS", "ID", "UNIQUE"},
                                 {"IDX_A", "NAME", "NON_UNIQUE"},
                                 {"IDX_B_ORDERS", "ACTIVE,CREATED", "UNIQUE"},
                                 {"IDX_LONG", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", "NON_UNIQUE"}});
    creator.SetTableInfo(&info);
    creator.Build();
    EXPECT_TRUE(test::MatchesGolden(creator.GetScript(), "oracle_orders.sql"));
}

TEST(TableCreator, NamesAreCleanedByTheDatabasesRules) {
    TMysqlTableCreator mysql;
    TOracleTableCreator oracle;
    struct TCase {
        std::string Name;
        std::string Mysql;
        std::string Oracle;
    };
    const TCase cases[] = {
        {"b c", "b_c", "B_C"},
        {"  Sales Total ", "sales_total", "SALES_TOTAL"},
        {"a(b)#$'", "ab", "AB"},
        {"[\"quoted\"]", "quoted", "QUOTED"},
        {"x|y/z,w;v:u-t+s\tr", "x_y_z_w_v_u_t_s_r", "X_Y_Z_W_V_U_T_S_R"},
        {"a<br>b", "a_b", "A_B"},
        {"\xEF\xBC\x88x\xEF\xBC\x89", "_x_", "_X_"},
        {"orders.order.id", "order_id", "ORDER_ID"},
        {"item-list.list.x", "item_list_x", "ITEM_LIST_X"},
        {std::string(70, 'q'), std::string(64, 'q'), std::string(30, 'Q')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mysql.CleanFieldName(c.Name), c.Mysql) << c.Name;
        EXPECT_EQ(oracle.CleanFieldName(c.Name), c.Oracle) << c.Name;
    }
    // The dotted-name rule is for column names only.
    EXPECT_EQ(mysql.CleanTableName("orders.order"), "orders_order");
    EXPECT_EQ(mysql.CleanTableName(std::string(70, 'T')), std::string(64, 't'));
}

TEST(TableCreator, NameChecksReportLengthOrCharacters) {
    TMysqlTableCreator mysql;
    TOracleTableCreator oracle;
    EXPECT_EQ(mysql.CheckTableName(std::string(65, 'a')), "Table Name length can not > 64.");
    EXPECT_EQ(mysql.CheckTableName(std::string(64, 'a')), "");
    EXPECT_EQ(oracle.CheckFieldName(std::string(31, 'a')), "Field Name length can not > 30.");
    EXPECT_EQ(oracle.CheckIndexName(std::string(31, 'a')), "Index Name length can not > 30.");
    EXPECT_EQ(mysql.CheckFieldName("a(b)"), "Field Name can not contain char \" ( )  \".");
    EXPECT_EQ(mysql.CheckTableName("a#b c"), "Table Name can not contain char \" #    \".");
    EXPECT_EQ(mysql.CheckIndexName("ix.a-b"), "Index Name can not contain char \" . -  \".");
    EXPECT_EQ(mysql.CheckFieldName("plain_name"), "");
}

TEST(TableCreator, OutputNamesAreCutAndMadeUnique) {
    struct TCase {
        std::vector<std::string> In;
        std::vector<std::string> Out;
    };
    const TCase cases[] = {
        {{"X", "x"}, {"X", "X_2"}},
        {{"a", "A", "a"}, {"a", "a_2", "a_3"}},
        {{"a_2", "a", "a"}, {"a_2", "a", "a_3"}},
        {{std::string(31, 'C'), std::string(30, 'C')}, {std::string(30, 'C'), std::string(28, 'C') + "_2"}},
    };
    for (const auto& c : cases) {
        TOracleTableCreator creator;
        TTableInfo info;
        info.TableName = "T";
        info.FieldNames = c.In;
        creator.SetTableInfo(&info);
        creator.Build();
        EXPECT_EQ(creator.GetOutputFieldNames(), c.Out);
    }
}

TEST(TableCreator, NotNullFollowsKeysAndSingleColumnUniqueIndexesOnNotNullColumnsOnly) {
    TMysqlTableCreator creator;
    TTableInfo info = MakeTable("", "t",
                                {{"k", "int", "", true},
                                 {"src_not_null", "int", "", false, false, true},
                                 {"u", "int"},
                                 {"v", "int", "", false, false, true},
                                 {"p", "int", "", false, false, true},
                                 {"q", "int"}},
                                {{"ux_u", "u", "UNIQUE"}, {"ux_v", "v", "UNIQUE"}, {"ux_pq", "p,q", "UNIQUE"}});
    creator.SetTableInfo(&info);
    creator.Build();
    const std::string& sql = creator.GetSql();
    EXPECT_NE(sql.find("`k` int not null ,"), std::string::npos) << sql;
    EXPECT_NE(sql.find("`src_not_null` int,"), std::string::npos) << sql;
    // A nullable unique column stays nullable: its NULL rows would be refused otherwise.
    EXPECT_NE(sql.find("`u` int,"), std::string::npos) << sql;
    EXPECT_NE(sql.find("`v` int not null ,"), std::string::npos) << sql;
    EXPECT_NE(sql.find("`p` int,"), std::string::npos) << sql;
    EXPECT_FALSE(info.NotNulls.BoolValue("src_not_null"));
}

TEST(TableCreator, KeyClauseIsLeftOutWhenTheTypeDeclaresTheKey) {
    TMysqlTableCreator creator;
    TTableInfo info = MakeTable("", "t", {{"id", "int primary key", "", true}, {"b", "int"}});
    creator.SetTableInfo(&info);
    creator.Build();
    EXPECT_EQ(creator.GetSql(),
              "create table `t` (\r\n`id` int primary key not null ,\r\n`b` int\r\n)"
              " default charset utf8mb4 COLLATE utf8mb4_general_ci");
}

TEST(TableCreator, KeyAndIndexNamesThatAreNoPlainIdentifiersAreQuoted) {
    TMysqlTableCreator creator;
    TTableInfo info =
        MakeTable("", "order#s", {{"id", "int", "", true}, {"b", "int"}}, {{"ix#b", "b", "NON_UNIQUE"}});
    creator.SetTableInfo(&info);
    creator.Build();
    EXPECT_NE(creator.GetSql().find("CONSTRAINT `pk_order#s` PRIMARY KEY(`id`)"), std::string::npos);
    ASSERT_EQ(creator.GetIndexSqls().size(), 1u);
    EXPECT_EQ(creator.GetIndexSqls()[0], "create index `ix#b` on `order#s` (`b`)");
}

TEST(TableCreator, DuplicateIndexNamesGetARandomSuffixFromTheSeededGenerator) {
    auto build = [](std::uint32_t seed) {
        TMysqlTableCreator creator;
        creator.SeedRandom(seed);
        TTableInfo info = MakeTable("", "t", {{"a", "int"}, {"b", "int"}, {"c", "int"}},
                                    {{"ix name", "a", "NON_UNIQUE"},
                                     {"ixname", "b", "NON_UNIQUE"},
                                     {"ix.name", "c", "NON_UNIQUE"},
                                     {"ix_name", "c", "NON_UNIQUE"}});
        creator.SetTableInfo(&info);
        creator.Build();
        return creator.GetIndexSqls();
    };
    const auto first = build(7);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], "create index ixname on `t` (`a`)");
    std::set<std::string> names;
    for (const auto& sql : first) {
        names.insert(sql.substr(0, sql.find(" on ")));
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(first[1].rfind("create index ixn_", 0), 0u) << first[1];
    EXPECT_EQ(build(7), first);  // the same seed draws the same names
}

TEST(TableCreator, OracleIndexNamesCarryTheTableNameAndSkipKeyColumns) {
    TOracleTableCreator oracle;
    TMysqlTableCreator mysql;
    TTableInfo info = MakeTable("", "T", {{"ID", "number", "", true}, {"A", "number"}},
                                {{"IDX_A", "A", "NON_UNIQUE"}, {"UX_ID", "ID", "UNIQUE"}});
    oracle.SetTableInfo(&info);
    oracle.Build();
    ASSERT_EQ(oracle.GetIndexSqls().size(), 1u);
    EXPECT_EQ(oracle.GetIndexSqls()[0], "create index IDX_A_T on \"T\" (\"A\")");
    mysql.SetTableInfo(&info);
    mysql.Build();
    ASSERT_EQ(mysql.GetIndexSqls().size(), 1u);
    EXPECT_EQ(mysql.GetIndexSqls()[0], "create index IDX_A on `T` (`A`)");
}

TEST(TableCreator, DefaultClausesFollowTheColumnType) {
    struct TCase {
        bool Oracle;
        const char* Type;
        const char* Default;
        const char* Clause;
    };
    const TCase cases[] = {
        {true, "date", "whatever", " DEFAULT sysdate "},
        {true, "timestamp(6)", "x", " DEFAULT CURRENT_TIMESTAMP "},
        {true, "number(1)", "False", " DEFAULT 0 "},
        {true, "number(1)", "TRUE", " DEFAULT 1 "},
        {true, "number(1)", "5", " DEFAULT 5 "},
        {true, "number(1)", "1); drop table x; --", " DEFAULT '1); drop table x; --' "},
        {true, "varchar2(20)", "O'Brien", " DEFAULT 'O''Brien' "},
        {false, "timestamp", "x", " DEFAULT CURRENT_TIMESTAMP "},
        {false, "datetime(3)", "SYSTIMESTAMP", " DEFAULT CURRENT_TIMESTAMP(3) "},
        {false, "date", "x", " DEFAULT NOW() "},
        {false, "datetime", "x", " DEFAULT NOW() "},
        // Between MySQL databases: typed defaults as the catalog reports them.
        {false, "timestamp(3)", "current_timestamp(3)", " DEFAULT CURRENT_TIMESTAMP(3) "},
        {false, "timestamp", "current_timestamp()", " DEFAULT CURRENT_TIMESTAMP "},
        {false, "timestamp(6)", "2020-01-02 03:04:05.123456", " DEFAULT '2020-01-02 03:04:05.123456' "},
        {false, "datetime(3)", "2020-01-02 03:04:05.000", " DEFAULT '2020-01-02 03:04:05.000' "},
        {false, "datetime", "2020-01-02 03:04:05", " DEFAULT '2020-01-02 03:04:05' "},
        {false, "date", "2020-01-02", " DEFAULT '2020-01-02' "},
        {false, "bit(3)", "b'101'", " DEFAULT b'101' "},
        {false, "bit(3)", "5", " DEFAULT 5 "},
        {false, "bit(3)", "b'12'", " DEFAULT 'b\\'12\\'' "},
        {false, "boolean", "true", " DEFAULT true "},
        {false, "bit", "1", " DEFAULT 1 "},
        {false, "bit", "1 or 1", " DEFAULT '1 or 1' "},
        {false, "varchar(20)", "O'Brien\\x", " DEFAULT 'O\\'Brien\\\\x' "},
        {false, "int", "-12.5e3", " DEFAULT '-12.5e3' "},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TTableCreator> creator;
        if (c.Oracle) {
            creator = std::make_unique<TOracleTableCreator>();
        } else {
            creator = std::make_unique<TMysqlTableCreator>();
        }
        TTableInfo info = MakeTable("", "t", {{"c", c.Type, c.Default}});
        creator->SetTableInfo(&info);
        creator->Build();
        const std::string sql = creator->GetSql();
        const std::string expected = std::string(" ") + c.Type + c.Clause + "\r\n)";
        EXPECT_NE(sql.find(expected), std::string::npos) << c.Type << " / " << c.Default << "\n" << sql;
    }
}

TEST(TableCreator, EmptyTypeTakesTheDefaultFieldType) {
    TMysqlTableCreator mysql;
    TOracleTableCreator oracle;
    EXPECT_EQ(mysql.GetDefaultFieldType(), "varchar(255)");
    EXPECT_EQ(oracle.GetDefaultFieldType(), "nvarchar2(255)");
    EXPECT_EQ(mysql.GetFieldTypeModes(), (std::vector<std::string>{"varchar(255)", "text"}));
    EXPECT_EQ(oracle.GetFieldTypeModes(), (std::vector<std::string>{"nvarchar2(255)", "clob"}));
    mysql.SetDefaultFieldType("varchar(80)");
    TTableInfo info = MakeTable("", "t", {{"a", ""}});
    mysql.SetTableInfo(&info);
    mysql.Build();
    EXPECT_NE(mysql.GetSql().find("`a` varchar(80)\r\n"), std::string::npos) << mysql.GetSql();
}

TEST(TableCreator, CreateRunsIndexesOnlyAfterTheTableSucceeded) {
    TTableInfo info = MakeTable("", "t", {{"a", "int"}, {"b", "int"}},
                                {{"ix_a", "a", "NON_UNIQUE"}, {"ix_b", "b", "UNIQUE"}});
    {
        test::TRecordingExecutor executor;
        TMysqlTableCreator creator;
        creator.SetTableInfo(&info);
        creator.SetSqlExecutor(&executor);
        EXPECT_TRUE(creator.CreateTable());
        ASSERT_EQ(executor.Statements.size(), 3u);
        EXPECT_EQ(executor.Statements[0], creator.GetSql());
        EXPECT_EQ(executor.Statements[1], "create index ix_a on `t` (`a`)");
        EXPECT_EQ(executor.Statements[2], "create unique index ix_b on `t` (`b`)");
    }
    {
        test::TRecordingExecutor executor;
        executor.FailOn = "create table";
        TMysqlTableCreator creator;
        creator.SetTableInfo(&info);
        creator.SetSqlExecutor(&executor);
        EXPECT_THROW(creator.CreateTable(), EDatabaseError);
        EXPECT_EQ(executor.Statements.size(), 1u);
    }
    {
        test::TRecordingExecutor executor;
        TMysqlTableCreator creator;
        creator.SetTableInfo(&info);
        creator.SetSqlExecutor(&executor);
        EXPECT_TRUE(creator.CreateTableOnly());
        EXPECT_EQ(executor.Statements.size(), 1u);
        EXPECT_EQ(creator.GetIndexSqls().size(), 2u);
        creator.CreateIndexes();
        EXPECT_EQ(executor.Statements.size(), 3u);
    }
}

TEST(TableCreator, IndexesFollowColumnsRenamedByTheTableStatement) {
    TOracleTableCreator creator;
    const std::string longName(31, 'L');
    TTableInfo info = MakeTable("", "T", {{"X", "number"}, {"x", "number"}, {longName, "number"}},
                                {{"IX_DUP", "x", "NON_UNIQUE"}, {"IX_LONG", longName + ",X", "NON_UNIQUE"}});
    creator.SetTableInfo(&info);
    creator.Build();
    ASSERT_EQ(creator.GetIndexSqls().size(), 2u);
    EXPECT_EQ(creator.GetIndexSqls()[0], "create index IX_DUP_T on \"T\" (\"X_2\")");
    EXPECT_EQ(creator.GetIndexSqls()[1],
              "create index IX_LONG_T on \"T\" (\"" + std::string(30, 'L') + "\",\"X\")");
}

}  // namespace
}  // namespace verrandel
