#include <gtest/gtest.h>

#include "ddl/DdlTables.h"
#include "ddl/DdlTestSupport.h"
#include "ddl/Golden.h"
#include "ddl/RepresentativeTable.h"
#include "ddl/UMysqlTableCreator.h"
#include "ddl/UTableInfoMapper.h"

namespace verrandel {
namespace {

using test::MakeTable;

TEST(TableInfoMapper, RepresentativeOracleTableBecomesMysqlGolden) {
    test::TFakeDictionary dictionary;
    *dictionary.Table = test::RepresentativeOracleTable();
    TTableInfoMapper mapper(&dictionary);
    const auto info = mapper.Map("Oracle", "HR", "EMP_DATA", "MySQL", "target_db", "EMP_DATA");
    EXPECT_EQ(dictionary.Asked, std::vector<std::string>{"HR.EMP_DATA"});
    EXPECT_EQ(info->SchemaName, "target_db");
    EXPECT_EQ(info->TableName, "EMP_DATA");
    TMysqlTableCreator creator;
    creator.SetTableInfo(info.get());
    creator.Build();
    EXPECT_TRUE(test::MatchesGolden(creator.GetScript(), "oracle_emp_data_to_mysql.sql"));
}

TEST(TableInfoMapper, SimplifyDefaultValueKeepsTheValueOnly) {
    struct TCase {
        const char* In;
        const char* Out;
    };
    const TCase cases[] = {
        {"'abc'", "abc"},
        {"'O''Brien'", "O'Brien"},
        {"'abc' \n", "abc"},
        {"(0)", "0"},
        {"((1))", "1"},
        {"nextval('orders_id_seq'::regclass)", ""},
        {"'a'::character varying", "a"},
        {"N'abc'", "abc"},
        {"sysdate", "sysdate"},
        {"NULL", "NULL"},
        {"12", "12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TTableInfoMapper::SimplifyDefaultValue(c.In), c.Out) << c.In;
    }
}

TEST(TableInfoMapper, OracleToMysqlDefaultsFollowTheDestinationTypes) {
    TTableInfo info = MakeTable("", "t",
                                {{"V", "varchar2(30)", "'abc'"},
                                 {"C", "clob", "'x'"},
                                 {"D", "date", "sysdate"},
                                 {"N", "number(10,0)", "NULL"},
                                 {"S", "varchar2(5)", "null"},
                                 {"T", "timestamp(3)", "SYSTIMESTAMP"},
                                 {"Z", "number(10,0)"}});
    TTableInfoMapper mapper;
    test::TLogCapture log;
    mapper.ConvertTableInfo(info, "Oracle", "Mysql");
    EXPECT_EQ(info.FieldTypes.Value("V"), "varchar(30)");
    EXPECT_EQ(info.DefaultValues.Value("V"), "abc");
    EXPECT_FALSE(info.DefaultValues.Contains("C"));
    EXPECT_EQ(info.FieldTypes.Value("D"), "datetime");
    EXPECT_FALSE(info.DefaultValues.Contains("D"));
    EXPECT_EQ(info.DefaultValues.Value("N"), "0");
    EXPECT_FALSE(info.DefaultValues.Contains("S"));
    EXPECT_EQ(info.FieldTypes.Value("T"), "datetime(3)");
    EXPECT_EQ(info.DefaultValues.Value("T"), "SYSTIMESTAMP");
    EXPECT_NE(log.Text().find("TTableInfoMapper.SimplifyDefaultValue: 'abc' => abc"), std::string::npos);
    EXPECT_NE(log.Text().find("TTableInfoMapper.ConvertDefaultValuesByDestDBType: NULL => 0"),
              std::string::npos);

    // The single timestamp keeps its default as CURRENT_TIMESTAMP with its own precision.
    TMysqlTableCreator creator;
    creator.SetTableInfo(&info);
    creator.Build();
    EXPECT_NE(creator.GetSql().find("`T` datetime(3) DEFAULT CURRENT_TIMESTAMP(3) ,"), std::string::npos)
        << creator.GetSql();
}

TEST(TableInfoMapper, SeveralTimestampColumnsLoseTheirDefaults) {
    for (const char* second : {"timestamp(6)", "timestamp"}) {
        TTableInfo info =
            MakeTable("", "t", {{"A", "timestamp(6)", "SYSTIMESTAMP"}, {"B", second, "SYSTIMESTAMP"}});
        TTableInfoMapper mapper;
        mapper.ConvertTableInfo(info, "Oracle", "Mysql");
        EXPECT_FALSE(info.DefaultValues.Contains("A")) << second;
        EXPECT_FALSE(info.DefaultValues.Contains("B")) << second;
    }
    // From MySQL to Oracle two timestamps keep theirs: the rule belongs to MySQL.
    TTableInfo info = MakeTable("", "t", {{"A", "timestamp", "CURRENT_TIMESTAMP"}, {"B", "timestamp", "x"}});
    TTableInfoMapper mapper;
    mapper.ConvertTableInfo(info, "Mysql", "Oracle");
    EXPECT_TRUE(info.DefaultValues.Contains("A"));
    EXPECT_TRUE(info.DefaultValues.Contains("B"));
}

TEST(TableInfoMapper, IndexesTheDestinationCannotHoldAreDropped) {
    TTableInfo info = MakeTable("", "t", {{"C", "clob", "", true}, {"B", "blob"}, {"V", "varchar2(10)"}},
                                {{"IX_C", "C", "NON_UNIQUE"},
                                 {"IX_B", "B", "UNIQUE"},
                                 {"IX_CV", "C,V", "NON_UNIQUE"},
                                 {"IX_V", "V", "NON_UNIQUE"}});
    TTableInfoMapper mapper;
    mapper.ConvertTableInfo(info, "Oracle", "Mysql");
    EXPECT_FALSE(info.IndexColumns.Contains("IX_C"));
    EXPECT_FALSE(info.IndexKinds.Contains("IX_C"));
    EXPECT_FALSE(info.IndexColumns.Contains("IX_B"));
    EXPECT_EQ(info.IndexColumns.Value("IX_CV"), "C,V");
    EXPECT_EQ(info.IndexColumns.Value("IX_V"), "V");
    EXPECT_FALSE(info.PrimaryKeys.BoolValue("C"));
    EXPECT_EQ(info.PrimaryKeys.Value("C"), "false");
}

TEST(TableInfoMapper, MysqlSourceDefaultsAndAutoIncrementKeys) {
    TTableInfo info = MakeTable(
        "", "t",
        {{"id", "int", "\"5\"", false, true}, {"b", "bit", "b'1'"}, {"n", "numeric(18,0)", "", false, true}});
    TTableInfoMapper mapper;
    mapper.ConvertTableInfo(info, "MySQL", "Oracle");
    EXPECT_EQ(info.DefaultValues.Value("id"), "5");
    EXPECT_EQ(info.DefaultValues.Value("b"), "1");
    EXPECT_EQ(info.FieldTypes.Value("b"), "number(1)");
    EXPECT_TRUE(info.PrimaryKeys.BoolValue("id"));
    EXPECT_TRUE(info.PrimaryKeys.BoolValue("n"));
}

TEST(TableInfoMapper, DictionaryErrorsPropagate) {
    test::TFakeDictionary dictionary;
    dictionary.Error = "ORA-00942: table or view does not exist";
    TTableInfoMapper mapper(&dictionary);
    try {
        mapper.Map("Oracle", "HR", "NOPE", "Mysql", "db", "NOPE");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "ORA-00942: table or view does not exist");
    }
}

TEST(TableInfoMapper, DefaultNullIsNoDefaultButTheTextNullStays) {
    // MariaDB's catalog reports a nullable column without default as the text NULL.
    for (const char* dest : {"Mysql", "MySQL"}) {
        TTableInfo info = MakeTable("", "t", {{"amount", "decimal(18,4)", "NULL"}, {"code", "varchar(10)", "'NULL'"}});
        TTableInfoMapper mapper;
        mapper.ConvertTableInfo(info, "Mysql", dest);
        EXPECT_FALSE(info.DefaultValues.Contains("amount")) << dest;
        EXPECT_EQ(info.DefaultValues.Value("code"), "NULL") << dest << ": a quoted text stays a value";
    }
}

}  // namespace
}  // namespace verrandel
