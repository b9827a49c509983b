// The executable runs a SQL script against the target database, with config.ini making the
// source side MySQL too and the password taken from the environment.
#include <gtest/gtest.h>

#include <fstream>

#include "RunProgram.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UStrUtils.h"

using namespace verrandel;

namespace {

// Each test gets the base fixture's Connection and Schema plus its own scratch home, which the
// executable is run in.
class DestSqlCommandLineTest : public test::MysqlSchemaTest {
protected:
    void SetUp() override {
        test::MysqlSchemaTest::SetUp();
        // config.ini goes under home/config/Verrandel with CRLF lines, and makes both the source
        // and the target side MySQL.
        std::filesystem::create_directories(FHome / "config" / "Verrandel");
        std::ofstream(FHome / "config" / "Verrandel" / "config.ini")
            << "[Databases]\r\nSourceDBType=Mysql\r\nDestDBType=Mysql\r\n";
    }

    // Writes the script to home/t.sql and runs it with dest_sql, logging to home/r.log. The
    // password comes from VERRANDEL_MYSQL_PASSWORD, not from an argument. One argument is quoted
    // whole and the other only in its value, so both quoting forms must be accepted.
    test::TRunResult Run(const std::string& script) {
        std::ofstream(FHome / "t.sql") << script;
        const auto& s = test::MysqlTestServer();
        return test::RunProgram(
            // Quoted values as a launcher without a shell passes them: the quotes are dropped.
            test::kVerrandelBinary,
            {"\"dest_sql=" + (FHome / "t.sql").string() + "\"",
             "logfile=\"" + (FHome / "r.log").string() + "\"", "mysql_server=" + s.Host,
             "mysql_port=" + std::to_string(s.Port), "mysql_username=" + s.User, "mysql_database=" + Schema},
            FHome, {"VERRANDEL_MYSQL_PASSWORD=" + s.Password});
    }

    // The log's messages, stamps removed.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        // The text up to the first "] " is the stamp and is cut off. For example, "[2020-06-01
        // 09:15:02:007] [info]\tstart execute sql." becomes "[info]\tstart execute sql.". A line
        // without "] " is kept whole.
        for (const auto& line : SplitLines(ReadTextFile(FHome / "r.log"))) {
            const size_t end = line.find("] ");
            messages.push_back(end == std::string::npos ? line : line.substr(end + 2));
        }
        return messages;
    }

    // A unique name per fixture instance keeps homes of different tests apart.
    std::filesystem::path FHome = test::ScratchDir(test::UniqueName("dest sql"));
};

}  // namespace

TEST_F(DestSqlCommandLineTest, ScriptRunsAndTheLogFramesItWithoutItsText) {
    // A script's text may hold secrets: the run log says that it ran, not what it said.
    const std::string script =
        "CREATE TABLE t1 (a INT);\nINSERT INTO t1 VALUES (1), (2);\nSET @secret = 'hunter2';";
    const test::TRunResult r = Run(script);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    // Exactly two messages: the start and end frame, with no line of the script between them.
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{"[info]\tstart execute sql.", "[info]\tend execute sql."}));
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM t1"), "2");
    const std::string log = ReadTextFile(FHome / "r.log");
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_EQ(log.find(test::MysqlTestServer().Password), std::string::npos);
    // The run log is created owner-only, even though it holds no secret here.
    EXPECT_EQ(static_cast<int>(std::filesystem::status(FHome / "r.log").permissions()), 0600);
}

TEST_F(DestSqlCommandLineTest, PasswordIsTakenVerbatimAndOnlyTheTargetLogsOn) {
    // No config.ini: the source side is Oracle, which a target script never uses.
    std::filesystem::remove(FHome / "config" / "Verrandel" / "config.ini");
    // The prefix keeps the user name short whatever the schema name's length.
    const std::string user = Schema.substr(0, 20) + "_q";
    // The password holds a double quote and a trailing space. Passed as mysql_password it must
    // arrive unchanged: not unquoted, not trimmed.
    const std::string password = "pa\"ss ";
    Connection.ExecSQL("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'pa\"ss '");
    Connection.ExecSQL("GRANT ALL ON `" + Schema + "`.* TO '" + user + "'@'%'");
    std::ofstream(FHome / "t.sql") << "CREATE TABLE by_user (a INT)";
    const auto& s = test::MysqlTestServer();
    const auto run = [&](const std::string& passwordArgument, const std::string& port) {
        return test::RunProgram(test::kVerrandelBinary,
                                {"dest_sql=\"" + (FHome / "t.sql").string() + "\"",
                                 "logfile=" + (FHome / "r.log").string(), "mysql_server=" + s.Host,
                                 "mysql_port=" + port, "mysql_username=" + user, "mysql_database=" + Schema,
                                 "mysql_password=" + passwordArgument},
                                FHome);
    };
    const test::TRunResult r = run(password, std::to_string(s.Port));
    // The user is dropped right after the run, before the checks, so it is removed whatever they
    // report.
    Connection.ExecSQL("DROP USER '" + user + "'@'%'");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(test::QueryText(Connection, "SHOW TABLES LIKE 'by_user'"), "by_user");
    EXPECT_EQ(ReadTextFile(FHome / "r.log").find(password), std::string::npos);

    // Same arguments except a non-numeric port. The run fails with status 1 and one stderr line
    // naming the option and its value.
    const test::TRunResult badPort = run(password, "abc");
    EXPECT_EQ(badPort.Status, 1);
    EXPECT_EQ(badPort.Err, "mysql_port: 'abc' is not a valid port number\n");
}

TEST_F(DestSqlCommandLineTest, FailingMiddleStatementIsLoggedAndFailsTheRun) {
    const test::TRunResult r =
        Run("CREATE TABLE t1 (a INT);\nINSERT INTO no_such_table VALUES (1);\nCREATE TABLE t3 (a INT);");
    EXPECT_EQ(r.Status, 1);
    const std::string error = "exception: Table '" + Schema + ".no_such_table' doesn't exist";
    const std::vector<std::string> messages = LogMessages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front(), "[info]\tstart execute sql.");
    // The failing statement's error is the second-to-last message. The end frame is still written
    // after a failure.
    EXPECT_EQ(messages[messages.size() - 2], "[error]\t" + error);
    EXPECT_EQ(messages.back(), "[info]\tend execute sql.");
    EXPECT_EQ(r.Err, error + "\n") << "error lines also reach standard error";
    EXPECT_EQ(test::QueryText(Connection, "SHOW TABLES LIKE 't1'"), "t1");
    EXPECT_EQ(test::QueryText(Connection, "SHOW TABLES LIKE 't3'"), "") << "the script stops at the failure";
}

TEST_F(DestSqlCommandLineTest, UnreachableServerFailsTheLogon) {
    std::ofstream(FHome / "t.sql") << "SELECT 1";
    const test::TRunResult r = test::RunProgram(
        test::kVerrandelBinary,
        {"dest_sql=" + (FHome / "t.sql").string(), "logfile=" + (FHome / "r.log").string(),
         "mysql_server=127.0.0.1", "mysql_port=1", "mysql_username=u", "mysql_database=" + Schema},
        FHome, {"VERRANDEL_MYSQL_PASSWORD=x"});
    EXPECT_EQ(r.Status, 1);
    const std::vector<std::string> messages = LogMessages();
    // Only the logon error is logged, with no start frame, because the script never began.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("[error]\tCan not via cmd login database " + Schema + ". ", 0), 0u)
        << messages[0];
    // substr(8) drops the 8-character "[error]\t" tag: stderr gets the same message without it.
    EXPECT_EQ(r.Err, messages[0].substr(8) + "\n");
}
