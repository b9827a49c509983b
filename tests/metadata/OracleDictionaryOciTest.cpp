// The Oracle dictionary over the Oracle provider, against the client-library double: the
// catalog rows come back through real binds, describes and fetches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ULog.h"
#include "app/UMemoryLogAppender.h"
#include "dac/UUniConnection.h"
#include "dac/oracle/OciDoubleClient.h"
#include "metadata/UOracleDBDictionary.h"

using namespace verrandel;
using ::testing::HasSubstr;

namespace {

// SQLT describe codes as the client reports them.
enum : int { kVarchar = 1, kNumber = 2, kLong = 8 };

// Each test scripts catalog tables on Double and then calls the dictionary. Members are built in
// declaration order and destroyed in reverse. So Double exists before SetUp connects and outlives
// the connection, and FDictionary is destroyed before the connection it points at.
class OracleDictionaryOci : public ::testing::Test {
protected:
    void SetUp() override {
        FConnection.ProviderName = "Oracle";
        FConnection.Server = "SALES";
        FConnection.Username = "scott";
        FConnection.Password = "tiger";
        FConnection.Connect();
        // The dictionary comes from the factory keyed by the "Oracle" type and the TDBDictionary
        // names rather than by naming TOracleDBDictionary. It is handed the connection as a raw
        // pointer, so FConnection has to outlive it.
        FDictionary = CreateByDBType<TDBDictionary>("Oracle", "DBDictionary", "TDBDictionary");
        FDictionary->SetConnection(&FConnection);
    }

    // A catalog table whose rows are given as texts ("" for NULL).
    void Table(const char* name, const std::vector<std::pair<const char*, int>>& columns,
               const std::vector<std::vector<std::string>>& rows, const char* route) {
        // NUMBER columns are added with a size of 22 and every other code with 4000. Rows are then
        // filled cell by cell in column order.
        for (const auto& [column, type] : columns) {
            Double.AddColumn(name, column, type, type == kNumber ? 22 : 4000);
        }
        for (const auto& row : rows) {
            Double.AddRow(name);
            for (size_t c = 0; c < row.size(); ++c) {
                // An empty text is scripted as NULL, so these tables cannot hold an empty but
                // non-NULL string.
                if (row[c].empty()) {
                    Double.SetNull(name, static_cast<int>(c));
                } else {
                    Double.SetCell(name, static_cast<int>(c), row[c]);
                }
            }
        }
        // route is text of the catalog statement that this table is meant to answer.
        Double.Route(route, name);
    }

    test::TOciDouble Double;
    TUniConnection FConnection;
    std::unique_ptr<TDBDictionary> FDictionary;
};

TEST_F(OracleDictionaryOci, TableInfoOfAScriptedTable) {
    Table("COLS",
          {{"COLUMN_NAME", kVarchar},
           {"DATA_TYPE", kVarchar},
           {"CHAR_LENGTH", kNumber},
           {"DATA_PRECISION", kNumber},
           {"DATA_SCALE", kNumber},
           {"NULLABLE", kVarchar},
           {"DATA_DEFAULT", kLong}},
          {
              {"ID", "NUMBER", "0", "10", "0", "N", ""},
              {"AMOUNT", "NUMBER", "0", "", "", "Y", ""},
              {"PRICE", "NUMBER", "0", "5", "2", "Y", "0 "},
              {"NAME", "VARCHAR2", "30", "", "", "N", "'none'"},
              {"BORN", "DATE", "0", "", "", "Y", "sysdate"},
              {"STAMP", "TIMESTAMP(6)", "0", "", "6", "Y", ""},
              {"NOTES", "CLOB", "0", "", "", "Y", ""},
              {"PIC", "BLOB", "0", "", "", "Y", ""},
              {"GUID", "RAW", "0", "", "", "Y", ""},
          },
          "CHAR_LENGTH");
    Table("IDX", {{"COLUMN_NAME", kVarchar}, {"INDEX_NAME", kVarchar}, {"UNIQUENESS", kVarchar}},
          {{"ID", "EMP_PK", "UNIQUE"},
           {"NAME", "EMP_NAME_BORN", "NONUNIQUE"},
           {"BORN", "EMP_NAME_BORN", "NONUNIQUE"}},
          "all_ind_columns");
    Table("PK", {{"COLUMN_NAME", kVarchar}}, {{"ID"}}, "all_constraints");

    // The name is passed quoted, so its mixed case is kept. The statements checked below are built
    // for Emp, and the binds carry Emp without the quotes.
    const auto info = FDictionary->GetTableInfo("hr", "\"Emp\"");
    EXPECT_EQ(info->FieldNames, (std::vector<std::string>{"ID", "AMOUNT", "PRICE", "NAME", "BORN", "STAMP",
                                                          "NOTES", "PIC", "GUID"}));
    // Types are rebuilt from the rows in lower case. NUMBER with precision 10 and scale 0 gives
    // number(10,0), and with both NULL gives number(,). VARCHAR2 takes its CHAR_LENGTH of 30, and
    // TIMESTAMP(6) keeps its own text even though DATA_SCALE is 6.
    EXPECT_EQ(info->FieldTypes.Text(),
              "ID=number(10,0)\r\nAMOUNT=number(,)\r\nPRICE=number(5,2)\r\nNAME=varchar2(30)\r\nBORN=date\r\n"
              "STAMP=timestamp(6)\r\nNOTES=clob\r\nPIC=blob\r\nGUID=raw\r\n");
    // NULLABLE 'N' becomes -1 and 'Y' becomes 0.
    EXPECT_EQ(
        info->NotNulls.Text(),
        "ID=-1\r\nAMOUNT=0\r\nPRICE=0\r\nNAME=-1\r\nBORN=0\r\nSTAMP=0\r\nNOTES=0\r\nPIC=0\r\nGUID=0\r\n");
    // Only non-NULL DATA_DEFAULT values are listed, and the trailing blank of "0 " is kept as
    // fetched.
    EXPECT_EQ(info->DefaultValues.Text(), "PRICE=0 \r\nNAME='none'\r\nBORN=sysdate\r\n");
    EXPECT_EQ(info->PrimaryKeys.Text(), "ID=-1\r\n");
    // The NUMBER primary key ID is not reported as auto-increment.
    EXPECT_TRUE(info->AutoIncrements.IsEmpty());
    // Columns of one index join with commas in row order, NAME then BORN, and NONUNIQUE is
    // reported as NON_UNIQUE.
    EXPECT_EQ(info->IndexColumns.Text(), "EMP_PK=ID\r\nEMP_NAME_BORN=NAME,BORN\r\n");
    EXPECT_EQ(info->IndexKinds.Text(), "EMP_PK=UNIQUE\r\nEMP_NAME_BORN=NON_UNIQUE\r\n");

    // The statements reach the client as written, with the un-quoted names bound.
    const std::string journal = Double.Journal();
    // Each PREPARE line must match the builder's whole statement. The trailing newline keeps a
    // longer statement from passing on a shared prefix.
    EXPECT_THAT(journal,
                HasSubstr("PREPARE " + TOracleDBDictionary::ColumnsStatement("hr", "Emp").Sql + "\n"));
    EXPECT_THAT(journal,
                HasSubstr("PREPARE " + TOracleDBDictionary::IndexesStatement("hr", "Emp").Sql + "\n"));
    EXPECT_THAT(journal,
                HasSubstr("PREPARE " + TOracleDBDictionary::PrimaryKeyStatement("hr", "Emp").Sql + "\n"));
    EXPECT_THAT(journal, HasSubstr("BIND :TABLE_NAME[0]=Emp\n"));
    EXPECT_THAT(journal, HasSubstr("BIND :SCHEMA_NAME[0]=hr\n"));
}

TEST_F(OracleDictionaryOci, IndexesOfAnotherSchemasTableLeaveOutFunctionBasedAndDescendingOnes) {
    Table("COLS", {{"COLUMN_NAME", kVarchar}, {"DATA_TYPE", kVarchar}, {"CHAR_LENGTH", kNumber}},
          {{"ID", "NUMBER", "0"}, {"NAME", "VARCHAR2", "30"}, {"BORN", "DATE", "0"}}, "CHAR_LENGTH");
    // The catalog lists the hidden column of an expression or a descending key as SYS_NC...$.
    Table("IDX", {{"COLUMN_NAME", kVarchar}, {"INDEX_NAME", kVarchar}, {"UNIQUENESS", kVarchar}},
          {{"ID", "EMP_PK", "UNIQUE"},
           {"SYS_NC00004$", "EMP_UPPER_NAME", "NONUNIQUE"},
           {"NAME", "EMP_NAME_BORN_DESC", "NONUNIQUE"},
           {"SYS_NC00005$", "EMP_NAME_BORN_DESC", "NONUNIQUE"},
           {"NAME", "EMP_NAME", "NONUNIQUE"}},
          "all_ind_columns");
    Table("PK", {{"COLUMN_NAME", kVarchar}}, {{"ID"}}, "all_constraints");
    // The appender is attached only around GetTableInfo, so the lines checked below come from this
    // one call.
    TMemoryLogAppender log(llInfo);
    TLog::Global().AddAppender(&log);
    const auto info = FDictionary->GetTableInfo("HR", "EMP");
    TLog::Global().RemoveAppender(&log);
    // EMP_NAME_BORN_DESC is left out as a whole even though its NAME column is plain; one hidden
    // column is enough.
    EXPECT_EQ(info->IndexColumns.Text(), "EMP_PK=ID\r\nEMP_NAME=NAME\r\n");
    EXPECT_EQ(info->IndexKinds.Text(), "EMP_PK=UNIQUE\r\nEMP_NAME=NON_UNIQUE\r\n");
    std::string lines;
    for (const std::string& line : log.Lines()) {
        lines += line + "\n";
    }
    EXPECT_THAT(lines, HasSubstr("Index EMP_UPPER_NAME of EMP is not created: it has a function-based or "
                                 "descending column (SYS_NC00004$)"));
    // The second message is checked only up to the index and table names.
    EXPECT_THAT(lines, HasSubstr("Index EMP_NAME_BORN_DESC of EMP is not created"));
    // The indexes of the owner's table, whoever owns them; no schema means the current one.
    EXPECT_THAT(Double.Journal(), HasSubstr("FROM all_ind_columns c, all_indexes i"));
    EXPECT_THAT(Double.Journal(), HasSubstr("BIND :SCHEMA_NAME[0]=HR\n"));
    // The builder alone shows the empty-schema form: the owner is then taken from SYS_CONTEXT
    // instead of being bound.
    EXPECT_THAT(TOracleDBDictionary::IndexesStatement("", "EMP").Sql,
                HasSubstr("i.TABLE_OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')"));
}

TEST_F(OracleDictionaryOci, RecycleBinTablesAreNotListed) {
    Table("TABS",
          {{"TABLE_CATALOG", kVarchar},
           {"TABLE_SCHEMA", kVarchar},
           {"TABLE_NAME", kVarchar},
           {"TABLE_TYPE", kVarchar}},
          {{"", "HR", "BIN$5PiuADHVEeOYqgMAAB4M4A==$0", "TABLE"}, {"", "HR", "EMP", "TABLE"}}, "ALL_TABLES");
    TMemoryLogAppender log(llInfo);
    TLog::Global().AddAppender(&log);
    // The double still returns the recycle-bin row although the query filters on DROPPED = 'NO'.
    // This checks that GetTables also removes such names from the rows it reads.
    EXPECT_EQ(FDictionary->GetTables("HR"), (std::vector<std::string>{"EMP"}));
    TLog::Global().RemoveAppender(&log);
    EXPECT_THAT(Double.Journal(),
                HasSubstr("FROM ALL_TABLES WHERE DROPPED = 'NO' AND OWNER = :TABLE_SCHEMA"));
    // ASSERT stops the test before back() could be called on an empty list.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_THAT(log.Lines().back(), HasSubstr("HR.BIN$5PiuADHVEeOYqgMAAB4M4A==$0 is in the recycle bin"));
}

TEST_F(OracleDictionaryOci, SchemasDefaultSchemaAndQuotedNames) {
    Table("USERS", {{"USERNAME", kVarchar}}, {{"HR"}, {"PUBLIC"}}, "sys.all_users");
    Table("CUR", {{"CURRENT_SCHEMA", kVarchar}}, {{"SCOTT"}}, "USERENV");
    Table("TYPES", {{"COLUMN_NAME", kVarchar}, {"DATA_TYPE", kVarchar}}, {{"X", "VARCHAR2"}},
          "COLUMN_NAME,DATA_TYPE");
    // USERS and CUR answer through the routes "sys.all_users" and "USERENV". The schema list keeps
    // catalog order.
    EXPECT_EQ(FDictionary->GetSchemas(), (std::vector<std::string>{"HR", "PUBLIC"}));
    EXPECT_EQ(FDictionary->GetDefaultSchema(), "SCOTT");
    // The quote-laden name reaches the client only as a bound value, and the one scripted row
    // comes back unchanged.
    EXPECT_EQ(FDictionary->GetDBFieldTypes("HR", "O'Brien' or '1'='1").Text(), "X=VARCHAR2\r\n");
    EXPECT_THAT(Double.Journal(), HasSubstr("BIND :TABLE_NAME[0]=O'Brien' or '1'='1\n"));

    // No catalog table answers: the default schema is empty, the field names an empty list.
    Double.Reset();
    FConnection.Disconnect();
    FConnection.Connect();
    // With nothing scripted, GetDefaultSchema and GetFieldNames give empty results, while
    // GetTableInfo raises EDatabaseError.
    EXPECT_EQ(FDictionary->GetDefaultSchema(), "");
    EXPECT_TRUE(FDictionary->GetFieldNames("HR", "GONE").empty());
    EXPECT_THROW(FDictionary->GetTableInfo("HR", "GONE"), EDatabaseError);
}

}  // namespace
