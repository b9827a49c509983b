/*
 * Runs TUniScript against a live MariaDB schema set up by MysqlSchemaTest. Script text is split
 * into statements, each statement runs on the connection in order, AfterExecute receives each
 * statement's row count, and a select is opened on the attached DataSet. The second test covers
 * failures: without OnError the first failing statement throws EDatabaseError, but the statements
 * before it have already taken effect. OnError can choose Abort or Continue instead, and a text
 * that cannot be split runs nothing at all.
 */
#include <gtest/gtest.h>

#include "MysqlTestSchema.h"
#include "dac/UUniScript.h"

namespace verrandel::test {
namespace {

TEST_F(MysqlSchemaTest, ScriptRunsDelimiterBlocksAndOpensTheLastSelectOnItsDataSet) {
    TUniQuery data(&Connection);
    TUniScript script(&Connection);
    script.DataSet = &data;
    std::vector<int64_t> affected;
    // The callback runs once per executed statement, so its index in affected matches the
    // statement's position in the split script.
    script.AfterExecute = [&](const std::string&, int64_t rows) { affected.push_back(rows); };
    script.SQL =
        "create table t (id int, note varchar(20));\n"
        "insert into t values (1, 'a;b'), (2, 'it''s');\n"
        "DELIMITER //\n"
        "create procedure bump(in step int)\nbegin\n  update t set id = id + step;\n  insert into t values "
        "(0, 'x');\nend//\n"
        "DELIMITER ;\n"
        "call bump(10); -- two statements inside\n"
        "select id, note from t order by id;\n"
        "update t set note = 'z' where id = 0;\n";
    // The DELIMITER lines are not counted as statements, which leaves six: create table, insert,
    // create procedure, call, select and update.
    EXPECT_EQ(script.Execute(), 6u);
    ASSERT_EQ(affected.size(), 6u);
    EXPECT_EQ(affected[1], 2);   // the insert
    EXPECT_GE(affected[3], 1);   // the call: what the server reports for the procedure
    EXPECT_EQ(affected[4], -1);  // the select, opened on the data set
    EXPECT_EQ(affected[5], 1);
    ASSERT_TRUE(data.Active());
    std::vector<std::string> rows;
    for (; !data.Eof(); data.Next())
        rows.push_back(std::string(data.Value(0).Data) + ":" + std::string(data.Value(1).Data));
    // The call turns ids 1 and 2 into 11 and 12 and adds row 0 'x'. The rows still read "0:x"
    // because the data set holds the select's result, and the update to 'z' runs after it.
    EXPECT_EQ(rows, (std::vector<std::string>{"0:x", "11:a;b", "12:it's"}));
}

TEST_F(MysqlSchemaTest, ScriptStopsAtTheFailingStatementUnlessTheErrorEventSaysGoOn) {
    Connection.ExecSQL("create table t (id int)");
    const std::string text =
        "insert into t values (1);\ninsert into nosuch values (2);\ninsert into t values (3);";
    TUniScript script(&Connection);
    script.SQL = text;
    try {
        script.Execute();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "Table '" + Schema + ".nosuch' doesn't exist");
    }
    EXPECT_EQ(QueryText(Connection, "select group_concat(id order by id) from t"), "1");

    // Each pass re-runs the same three inserts. Abort stops at the failing second statement, so
    // one more 1 is added ("1,1"). Continue skips it and runs the third as well ("1,1,1,3").
    const std::pair<TUniScript::TErrorAction, const char*> actions[] = {
        {TUniScript::TErrorAction::Abort, "1,1"}, {TUniScript::TErrorAction::Continue, "1,1,1,3"}};
    for (const auto& [action, expected] : actions) {
        std::string seenStatement, seenMessage;
        script.OnError = [&, action = action](const std::string& statement, const std::string& message,
                                              TUniScript::TErrorAction& a) {
            seenStatement = statement;
            seenMessage = message;
            a = action;
        };
        // With OnError set, Execute does not throw even when the handler chooses Abort.
        script.Execute();
        EXPECT_EQ(seenStatement, "insert into nosuch values (2)");
        EXPECT_EQ(seenMessage, "Table '" + Schema + ".nosuch' doesn't exist");
        EXPECT_EQ(QueryText(Connection, "select group_concat(id order by id) from t"), expected);
    }

    // A script that cannot be split runs nothing.
    script.SQL = "insert into t values (7);\ninsert into t values ('8);";
    // The unterminated quote in the second statement fails the split, so the first insert never
    // reaches the server.
    EXPECT_THROW(script.Execute(), EDatabaseError);
    EXPECT_EQ(QueryText(Connection, "select count(*) from t where id = 7"), "0");
}

}  // namespace
}  // namespace verrandel::test
