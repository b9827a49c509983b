// Catalog statements and what their rows add to a table's structure, without a server.
#include <gtest/gtest.h>

#include "dac/UUniConnection.h"
#include "metadata/UMysqlDBDictionary.h"
#include "metadata/UOracleDBDictionary.h"

using namespace verrandel;

namespace {

using TParams = std::vector<std::pair<std::string, std::string>>;

TCatalogRow Row(std::initializer_list<std::pair<const std::string, std::string>> values) {
    return TCatalogRow(values);
}

}  // namespace

TEST(OracleDictionarySql, CatalogStatementsBindNames) {
    EXPECT_EQ(
        TOracleDBDictionary::SchemasStatement().Sql,
        "select username from sys.all_users  union all  select 'PUBLIC' username from dual  order by 1");
    EXPECT_EQ(TOracleDBDictionary::DefaultSchemaStatement().Sql,
              "select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual");

    const TParams both{{"TABLE_NAME", "EMP"}, {"SCHEMA_NAME", "HR"}};
    const TParams tableOnly{{"TABLE_NAME", "EMP"}};
    struct Case {
        TCatalogStatement statement;
        std::string sql;
        TParams params;
    };
    const Case cases[] = {
        {TOracleDBDictionary::FieldTypesStatement("HR", "EMP"),
         "SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and "
         "OWNER=:SCHEMA_NAME  "
         "order by COLUMN_ID",
         both},
        {TOracleDBDictionary::FieldTypesStatement(" ", "EMP"),
         "SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and "
         "OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')  order by COLUMN_ID",
         tableOnly},
        {TOracleDBDictionary::ColumnsStatement("HR", "EMP"),
         "SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, DATA_DEFAULT FROM "
         "ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and OWNER=:SCHEMA_NAME  order by COLUMN_ID",
         both},
        {TOracleDBDictionary::ColumnsStatement("", "EMP"),
         "SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, DATA_DEFAULT FROM "
         "ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')  "
         "order by COLUMN_ID",
         tableOnly},
        {TOracleDBDictionary::IndexesStatement("HR", "EMP"),
         "SELECT c.column_name, i.index_name, i.uniqueness FROM all_ind_columns c, all_indexes i where "
         "c.index_owner=i.owner and c.index_name=i.index_name and c.table_owner=i.table_owner and "
         "c.table_name=i.table_name and i.TABLE_NAME=:TABLE_NAME  and "
         "i.TABLE_OWNER=:SCHEMA_NAME  order by i.index_name, c.column_position",
         both},
        {TOracleDBDictionary::PrimaryKeyStatement("HR", "EMP"),
         "SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols WHERE "
         "cons.constraint_type = "
         "'P' AND cons.constraint_name = cols.constraint_name AND cons.table_name = cols.table_name AND "
         "cons.owner = cols.owner AND cons.table_name=:TABLE_NAME AND cons.owner=:SCHEMA_NAME order by "
         "cols.position",
         both},
        {TOracleDBDictionary::PrimaryKeyStatement("", "EMP"),
         "SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols WHERE "
         "cons.constraint_type = "
         "'P' AND cons.constraint_name = cols.constraint_name AND cons.table_name = cols.table_name AND "
         "cons.owner = cols.owner AND cons.table_name=:TABLE_NAME AND "
         "cons.owner=SYS_CONTEXT('USERENV','CURRENT_SCHEMA') order by cols.position",
         tableOnly},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.statement.Sql, c.sql);
        EXPECT_EQ(c.statement.Params, c.params) << c.sql;
    }

    // A quote in a name reaches the server only as a bound value; the text stays the same.
    const auto quoted = TOracleDBDictionary::ColumnsStatement("H'R", "E' OR '1'='1");
    EXPECT_EQ(quoted.Sql, TOracleDBDictionary::ColumnsStatement("HR", "EMP").Sql);
    EXPECT_EQ(quoted.Params, (TParams{{"TABLE_NAME", "E' OR '1'='1"}, {"SCHEMA_NAME", "H'R"}}));
}

TEST(OracleDictionarySql, NamesAreTrimmedAndUnquotedForTheCatalog) {
    const std::pair<const char*, const char*> cases[] = {
        {"EMP", "EMP"}, {"  EMP ", "EMP"},  {"\"MyTable\"", "MyTable"}, {" \"My\"\"T\" ", "My\"T"},
        {"", ""},       {"My\"T", "My\"T"},
    };
    for (const auto& [name, catalogName] : cases) {
        EXPECT_EQ(TOracleDBDictionary::CatalogName(name), catalogName) << name;
    }
    EXPECT_EQ(TOracleDBDictionary::ColumnsStatement("\"hr\"", "\"MyTable\"").Params,
              (TParams{{"TABLE_NAME", "MyTable"}, {"SCHEMA_NAME", "hr"}}));
}

TEST(OracleDictionarySql, RowsOfAScriptedTableGiveItsStructure) {
    TTableInfo info;
    TOracleDBDictionary::AddColumns(
        {
            Row({{"COLUMN_NAME", "ID"},
                 {"DATA_TYPE", "NUMBER"},
                 {"CHAR_LENGTH", "0"},
                 {"DATA_PRECISION", "10"},
                 {"DATA_SCALE", "0"},
                 {"NULLABLE", "N"},
                 {"DATA_DEFAULT", ""}}),
            Row({{"COLUMN_NAME", "ANY_NUM"},
                 {"DATA_TYPE", "NUMBER"},
                 {"CHAR_LENGTH", "0"},
                 {"DATA_PRECISION", ""},
                 {"DATA_SCALE", ""},
                 {"NULLABLE", "Y"},
                 {"DATA_DEFAULT", ""}}),
            Row({{"COLUMN_NAME", "PRICE"},
                 {"DATA_TYPE", "NUMBER"},
                 {"CHAR_LENGTH", "0"},
                 {"DATA_PRECISION", "5"},
                 {"DATA_SCALE", "2"},
                 {"NULLABLE", "Y"},
                 {"DATA_DEFAULT", "0 "}}),
            Row({{"COLUMN_NAME", "NAME"},
                 {"DATA_TYPE", "VARCHAR2"},
                 {"CHAR_LENGTH", "30"},
                 {"DATA_PRECISION", ""},
                 {"DATA_SCALE", ""},
                 {"NULLABLE", "N"},
                 {"DATA_DEFAULT", "'x'"}}),
            Row({{"COLUMN_NAME", "BORN"},
                 {"DATA_TYPE", "DATE"},
                 {"CHAR_LENGTH", "0"},
                 {"NULLABLE", "Y"},
                 {"DATA_DEFAULT", "sysdate"}}),
            Row({{"COLUMN_NAME", "STAMP"},
                 {"DATA_TYPE", "TIMESTAMP(6)"},
                 {"CHAR_LENGTH", "0"},
                 {"DATA_SCALE", "6"},
                 {"NULLABLE", "Y"}}),
            Row({{"COLUMN_NAME", "NOTES"}, {"DATA_TYPE", "CLOB"}, {"CHAR_LENGTH", "0"}, {"NULLABLE", "Y"}}),
            Row({{"COLUMN_NAME", "PIC"}, {"DATA_TYPE", "BLOB"}, {"CHAR_LENGTH", "0"}, {"NULLABLE", "Y"}}),
            Row({{"COLUMN_NAME", "GUID"}, {"DATA_TYPE", "RAW"}, {"CHAR_LENGTH", "0"}, {"NULLABLE", "Y"}}),
        },
        info);
    TOracleDBDictionary::AddIndexes(
        {
            Row({{"COLUMN_NAME", "ID"}, {"INDEX_NAME", "PK_T"}, {"UNIQUENESS", "UNIQUE"}}),
            Row({{"COLUMN_NAME", "NAME"}, {"INDEX_NAME", "IX_NAME_BORN"}, {"UNIQUENESS", "NONUNIQUE"}}),
            Row({{"COLUMN_NAME", "BORN"}, {"INDEX_NAME", "IX_NAME_BORN"}, {"UNIQUENESS", "NONUNIQUE"}}),
        },
        info);
    TOracleDBDictionary::AddPrimaryKey({Row({{"COLUMN_NAME", "ID"}})}, info);

    EXPECT_EQ(info.FieldNames, (std::vector<std::string>{"ID", "ANY_NUM", "PRICE", "NAME", "BORN", "STAMP",
                                                         "NOTES", "PIC", "GUID"}));
    const std::pair<const char*, const char*> types[] = {
        {"ID", "number(10,0)"},   {"ANY_NUM", "number(,)"}, {"PRICE", "number(5,2)"},
        {"NAME", "varchar2(30)"}, {"BORN", "date"},         {"STAMP", "timestamp(6)"},
        {"NOTES", "clob"},        {"PIC", "blob"},          {"GUID", "raw"},
    };
    for (const auto& [column, type] : types) {
        EXPECT_EQ(info.FieldTypes.Value(column), type) << column;
        EXPECT_EQ(info.NotNulls.BoolValue(column),
                  std::string(column) == "ID" || std::string(column) == "NAME")
            << column;
    }
    EXPECT_EQ(info.DefaultValues.Value("PRICE"), "0 ");
    EXPECT_EQ(info.DefaultValues.Value("NAME"), "'x'");
    EXPECT_EQ(info.DefaultValues.Value("BORN"), "sysdate");
    EXPECT_FALSE(info.DefaultValues.Contains("ID"));
    EXPECT_TRUE(info.PrimaryKeys.BoolValue("ID"));
    EXPECT_FALSE(info.PrimaryKeys.BoolValue("NAME"));
    EXPECT_TRUE(info.AutoIncrements.IsEmpty());
    EXPECT_EQ(info.IndexColumns.Value("PK_T"), "ID");
    EXPECT_EQ(info.IndexColumns.Value("IX_NAME_BORN"), "NAME,BORN");
    EXPECT_EQ(info.IndexKinds.Value("PK_T"), "UNIQUE");
    EXPECT_EQ(info.IndexKinds.Value("IX_NAME_BORN"), "NON_UNIQUE");
}

TEST(MysqlDictionarySql, CatalogStatementsBindNames) {
    EXPECT_EQ(TMysqlDBDictionary::SchemasStatement().Sql,
              "select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA");
    const TParams params{{"SCHEMA_NAME", "shop"}, {"TABLE_NAME", "orders"}};
    struct Case {
        TCatalogStatement statement;
        std::string sql;
    };
    const Case cases[] = {
        {TMysqlDBDictionary::FieldTypesStatement("shop", "orders"),
         "SELECT COLUMN_NAME, COLUMN_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA=:SCHEMA_NAME "
         "and "
         "TABLE_NAME =:TABLE_NAME order by ORDINAL_POSITION"},
        {TMysqlDBDictionary::ColumnsStatement("shop", "orders"),
         "SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, CHARACTER_MAXIMUM_LENGTH, "
         "NUMERIC_PRECISION, "
         "NUMERIC_SCALE, EXTRA, DATETIME_PRECISION FROM INFORMATION_SCHEMA.COLUMNS WHERE "
         "TABLE_SCHEMA=:SCHEMA_NAME and "
         "TABLE_NAME "
         "=:TABLE_NAME order by ORDINAL_POSITION"},
        {TMysqlDBDictionary::IndexesStatement("shop", "orders"),
         "SELECT INDEX_NAME,COLUMN_NAME,NON_UNIQUE  FROM INFORMATION_SCHEMA.STATISTICS  WHERE TABLE_SCHEMA = "
         ":SCHEMA_NAME and TABLE_NAME=:TABLE_NAME order by INDEX_NAME, SEQ_IN_INDEX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.statement.Sql, c.sql);
        EXPECT_EQ(c.statement.Params, params) << c.sql;
    }
}

TEST(MysqlDictionarySql, RowsGiveTypesDefaultsAndKeys) {
    TTableInfo info;
    TMysqlDBDictionary::AddColumns(
        {
            Row({{"COLUMN_NAME", "id"},
                 {"DATA_TYPE", "int"},
                 {"IS_NULLABLE", "NO"},
                 {"EXTRA", "auto_increment"}}),
            Row({{"COLUMN_NAME", "price"},
                 {"DATA_TYPE", "DECIMAL"},
                 {"NUMERIC_PRECISION", "12"},
                 {"NUMERIC_SCALE", "4"},
                 {"IS_NULLABLE", "YES"},
                 {"COLUMN_DEFAULT", "0.0000"}}),
            Row({{"COLUMN_NAME", "code"},
                 {"DATA_TYPE", "char"},
                 {"CHARACTER_MAXIMUM_LENGTH", "3"},
                 {"IS_NULLABLE", "YES"},
                 {"COLUMN_DEFAULT", "NULL"}}),
            Row({{"COLUMN_NAME", "name"},
                 {"DATA_TYPE", "varchar"},
                 {"CHARACTER_MAXIMUM_LENGTH", "50"},
                 {"IS_NULLABLE", "NO"},
                 {"COLUMN_DEFAULT", "'n/a'"}}),
            Row({{"COLUMN_NAME", "kind"},
                 {"DATA_TYPE", "enum"},
                 {"CHARACTER_MAXIMUM_LENGTH", "5"},
                 {"IS_NULLABLE", "YES"}}),
            Row({{"COLUMN_NAME", "raw"},
                 {"DATA_TYPE", "varbinary"},
                 {"CHARACTER_MAXIMUM_LENGTH", "16"},
                 {"IS_NULLABLE", "YES"}}),
            Row({{"COLUMN_NAME", "fixed"},
                 {"DATA_TYPE", "binary"},
                 {"CHARACTER_MAXIMUM_LENGTH", "4"},
                 {"IS_NULLABLE", "YES"}}),
            Row({{"COLUMN_NAME", "flags"},
                 {"DATA_TYPE", "set"},
                 {"CHARACTER_MAXIMUM_LENGTH", "7"},
                 {"IS_NULLABLE", "YES"}}),
            Row({{"COLUMN_NAME", "bits"},
                 {"DATA_TYPE", "bit"},
                 {"NUMERIC_PRECISION", "10"},
                 {"IS_NULLABLE", "YES"}}),
            Row({{"COLUMN_NAME", "body"},
                 {"DATA_TYPE", "mediumtext"},
                 {"CHARACTER_MAXIMUM_LENGTH", "16777215"},
                 {"IS_NULLABLE", "YES"}}),
            Row({{"COLUMN_NAME", "made"},
                 {"DATA_TYPE", "datetime"},
                 {"IS_NULLABLE", "YES"},
                 {"COLUMN_DEFAULT", "current_timestamp()"},
                 {"EXTRA", "on update current_timestamp()"}}),
        },
        info);
    TMysqlDBDictionary::AddIndexes(
        {
            Row({{"INDEX_NAME", "PRIMARY"}, {"COLUMN_NAME", "id"}, {"NON_UNIQUE", "0"}}),
            Row({{"INDEX_NAME", "ux_code"}, {"COLUMN_NAME", "code"}, {"NON_UNIQUE", "0"}}),
            Row({{"INDEX_NAME", "ix_name_made"}, {"COLUMN_NAME", "name"}, {"NON_UNIQUE", "1"}}),
            Row({{"INDEX_NAME", "ix_name_made"}, {"COLUMN_NAME", "made"}, {"NON_UNIQUE", "1"}}),
        },
        info);

    const std::pair<const char*, const char*> types[] = {
        {"id", "int"},          {"price", "decimal(12,4)"}, {"code", "char(3)"},    {"name", "varchar(50)"},
        {"kind", "enum(5)"},    {"raw", "varbinary(16)"},   {"body", "mediumtext"}, {"made", "datetime"},
        {"fixed", "binary(4)"}, {"flags", "set(7)"},        {"bits", "bit(10)"},
    };
    for (const auto& [column, type] : types) {
        EXPECT_EQ(info.FieldTypes.Value(column), type) << column;
    }
    EXPECT_TRUE(info.NotNulls.BoolValue("id"));
    EXPECT_TRUE(info.NotNulls.BoolValue("name"));
    EXPECT_FALSE(info.NotNulls.BoolValue("price"));
    EXPECT_TRUE(info.AutoIncrements.BoolValue("id"));
    EXPECT_FALSE(info.AutoIncrements.BoolValue("made"));
    EXPECT_EQ(info.DefaultValues.Value("price"), "0.0000");
    EXPECT_EQ(info.DefaultValues.Value("code"), "NULL");
    EXPECT_EQ(info.DefaultValues.Value("made"), "current_timestamp()");
    EXPECT_FALSE(info.DefaultValues.Contains("id"));

    EXPECT_TRUE(info.PrimaryKeys.BoolValue("id"));
    EXPECT_EQ(info.PrimaryKeys.Count(), 1u);
    EXPECT_FALSE(info.IndexColumns.Contains("PRIMARY"));
    EXPECT_EQ(info.IndexColumns.Value("ux_code"), "code");
    EXPECT_EQ(info.IndexKinds.Value("ux_code"), "UNIQUE");
    EXPECT_EQ(info.IndexColumns.Value("ix_name_made"), "name,made");
    EXPECT_EQ(info.IndexKinds.Value("ix_name_made"), "NON_UNIQUE");
}

TEST(Dictionary, TableStatementsConnectionNameAndMetadataTypes) {
    TUniConnection connection;
    connection.ProviderName = "MySQL";
    connection.Username = "app";
    connection.Server = "db1";
    connection.Port = 3306;
    connection.Database = "shop";
    auto dictionary = CreateByDBType<TDBDictionary>(connection.ProviderName, "DBDictionary", "TDBDictionary");
    ASSERT_EQ(dictionary->ClassName(), "TMysqlDBDictionary");
    dictionary->SetConnection(&connection);
    EXPECT_EQ(dictionary->Helper().ClassName(), "TMysqlDBHelper");
    EXPECT_EQ(dictionary->GetSelectAllSql(" shop ", "orders"), "select * from `shop`.`orders`");
    EXPECT_EQ(dictionary->GetCountSql("", "orders"), "select count(1) from `orders`");
    EXPECT_EQ(dictionary->GetDropTableSql("shop", "orders"), "drop table `shop`.`orders`");
    EXPECT_EQ(dictionary->GetConnectionName(), "app@db1:3306:shop");
    EXPECT_EQ(dictionary->GetDefaultSchema(), "shop");
    EXPECT_TRUE(dictionary->IsServerDatabase());
    EXPECT_FALSE(dictionary->CanCountRecords("select * from (select 1) x"));

    struct NameCase {
        std::string user, server;
        int port;
        std::string database, name;
    };
    const NameCase names[] = {
        {"", "db1", 0, "", "db1"},
        {"app", "", 0, "", "app@"},
        {"app", "db1", 3306, "", "app@db1:3306"},
        {"", "", 0, "shop", "shop"},
    };
    for (const auto& n : names) {
        connection.Username = n.user;
        connection.Server = n.server;
        connection.Port = n.port;
        connection.Database = n.database;
        EXPECT_EQ(dictionary->GetConnectionName(), n.name);
    }

    TUniConnection oracleConnection;
    oracleConnection.ProviderName = "Oracle";
    auto oracle = CreateByDBType<TDBDictionary>("Oracle", "DBDictionary", "TDBDictionary");
    ASSERT_EQ(oracle->ClassName(), "TOracleDBDictionary");
    oracle->SetConnection(&oracleConnection);
    EXPECT_EQ(oracle->GetDropTableSql("HR", "EMP"), "drop table \"HR\".\"EMP\"");
    EXPECT_FALSE(oracle->CanCountRecords("select * from t pivot (sum(a) for b in (1))"));

    const std::pair<TCatalogRow, std::pair<const char*, const char*>> typeCases[] = {
        {Row({{"DATA_TYPE", "DECIMAL"}, {"DATA_PRECISION", "10"}, {"DATA_SCALE", "2"}}),
         {"decimal(10,2)", "decimal(10,2)"}},
        {Row({{"DATA_TYPE", "nvarchar"}, {"DATA_LENGTH", "-1"}}), {"nvarchar(-1)", "nvarchar(MAX)"}},
        {Row({{"DATA_TYPE", "VARCHAR2"}, {"DATA_LENGTH", "20"}}), {"varchar2", "varchar2(20)"}},
        {Row({{"DATA_TYPE", "int"}, {"DATA_LENGTH", "4"}}), {"int", "int"}},
    };
    for (const auto& [row, expected] : typeCases) {
        EXPECT_EQ(TDBDictionary::MetaDataTypeText(row, false), expected.first);
        EXPECT_EQ(TDBDictionary::MetaDataTypeText(row, true), expected.second);
    }
}

TEST(Dictionary, UniqueKeyColumnsSkipMultiColumnAndNonUniqueIndexes) {
    struct TScriptedIndexes : TMysqlDBDictionary {
        void ReadIndexes(const std::string&, const std::string&, TTableInfo& info) override {
            info.AppendIndexColumn("ux_a", "a");
            info.IndexKinds.SetValue("ux_a", "UNIQUE");
            info.AppendIndexColumn("ux_bc", "b");
            info.AppendIndexColumn("ux_bc", "c");
            info.IndexKinds.SetValue("ux_bc", "UNIQUE");
            info.AppendIndexColumn("ix_d", "d");
            info.IndexKinds.SetValue("ix_d", "NON_UNIQUE");
            info.AppendIndexColumn("ux_e", "e");
            info.IndexKinds.SetValue("ux_e", "UNIQUE");
        }
    } dictionary;
    EXPECT_EQ(dictionary.GetUniqueKeyColumns("s", "t"), (std::vector<std::string>{"a", "e"}));
}
