// Command-line runs in process: logon choice, dispatch, log lines, standard error, exit status.
#include <gtest/gtest.h>

#include <fstream>

#include "../connect/ScopedEnv.h"
#include "app/UDBConvertCmdLineProcessor.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "connect/UMysqlDBLogonOption.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UClock.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"

using namespace verrandel;

namespace {

std::string Expand(std::string text, const std::vector<std::pair<std::string, std::string>>& vars) {
    for (const auto& [name, value] : vars) {
        for (size_t pos = 0; (pos = text.find(name, pos)) != std::string::npos; pos += value.size()) {
            text.replace(pos, name.size(), value);
        }
    }
    return text;
}

class CmdLineProcessorTest : public test::MysqlSchemaTest {
protected:
    void SetUp() override {
        test::MysqlSchemaTest::SetUp();
        FIniSchema = test::UniqueName("ini");
        Connection.ExecSQL("CREATE DATABASE `" + FIniSchema + "`");
        ::setenv("XDG_CONFIG_HOME", (FDir / "config").c_str(), 1);
        // A session file whose logon sections name the second schema.
        TMysqlDBLogonOption o;
        o.LoadFromParams(LogonArgs(FIniSchema));
        for (const char* section : {"SourceDB", "TargetDB"}) {
            o.SaveToIniFile((FDir / "job.uld").string(), section);
        }
        std::filesystem::copy_file(FDir / "job.uld", FDir / "JOB.ULD");
        std::filesystem::create_directories(FDir / "my jobs");
        std::filesystem::create_directories(FDir / "my logs");
        std::filesystem::copy_file(FDir / "job.uld", FDir / "my jobs" / "job.uld");
        for (const char* name : {"a.uld", "b.uld"}) {
            std::ofstream(FDir / name) << "[Load]\n";
        }
        // Blank lines and "#" comments of a workspace are not session files.
        std::ofstream(FDir / "ws.txt") << "# nightly jobs\n" << FDir.string() << "/a.uld\n\n  \r\n"
                                       << FDir.string() << "/missing.uld\n"
                                       << FDir.string() << "/b.uld\n";
        std::ofstream(FDir / "source.sql") << "CREATE TABLE from_source (a INT)";
        std::ofstream(FDir / "plain.sql") << "CREATE TABLE from_plain (a INT)";
    }
    void TearDown() override {
        Connection.ExecSQL("DROP DATABASE IF EXISTS `" + FIniSchema + "`");
        test::MysqlSchemaTest::TearDown();
    }

    std::vector<std::string> LogonArgs(const std::string& database) const {
        const auto& s = test::MysqlTestServer();
        return {"mysql_server=" + s.Host, "mysql_port=" + std::to_string(s.Port), "mysql_username=" + s.User,
                "mysql_database=" + database};
    }

    std::filesystem::path FDir = test::ScratchDir(test::UniqueName("cmdline"));
    std::string FIniSchema;
    test::TScopedEnv FPassword{"VERRANDEL_MYSQL_PASSWORD", test::MysqlTestServer().Password};
    test::TScopedEnv FConfig{"XDG_CONFIG_HOME", std::nullopt};
    TFixedClock FClock{{2021, 3, 4, 5, 6, 7, 8}};
    TScopedClock FClockScope{FClock};
};

}  // namespace

TEST_F(CmdLineProcessorTest, ArgumentsChooseLogonAndJob) {
    struct Case {
        const char* Name;
        std::vector<std::string> Args;  // "{logon}" stands for the logon arguments of the test schema
        const char* LogFile;            // nullptr: no log file anywhere
        std::vector<std::string> Lines;
        std::vector<std::string> Sessions;  // session files the runner was given
        const char* Database;               // "{schema}", "{ini}" or "" (not connected)
        int Status;
        const char* Sides = "source dest";  // the sides logged on to Database
    };
    const Case cases[] = {
        {"quoted paths with blanks",
         {"\"session={dir}/my jobs/job.uld\"", "logfile=\"{dir}/my logs/r.log\""},
         "{dir}/my logs/r.log",
         {"[info]\t{dir}/my jobs/job.uld"},
         {"{dir}/my jobs/job.uld"},
         "{ini}",
         0},
        {"SESSION in capitals",
         {"SESSION={dir}/job.uld", "LogFile={dir}/r.log"},
         "{dir}/r.log",
         {"[info]\t{dir}/job.uld"},
         {"{dir}/job.uld"},
         "{ini}",
         0},
        {"session extension in capitals is rejected",
         {"session={dir}/JOB.ULD", "logfile={dir}/r.log"},
         "{dir}/r.log",
         {"[info]\t{dir}/JOB.ULD", "[error]\tinvalid session file: {dir}/JOB.ULD"},
         {},
         "{ini}",
         1},
        {"mysql_server makes both sides log on from the arguments",
         {"session={dir}/job.uld", "logfile={dir}/r.log", "{logon}"},
         "{dir}/r.log",
         {"[info]\t{dir}/job.uld"},
         {"{dir}/job.uld"},
         "{schema}",
         0},
        {"workspace without logon settings runs nothing",
         {"workspace={dir}/ws.txt", "logfile={dir}/r.log"},
         "{dir}/r.log",
         {"[error]\tCan not logon Source DB, no cmd params, no ini values."},
         {},
         "",
         1},
        {"workspace with session: logon from the session, only the workspace's sessions run",
         {"workspace={dir}/ws.txt", "session={dir}/job.uld", "logfile={dir}/r.log"},
         "{dir}/r.log",
         {"[info]\t{dir}/ws.txt", "[info]\t{dir}/a.uld",
          "[error]\tsession file: {dir}/missing.uld not exists.", "[info]\t{dir}/b.uld"},
         {"{dir}/a.uld", "{dir}/b.uld"},
         "{ini}",
         1},
        {"missing workspace file",
         {"workspace={dir}/none.txt", "logfile={dir}/r.log", "{logon}"},
         "{dir}/r.log",
         {"[error]\tworkspace file: {dir}/none.txt not exists."},
         {},
         "{schema}",
         1},
        {"source_sql wins over sql",
         {"sql={dir}/plain.sql", "source_sql={dir}/source.sql", "logfile={dir}/r.log", "{logon}"},
         "{dir}/r.log",
         {"[info]\tstart execute sql.", "[info]\tend execute sql."},
         {},
         "{schema}",
         0,
         "source"},
        {"missing script file",
         {"dest_sql={dir}/none.sql", "logfile={dir}/r.log", "{logon}"},
         "{dir}/r.log",
         {"[info]\tstart execute sql.",
          "[error]\texception: Cannot open file \"{dir}/none.sql\". No such file or directory",
          "[info]\tend execute sql."},
         {},
         "{schema}",
         1,
         "dest"},
        {"sql runs on the source side only",
         {"sql={dir}/plain.sql", "logfile={dir}/r.log", "{logon}"},
         "{dir}/r.log",
         {"[info]\tstart execute sql.", "[info]\tend execute sql."},
         {},
         "{schema}",
         0,
         "source"},
        {"port that is not a number",
         {"dest_sql={dir}/source.sql", "logfile={dir}/r.log", "mysql_port=abc", "{logon}"},
         "{dir}/r.log",
         {"[error]\tmysql_port: 'abc' is not a valid port number"},
         {},
         "",
         1},
        {"no logfile leaves no log", {"session={dir}/job.uld"}, nullptr, {}, {"{dir}/job.uld"}, "{ini}", 0},
        {"wrong password",
         {"dest_sql={dir}/source.sql", "logfile={dir}/r.log", "{logon}", "mysql_password=wrong"},
         "{dir}/r.log",
         {"[error]\tCan not via cmd login database {schema}. Access denied for user '{user}'@'{host}' (using "
          "password: YES)"},
         {},
         "",
         1},
    };
    const auto& server = test::MysqlTestServer();
    const std::vector<std::pair<std::string, std::string>> vars = {{"{dir}", FDir.string()},
                                                                   {"{schema}", Schema},
                                                                   {"{ini}", FIniSchema},
                                                                   {"{user}", server.User},
                                                                   {"{host}", server.Host}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args;
        for (const auto& a : c.Args) {
            if (a == "{logon}") {
                for (const auto& l : LogonArgs(Schema)) {
                    args.push_back(l);
                }
            } else {
                args.push_back(Expand(a, vars));
            }
        }
        for (const char* log : {"r.log", "my logs/r.log"}) {
            std::filesystem::remove(FDir / log);
        }
        TDBObjectFactory source("Mysql");
        TDBObjectFactory dest("Mysql");
        TDBConvertCmdLineProcessor processor(args);
        processor.SetSourceDBObjectFactory(&source);
        processor.SetDestDBObjectFactory(&dest);
        std::vector<std::string> sessions;
        processor.SetSessionRunner([&](const std::string& file, const std::string& logFile) {
            sessions.push_back(file);
            EXPECT_EQ(logFile, c.LogFile == nullptr ? "" : Expand(c.LogFile, vars));
            return true;
        });
        ::testing::internal::CaptureStderr();
        processor.Execute();
        const std::string err = ::testing::internal::GetCapturedStderr();

        std::vector<std::string> expectedLines;
        std::string expectedErr;
        for (const auto& line : c.Lines) {
            expectedLines.push_back(Expand(line, vars));
            if (line.rfind("[error]\t", 0) == 0) {
                expectedErr += expectedLines.back().substr(8) + "\n";
            }
        }
        if (c.LogFile == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(FDir / "r.log"));
            EXPECT_FALSE(std::filesystem::exists(FDir / "my logs" / "r.log"));
        } else {
            std::vector<std::string> lines;
            for (const auto& line : SplitLines(ReadTextFile(Expand(c.LogFile, vars)))) {
                ASSERT_EQ(line.rfind("[2021-03-04 05:06:07:008] ", 0), 0u) << line;
                lines.push_back(line.substr(26));
            }
            EXPECT_EQ(lines, expectedLines);
        }
        EXPECT_EQ(err, expectedErr);
        std::vector<std::string> expectedSessions;
        for (const auto& s : c.Sessions) {
            expectedSessions.push_back(Expand(s, vars));
        }
        EXPECT_EQ(sessions, expectedSessions);
        const std::string database = Expand(c.Database, vars);
        for (const auto& [side, name] : {std::pair{&source, "source"}, std::pair{&dest, "dest"}}) {
            const bool used = !database.empty() && std::string(c.Sides).find(name) != std::string::npos;
            EXPECT_EQ(side->GetConnection()->Connected(), used) << name;
            if (used) {
                EXPECT_EQ(test::QueryText(*side->GetConnection(), "SELECT DATABASE()"), database);
            }
        }
        EXPECT_EQ(processor.ExitStatus(), c.Status);
    }
    // from_source by "source_sql wins over sql", from_plain by "sql" alone.
    EXPECT_EQ(
        test::QueryText(Connection, "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '" +
                                        Schema + "' AND table_name IN ('from_source', 'from_plain')"),
        "2");
    EXPECT_EQ(test::QueryText(Connection, "SHOW TABLES LIKE 'from_source'"), "from_source");
}

TEST_F(CmdLineProcessorTest, OneSharedSideAndMissingSidesAndSessionRuns) {
    // One factory for both sides logs on once; the session's "TargetDB" serves when "SourceDB" is
    // missing.
    TMysqlDBLogonOption o;
    o.LoadFromParams(LogonArgs(FIniSchema));
    o.SaveToIniFile((FDir / "target_only.uld").string(), "TargetDB");
    {
        TDBObjectFactory shared("Mysql");
        TDBConvertCmdLineProcessor processor({"session=" + (FDir / "target_only.uld").string()});
        processor.SetSourceDBObjectFactory(&shared);
        processor.SetDestDBObjectFactory(&shared);
        int runs = 0;
        processor.SetSessionRunner([&](const std::string&, const std::string&) { return ++runs, false; });
        EXPECT_TRUE(processor.Execute());
        EXPECT_EQ(shared.GetConnection()->SessionSerial(), 1u)
            << "one logon (no reconnect: the server's packet limit is left alone)";
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(processor.ExitStatus(), 1) << "a session that did not fully succeed fails the run";
    }
    // Without a target side, "sql" runs on the source; without any side, it cannot run.
    {
        TDBObjectFactory source("Mysql");
        std::vector<std::string> args = LogonArgs(Schema);
        args.push_back("sql=" + (FDir / "plain.sql").string());
        TDBConvertCmdLineProcessor processor(args);
        processor.SetSourceDBObjectFactory(&source);
        EXPECT_TRUE(processor.Execute());
        EXPECT_EQ(processor.ExitStatus(), 0);
        EXPECT_EQ(test::QueryText(Connection, "SHOW TABLES LIKE 'from_plain'"), "from_plain");
    }
    {
        TDBConvertCmdLineProcessor processor(
            {"dest_sql=" + (FDir / "plain.sql").string(), "logfile=" + (FDir / "none.log").string()});
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(processor.Execute());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "can not execute sql file, check your parameter sql/source_sql/dest_sql.\n");
        EXPECT_EQ(processor.ExitStatus(), 1);
    }
    // Until the session subsystem installs its runner, session runs fail plainly.
    {
        TDBConvertCmdLineProcessor::SetDefaultSessionRunner(nullptr);
        TDBConvertCmdLineProcessor processor({"session=" + (FDir / "a.uld").string()});
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(processor.Execute());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "session runs are not available in this build: " + (FDir / "a.uld").string() + "\n");
        EXPECT_EQ(processor.ExitStatus(), 1);
    }
}
