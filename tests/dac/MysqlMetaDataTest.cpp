/*
 * Checks the "Tables", "Columns", "Indexes" and "IndexColumns" metadata kinds against a small
 * catalog of two tables and a view. Restrictions are a map of field name to value that narrows
 * each result. It also checks that an injection-shaped restriction value matches nothing, and that
 * an unknown kind is refused.
 */
#include <gtest/gtest.h>

#include "MysqlTestSchema.h"
#include "dac/UUniMetaData.h"

namespace verrandel::test {
namespace {

// Opens meta and joins the named fields of each row with '|', giving one string per row.
std::vector<std::string> Rows(TUniMetaData& meta, const std::vector<std::string>& columns) {
    std::vector<std::string> rows;
    meta.Open();
    for (; !meta.Eof(); meta.Next()) {
        std::string row;
        for (const std::string& c : columns) row += (row.empty() ? "" : "|") + meta.FieldText(c);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(MysqlSchemaTest, MetaDataKindsAnswerFromTheCatalogWithBoundRestrictions) {
    Connection.ExecSQL(
        "create table t1 (id int primary key, name varchar(20) not null default 'x', u int, amount "
        "decimal(10,2), "
        "unique key uk (u), key k2 (name, u))");
    Connection.ExecSQL("create table t2 (a int)");
    Connection.ExecSQL("create view v1 as select id from t1");
    TUniMetaData meta(&Connection);

    meta.MetaDataKind = "Tables";
    meta.Restrictions = {{"TABLE_CATALOG", Schema}, {"TABLE_SCHEMA", Schema}};
    EXPECT_EQ(Rows(meta, {"TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}),
              (std::vector<std::string>{Schema + "|t1|BASE TABLE", Schema + "|t2|BASE TABLE",
                                        Schema + "|v1|VIEW"}));
    // Adding TABLE_TYPE to the existing restrictions narrows the result to the view.
    meta.Restrictions["TABLE_TYPE"] = "VIEW";
    EXPECT_EQ(Rows(meta, {"TABLE_NAME"}), std::vector<std::string>{"v1"});

    meta.MetaDataKind = "Columns";
    meta.Restrictions = {{"TABLE_SCHEMA", Schema}, {"TABLE_NAME", "t1"}};
    // DATA_LENGTH is empty for numeric columns, and precision and scale are empty for varchar.
    // NULLABLE is 0 for the primary key and for name, which is declared not null, and the default
    // keeps its quotes.
    EXPECT_EQ(Rows(meta, {"COLUMN_NAME", "COLUMN_POSITION", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION",
                          "DATA_SCALE", "NULLABLE", "DEFAULT_VALUE"}),
              (std::vector<std::string>{"id|1|int||10|0|0|", "name|2|varchar|20|||0|'x'",
                                        "u|3|int||10|0|1|NULL", "amount|4|decimal||10|2|1|NULL"}));

    meta.MetaDataKind = "Indexes";
    // The Columns restrictions still apply here, so only t1's indexes are listed, sorted by name.
    EXPECT_EQ(Rows(meta, {"TABLE_NAME", "INDEX_NAME", "UNIQUE"}),
              (std::vector<std::string>{"t1|k2|0", "t1|PRIMARY|1", "t1|uk|1"}));

    meta.MetaDataKind = "IndexColumns";
    meta.Restrictions["INDEX_NAME"] = "k2";
    EXPECT_EQ(Rows(meta, {"INDEX_NAME", "COLUMN_NAME", "COLUMN_POSITION"}),
              (std::vector<std::string>{"k2|name|1", "k2|u|2"}));

    // Restriction values are bound, never spliced into the SQL.
    meta.MetaDataKind = "Tables";
    // A value shaped like an injection matches no table name, so the result is empty.
    meta.Restrictions = {{"TABLE_SCHEMA", Schema}, {"TABLE_NAME", "x' or '1'='1"}};
    EXPECT_TRUE(Rows(meta, {"TABLE_NAME"}).empty());

    meta.MetaDataKind = "Triggers";
    try {
        meta.Open();
        ADD_FAILURE() << "unknown kind accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Unknown metadata kind: Triggers");
    }
}

}  // namespace
}  // namespace verrandel::test
