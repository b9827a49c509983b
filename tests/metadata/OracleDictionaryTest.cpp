// The Oracle dictionary over a scripted session: the catalog statements it sends, the values it
// binds, and the structure it builds from the rows.
#include <gtest/gtest.h>

#include <optional>

#include "dac/UDacProvider.h"
#include "dac/UUniConnection.h"
#include "metadata/UOracleDBDictionary.h"
#include "metadata/UOracleDBHelper.h"

using namespace verrandel;

namespace {

using TCell = std::optional<std::string>;

// One canned result, used for the first opened statement whose SQL contains SqlPart. Its cells
// follow the order of Columns, with std::nullopt for NULL. With Fails set, that statement throws
// an ORA error instead.
struct TAnswer {
    std::string SqlPart;  // answers statements containing this text
    std::vector<std::string> Columns;
    std::vector<std::vector<TCell>> Rows;
    bool Fails = false;
};

// Answers are tried in vector order and the first match wins. Sent grows by one entry per opened
// statement, matched or not.
struct TScript {
    std::vector<TAnswer> Answers;
    std::vector<std::pair<std::string, std::vector<std::string>>> Sent;  // SQL and bound texts
};

// Statements are created by the provider with no link back to the fixture, so they reach the
// script through this pointer. SetUp sets it, TearDown clears it, and it must be non-null whenever
// a statement is opened.
TScript* GScript = nullptr;

// Reports every column as ftString and hands cells out as text. It holds a reference to its
// TAnswer, so it must not outlive the script's Answers vector, which the tests reassign between
// calls.
class TScriptedResult : public IDacResult {
public:
    explicit TScriptedResult(const TAnswer& answer) : FAnswer(answer) {
        for (const auto& name : answer.Columns) {
            TDacColumn column;
            column.Name = name;
            column.FieldType = TFieldType::ftString;
            FColumns.push_back(column);
        }
    }
    const std::vector<TDacColumn>& Columns() const override { return FColumns; }
    // FRow starts at -1, so the first Fetch moves to row 0: with two rows, Fetch returns true,
    // true, then false. Value is only valid after a Fetch that returned true; otherwise at()
    // throws std::out_of_range.
    bool Fetch() override { return ++FRow < static_cast<int>(FAnswer.Rows.size()); }
    TDacFieldView Value(size_t column) const override {
        TDacFieldView view;
        const TCell& cell = FAnswer.Rows.at(static_cast<size_t>(FRow)).at(column);
        // A NULL cell sets IsNull and leaves Data at its default.
        view.IsNull = !cell.has_value();
        if (cell) {
            view.Data = *cell;
        }
        return view;
    }

private:
    const TAnswer& FAnswer;
    std::vector<TDacColumn> FColumns;
    int FRow = -1;
};

class TScriptedStatement : public IDacStatement {
public:
    explicit TScriptedStatement(std::string sql) : FSql(std::move(sql)) {}
    void Prepare() override { FPrepared = true; }
    bool Prepared() const override { return FPrepared; }
    // Each Bind replaces the earlier texts, keeping one text per occurrence in the order given.
    void Bind(const std::vector<const TDacParam*>& occurrences) override {
        FBound.clear();
        for (const TDacParam* param : occurrences) {
            FBound.push_back(param->Value().Text);
        }
    }
    int64_t Execute() override { return 0; }
    int64_t ExecuteArray(size_t) override { return 0; }
    std::unique_ptr<IDacResult> Open(int) override {
        // The statement is recorded before any matching, so failing and unmatched statements also
        // appear in Sent; SchemasDefaultSchemaAndFailures reads such an entry through Sent.back().
        GScript->Sent.emplace_back(FSql, FBound);
        for (const auto& answer : GScript->Answers) {
            if (FSql.find(answer.SqlPart) != std::string::npos) {
                if (answer.Fails) {
                    throw EDatabaseError("ORA-00942: table or view does not exist");
                }
                return std::make_unique<TScriptedResult>(answer);
            }
        }
        // A statement with no matching answer fails the same way as a scripted failure, with
        // EDatabaseError.
        throw EDatabaseError("no scripted answer for: " + FSql);
    }

private:
    std::string FSql;
    std::vector<std::string> FBound;
    bool FPrepared = false;
};

class TScriptedSession : public IDacSession {
public:
    void Close() override {}
    bool Ping() override { return true; }
    std::string ServerVersion() override { return "scripted"; }
    // Placeholders take the :name form that the expected SQL texts in these tests contain.
    std::string Placeholder(const std::string& name, size_t) const override { return ":" + name; }
    std::unique_ptr<IDacStatement> CreateStatement(const std::string& sql) override {
        return std::make_unique<TScriptedStatement>(sql);
    }
    int64_t ExecuteDirect(const std::string&) override { return 0; }
    void StartTransaction() override {}
    void Commit() override {}
    void Rollback() override {}
    bool InTransaction() const override { return false; }
    int64_t BulkLoad(const std::string&, const std::vector<TDacLoadColumn>&, const TRowSource&) override {
        return 0;
    }
    // GetDefaultSchema still returns an empty text when the CURRENT_SCHEMA query fails. So the
    // dictionary takes the default schema from that query, not from this value.
    std::string CurrentSchema() override { return "HR"; }
    std::vector<TSpecificOptions> MetaData(const std::string&, const TSpecificOptions&) override {
        return {};
    }
};

class TScriptedProvider : public IDacProvider {
public:
    std::string Name() const override { return "ScriptedOracle"; }
    std::unique_ptr<IDacSession> Connect(const TDacConnectParams&) override {
        return std::make_unique<TScriptedSession>();
    }
};

class OracleDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        // The scripted provider speaks the Oracle dialect.
        static const bool registered = [] {
            RegisterDacProvider("ScriptedOracle", [] { return std::make_unique<TScriptedProvider>(); });
            TClassRegistrar<TOracleDBHelper> helper("UScriptedOracleDBHelper.TScriptedOracleDBHelper");
            return true;
        }();
        ASSERT_TRUE(registered);
        // The pointer is set before Connect, so any statement opened from here on finds this
        // test's script.
        GScript = &FScript;
        FConnection.ProviderName = "ScriptedOracle";
        FConnection.Connect();
        // The dictionary is a TOracleDBDictionary member, so the Oracle class is used directly
        // instead of being looked up by type.
        FDictionary.SetConnection(&FConnection);
    }
    // Clearing the pointer keeps it from referring to the FScript of a finished test.
    void TearDown() override { GScript = nullptr; }

    TScript FScript;
    TUniConnection FConnection;
    TOracleDBDictionary FDictionary;
};

// Result columns of the columns statement; each scripted row below lists its cells in this order.
const std::vector<std::string> kColumnColumns{"COLUMN_NAME", "DATA_TYPE", "CHAR_LENGTH", "DATA_PRECISION",
                                              "DATA_SCALE",  "NULLABLE",  "DATA_DEFAULT"};

TEST_F(OracleDictionary, TableInfoOfAScriptedTable) {
    // The columns statement is recognised by DATA_DEFAULT in its text, and the index and
    // primary-key statements by their catalog view names.
    FScript.Answers = {
        {"DATA_DEFAULT",
         kColumnColumns,
         {
             {"ID", "NUMBER", "0", "10", "0", "N", std::nullopt},
             {"AMOUNT", "NUMBER", "0", std::nullopt, std::nullopt, "Y", std::nullopt},
             {"PRICE", "NUMBER", "0", "5", "2", "Y", "0"},
             {"NAME", "VARCHAR2", "30", std::nullopt, std::nullopt, "N", "'none'"},
             {"BORN", "DATE", "0", std::nullopt, std::nullopt, "Y", "sysdate "},
             {"STAMP", "TIMESTAMP(6)", "0", std::nullopt, "6", "Y", std::nullopt},
             {"NOTES", "CLOB", "0", std::nullopt, std::nullopt, "Y", std::nullopt},
             {"PIC", "BLOB", "0", std::nullopt, std::nullopt, "Y", std::nullopt},
             {"GUID", "RAW", "0", std::nullopt, std::nullopt, "Y", std::nullopt},
         }},
        {"all_ind_columns",
         {"COLUMN_NAME", "INDEX_NAME", "UNIQUENESS"},
         {{"ID", "EMP_PK", "UNIQUE"},
          {"NAME", "EMP_NAME_BORN", "NONUNIQUE"},
          {"BORN", "EMP_NAME_BORN", "NONUNIQUE"}}},
        {"all_constraints", {"COLUMN_NAME"}, {{"ID"}}},
    };

    const auto info = FDictionary.GetTableInfo("hr", "\"Emp\"");
    // SchemaName and TableName keep the arguments as given, quotes included.
    EXPECT_EQ(info->SchemaName, "hr");
    EXPECT_EQ(info->TableName, "\"Emp\"");
    EXPECT_EQ(info->FieldNames, (std::vector<std::string>{"ID", "AMOUNT", "PRICE", "NAME", "BORN", "STAMP",
                                                          "NOTES", "PIC", "GUID"}));
    const std::pair<const char*, const char*> types[] = {
        {"ID", "number(10,0)"},   {"AMOUNT", "number(,)"}, {"PRICE", "number(5,2)"},
        {"NAME", "varchar2(30)"}, {"BORN", "date"},        {"STAMP", "timestamp(6)"},
        {"NOTES", "clob"},        {"PIC", "blob"},         {"GUID", "raw"},
    };
    for (const auto& [column, type] : types) {
        EXPECT_EQ(info->FieldTypes.Value(column), type) << column;
    }
    EXPECT_TRUE(info->NotNulls.BoolValue("ID"));
    EXPECT_TRUE(info->NotNulls.BoolValue("NAME"));
    EXPECT_FALSE(info->NotNulls.BoolValue("AMOUNT"));
    EXPECT_EQ(info->DefaultValues.Value("PRICE"), "0");
    EXPECT_EQ(info->DefaultValues.Value("NAME"), "'none'");
    // The trailing blank of "sysdate " is kept, and the NULL defaults add no entries, hence a
    // count of 3.
    EXPECT_EQ(info->DefaultValues.Value("BORN"), "sysdate ");
    EXPECT_EQ(info->DefaultValues.Count(), 3u);
    EXPECT_TRUE(info->PrimaryKeys.BoolValue("ID"));
    EXPECT_EQ(info->PrimaryKeys.Count(), 1u);
    EXPECT_TRUE(info->AutoIncrements.IsEmpty());
    EXPECT_EQ(info->IndexColumns.Value("EMP_PK"), "ID");
    EXPECT_EQ(info->IndexColumns.Value("EMP_NAME_BORN"), "NAME,BORN");
    EXPECT_EQ(info->IndexKinds.Value("EMP_PK"), "UNIQUE");
    EXPECT_EQ(info->IndexKinds.Value("EMP_NAME_BORN"), "NON_UNIQUE");

    // Three statements, each with the un-quoted table name and the schema bound, never spliced.
    ASSERT_EQ(FScript.Sent.size(), 3u);
    EXPECT_EQ(FScript.Sent[0].first, TOracleDBDictionary::ColumnsStatement("hr", "\"Emp\"").Sql);
    EXPECT_EQ(FScript.Sent[1].first, TOracleDBDictionary::IndexesStatement("hr", "\"Emp\"").Sql);
    EXPECT_EQ(FScript.Sent[2].first, TOracleDBDictionary::PrimaryKeyStatement("hr", "\"Emp\"").Sql);
    for (const auto& [sql, bound] : FScript.Sent) {
        EXPECT_EQ(bound, (std::vector<std::string>{"Emp", "hr"})) << sql;
    }
}

TEST_F(OracleDictionary, QuotedNamesAreBoundAsGiven) {
    FScript.Answers = {{"ALL_TAB_COLUMNS", {"COLUMN_NAME", "DATA_TYPE"}, {{"X", "VARCHAR2"}}}};
    // An empty schema leaves only the table name bound. The owner becomes the current schema
    // inside the SQL text, whose double blanks are part of the exact match.
    const auto types = FDictionary.GetDBFieldTypes("", "O'Brien' or '1'='1");
    EXPECT_EQ(types.Value("X"), "VARCHAR2");
    ASSERT_EQ(FScript.Sent.size(), 1u);
    EXPECT_EQ(FScript.Sent[0].first,
              "SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:TABLE_NAME  and "
              "OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')  order by COLUMN_ID");
    EXPECT_EQ(FScript.Sent[0].second, (std::vector<std::string>{"O'Brien' or '1'='1"}));
}

TEST_F(OracleDictionary, SchemasDefaultSchemaAndFailures) {
    FScript.Answers = {
        {"all_users", {"USERNAME"}, {{"HR"}, {"PUBLIC"}, {"SYS"}}},
        {"CURRENT_SCHEMA", {"CURRENT_SCHEMA"}, {{" HR "}}},
    };
    // The schema list is every row of the answer, SYS included, in fetch order.
    EXPECT_EQ(FDictionary.GetSchemas(), (std::vector<std::string>{"HR", "PUBLIC", "SYS"}));
    // The blanks around the fetched " HR " are trimmed.
    EXPECT_EQ(FDictionary.GetDefaultSchema(), "HR");

    FScript.Answers = {
        {"CURRENT_SCHEMA", {}, {}, true}, {"where 1=0", {}, {}, true}, {"ALL_TAB", {}, {}, true}};
    // A failing CURRENT_SCHEMA query yields an empty text instead of an exception.
    EXPECT_EQ(FDictionary.GetDefaultSchema(), "");
    // Field names come from an empty select over the double-quoted schema and table, and a failure
    // of that select yields an empty list.
    EXPECT_TRUE(FDictionary.GetFieldNames("HR", "GONE").empty());
    EXPECT_EQ(FScript.Sent.back().first, "select * from \"HR\".\"GONE\" where 1=0");
    // GetTableInfo lets the EDatabaseError of its catalog statement through.
    EXPECT_THROW(FDictionary.GetTableInfo("HR", "GONE"), EDatabaseError);

    FScript.Answers = {{"where 1=0", {"A", "B"}, {}}};
    // Field names come from the result's columns, so an answer with no rows still gives A and B.
    EXPECT_EQ(FDictionary.GetFieldNames("", "T"), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
