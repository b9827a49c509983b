/*
 * Checks that the script executor runs statements in order, stops at the first one that fails and
 * rethrows the server's error, and that a later script on the same executor sets Succeeded back to
 * true.
 */
#include <gtest/gtest.h>

#include "connect/USqlExecutor.h"
#include "dac/MysqlTestSchema.h"

namespace verrandel::test {
namespace {

TEST_F(MysqlSchemaTest, ExecutorRunsTheFirstStatementRaisesTheSecondsErrorAndSkipsTheThird) {
    Connection.ExecSQL("create table t (id int primary key)");
    TUniSqlExecutor executor(&Connection);
    try {
        executor.ExecuteScript(
            "insert into t values (1);\ninsert into t values (1);\ninsert into t values (3);");
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Duplicate entry '1' for key 'PRIMARY'");
    }
    EXPECT_FALSE(executor.Succeeded);
    // Only id 1 is in the table: the second insert hit the key, and the third insert never ran.
    EXPECT_EQ(QueryText(Connection, "select group_concat(id) from t"), "1");

    EXPECT_TRUE(executor.ExecuteScript("insert into t values (2);\ninsert into t values (3)"));
    EXPECT_TRUE(executor.Succeeded);
    EXPECT_EQ(QueryText(Connection, "select group_concat(id order by id) from t"), "1,2,3");
}

}  // namespace
}  // namespace verrandel::test
