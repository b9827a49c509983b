/*
 * Runs against a live MariaDB server. The tests check connecting with and without a database, the
 * session's sql_mode and character sets, and server error texts on login, statement and
 * lost-session failures. They also cover reconnecting and transactions. ConfigureMysql fills in
 * the connection settings, and MysqlSchemaTest provides a connected Connection with its own
 * Schema.
 */
#include <gtest/gtest.h>

#include "MysqlTestSchema.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"

namespace verrandel::test {
namespace {

// Expects action to throw EDatabaseError whose message starts with messageStart. Only the prefix
// is compared, so text the server appends after it does not matter.
void ExpectDatabaseError(const std::function<void()>& action, const std::string& messageStart) {
    try {
        action();
        ADD_FAILURE() << "no error, expected: " << messageStart;
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, messageStart.size()), messageStart) << e.what();
    }
}

TEST(MysqlConnection, ConnectsWithAndWithoutDatabase) {
    TUniConnection connection;
    ConfigureMysql(connection);
    connection.Connect();
    EXPECT_TRUE(connection.Connected());
    EXPECT_TRUE(connection.Ping());
    // With no Database set, the session has no current schema, which reads as an empty string.
    EXPECT_EQ(connection.Session().CurrentSchema(), "");
    EXPECT_NE(connection.ServerVersion().find("MariaDB"), std::string::npos);
    connection.Disconnect();
    // Ping on a disconnected session returns false rather than throwing.
    EXPECT_FALSE(connection.Ping());

    connection.Database = "mysql";
    connection.Connect();
    EXPECT_EQ(connection.Session().CurrentSchema(), "mysql");
    EXPECT_EQ(QueryText(connection, "select @@character_set_connection"), "utf8mb4");
    EXPECT_EQ(QueryText(connection, "select @@character_set_results"), "utf8mb4");
}

// Sets the global mode to include NO_BACKSLASH_ESCAPES and then opens a new session. The saved
// mode is restored on the failing path and on the passing path, so later tests see the server
// unchanged.
TEST(MysqlConnection, SessionDropsOnlyNoBackslashEscapesFromTheServersMode) {
    TUniConnection admin;
    ConfigureMysql(admin);
    admin.Connect();
    const std::string saved = QueryText(admin, "select @@GLOBAL.sql_mode");
    admin.ExecSQL("SET GLOBAL sql_mode = 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES,NO_ENGINE_SUBSTITUTION'");
    TUniConnection connection;
    ConfigureMysql(connection);
    try {
        connection.Connect();
    } catch (...) {
        admin.ExecSQL("SET GLOBAL sql_mode = '" + saved + "'");
        throw;
    }
    admin.ExecSQL("SET GLOBAL sql_mode = '" + saved + "'");
    EXPECT_EQ(QueryText(connection, "select @@SESSION.sql_mode"),
              "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION");
    // The SQL text carries a backslash followed by t. Reading back a real tab shows that backslash
    // escapes are active in this session.
    EXPECT_EQ(QueryText(connection, "select 'a\\tb'"), "a\tb");
}

TEST(MysqlConnection, RefusedLoginCarriesTheServersMessage) {
    TUniConnection connection;
    ConfigureMysql(connection);
    connection.Password += "-wrong";
    ExpectDatabaseError([&] { connection.Connect(); },
                        "Access denied for user '" + connection.Username + "'");
    // A refused login leaves the connection not connected.
    EXPECT_FALSE(connection.Connected());

    // ConfigureMysql runs again to restore the correct password, so this case fails only on the
    // database name.
    ConfigureMysql(connection);
    connection.Database = "no_such_database_here";
    ExpectDatabaseError([&] { connection.Connect(); }, "Unknown database 'no_such_database_here'");

    // This check is for an unregistered provider name, and it fails before any server is
    // contacted.
    connection.ProviderName = "Nosuch";
    ExpectDatabaseError([&] { connection.Connect(); }, "Provider is not registered: Nosuch");
}

TEST_F(MysqlSchemaTest, StatementErrorsCarryTheServersMessage) {
    Connection.ExecSQL("create table t (id int primary key, v varchar(3))");
    Connection.ExecSQL("insert into t values (1, 'a')");
    ExpectDatabaseError([&] { Connection.ExecSQL("insert into t values (1, 'b')"); },
                        "Duplicate entry '1' for key 'PRIMARY'");
    TUniQuery query(&Connection);
    query.SetSql("insert into t values (:id, :v)");
    query.ParamByName("id").SetInteger(1);
    query.ParamByName("v").SetText("c");
    // The same duplicate is reported through a statement with bound parameters, not only through
    // ExecSQL.
    ExpectDatabaseError([&] { query.Execute(); }, "Duplicate entry '1' for key 'PRIMARY'");
    query.ParamByName("id").SetInteger(2);
    query.ParamByName("v").SetText("too long");
    ExpectDatabaseError([&] { query.Execute(); }, "Data too long for column 'v' at row 1");
    query.SetSql("select nosuch from t");
    // Only the prefix is compared; the end of the message names the part of the statement.
    ExpectDatabaseError([&] { query.Open(); }, "Unknown column 'nosuch' in ");
    // The session is still usable after errors.
    EXPECT_EQ(QueryText(Connection, "select count(*) from t"), "1");
}

// Kills this session from a second connection. Both a plain statement and a statement prepared
// before the kill must then fail with a lost-connection message.
TEST_F(MysqlSchemaTest, LostConnectionFailsEveryOperationWithAMessage) {
    Connection.ExecSQL("create table t (id int)");
    TUniQuery prepared(&Connection);
    prepared.SetSql("insert into t values (:id)");
    prepared.Prepare();
    // The id is read before the kill so the second session can name it in KILL.
    const std::string id = QueryText(Connection, "select connection_id()");

    TUniConnection killer;
    ConfigureMysql(killer);
    killer.Connect();
    killer.ExecSQL("KILL " + id);

    EXPECT_FALSE(Connection.Ping());
    for (const auto& action : std::vector<std::function<void()>>{
             [&] { Connection.ExecSQL("select 1"); },
             [&] {
                 prepared.ParamByName("id").SetInteger(1);
                 prepared.Execute();
             },
         }) {
        try {
            action();
            ADD_FAILURE() << "no error after the session was killed";
        } catch (const EDatabaseError& e) {
            const std::string m = e.what();
            EXPECT_TRUE(m.find("Lost connection") != std::string::npos ||
                        m.find("gone away") != std::string::npos ||
                        m.find("interrupted") != std::string::npos)
                << m;
        }
    }
    // Connecting again gives a working session; old statements are made anew.
    Connection.Disconnect();
    // After reconnecting, the statement that was prepared on the killed session runs again and
    // inserts one row.
    Connection.Connect();
    prepared.ParamByName("id").SetInteger(5);
    EXPECT_EQ(prepared.Execute(), 1);
}

TEST_F(MysqlSchemaTest, TransactionsCommitAndRollBack) {
    // InnoDB is named because a rollback only undoes work on a transactional engine.
    Connection.ExecSQL("create table t (id int) engine=InnoDB");
    Connection.StartTransaction();
    EXPECT_TRUE(Connection.InTransaction());
    Connection.ExecSQL("insert into t values (1)");
    Connection.Rollback();
    EXPECT_FALSE(Connection.InTransaction());
    Connection.StartTransaction();
    Connection.ExecSQL("insert into t values (2)");
    Connection.Commit();
    EXPECT_EQ(QueryText(Connection, "select group_concat(id) from t"), "2");
}

}  // namespace
}  // namespace verrandel::test
