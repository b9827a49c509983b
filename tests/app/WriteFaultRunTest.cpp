// Faults injected while the executable writes, MySQL to MySQL: the source is the shared test
// server, the target a MariaDB instance this suite starts and may kill. For each fault the exit
// status, the log and the rows are compared: every source row is in the target, in the bad file
// or named as not attempted, and nothing is counted as written that is not in the target.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "RunProgram.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UStrUtils.h"

using namespace verrandel;
namespace fs = std::filesystem;

namespace {

// Runs scripts/mariadb-test-server with a command on the folder; returns what it printed.
std::string ServerScript(const std::string& command, const fs::path& dir) {
    const fs::path script =
        fs::path(VERRANDEL_TEST_DATA_DIR).parent_path().parent_path() / "scripts" / "mariadb-test-server";
    const std::string line = "bash '" + script.string() + "' " + command + " '" + dir.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << line << "\n" << output;
    }
    return output;
}

// The row equation and the not-attempted count of the run log; -1 for what it does not say.
struct TEquation {
    int64_t Handed = -1, Written = -1, Failed = -1, Skipped = -1, Unmatched = -1, NotAttempted = 0;
};

TEquation ParseEquation(const std::string& log) {
    TEquation e;
    const size_t rows = log.find("Rows: ");
    long long n[5] = {-1, -1, -1, -1, -1};
    if (rows != std::string::npos &&
        std::sscanf(
            log.c_str() + rows,
            "Rows: %lld handed to the writer = %lld written + %lld failed + %lld skipped + %lld unmatched",
            &n[0], &n[1], &n[2], &n[3], &n[4]) == 5) {
        e = TEquation{n[0], n[1], n[2], n[3], n[4], 0};
    }
    const size_t left = log.find("Not attempted: ");
    long long notAttempted = 0;
    if (left != std::string::npos &&
        std::sscanf(log.c_str() + left, "Not attempted: %lld", &notAttempted) == 1) {
        e.NotAttempted = notAttempted;
    }
    return e;
}

// The value of "export NAME=value" (quotes removed) in the script's output.
std::string ExportedValue(const std::string& output, const std::string& name) {
    const std::string head = "export " + name + "=";
    const size_t at = output.find(head);
    if (at == std::string::npos)
        return {};
    std::string value = output.substr(at + head.size(), output.find('\n', at) - at - head.size());
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        value = value.substr(1, value.size() - 2);
    return value;
}

class WriteFaultRunTest : public test::MysqlSchemaTest {
protected:
    // The target server, started once for the suite.
    static void SetUpTestSuite() {
        FServerDir = test::ScratchDir("fault_target_server");
        const std::string output = ServerScript("start", FServerDir);
        FHost = ExportedValue(output, "VERRANDEL_TEST_MYSQL_HOST");
        FPort = std::stoi("0" + ExportedValue(output, "VERRANDEL_TEST_MYSQL_PORT"));
        FUser = ExportedValue(output, "VERRANDEL_TEST_MYSQL_USER");
        FPassword = ExportedValue(output, "VERRANDEL_TEST_MYSQL_PASSWORD");
    }
    static void TearDownTestSuite() { ServerScript("stop", FServerDir); }

    void SetUp() override {
        test::MysqlSchemaTest::SetUp();
        ASSERT_GT(FPort, 0) << "the target server did not start";
        Dest = Schema + "_t";
        ConnectTarget();
        Target.ExecSQL("CREATE DATABASE `" + Dest + "` CHARACTER SET utf8mb4");
        Target.Database = Dest;
        ConnectTarget();
    }
    void TearDown() override {
        try {
            ConnectTarget();
            Target.ExecSQL("DROP DATABASE IF EXISTS `" + Dest + "`");
        } catch (const std::exception&) {
        }
        test::MysqlSchemaTest::TearDown();
    }
    // A session on the target server.
    static void OpenTarget(TUniConnection& connection, const std::string& database) {
        connection.ProviderName = "MySQL";
        connection.Server = FHost;
        connection.Port = FPort;
        connection.Username = FUser;
        connection.Password = FPassword;
        connection.Database = database;
        connection.Connect();
    }
    void ConnectTarget() {
        Target.Disconnect();
        OpenTarget(Target, Target.Database);  // in Dest once SetUp made it
    }

    // config.ini with the configured write method and further [DBWrite] lines.
    void Configure(const std::string& method, const std::string& more = "") {
        fs::create_directories(FHome / "config" / "Verrandel");
        std::ofstream(FHome / "config" / "Verrandel" / "config.ini")
            << "[Databases]\r\nSourceDBType=Mysql\r\nDestDBType=Mysql\r\n[DBWrite]\r\nWriteMethod=" << method
            << "\r\n"
            << more;
    }

    // Starts an Append of the source table into the target table of the same name.
    pid_t Start(const std::string& table) {
        const auto logon = [](const std::string& server, int port, const std::string& user,
                              const std::string& password, const std::string& database) {
            return "Server=" + server + "\r\nPort=" + std::to_string(port) + "\r\nUsername=" + user +
                   "\r\nDatabase=" + database + "\r\nPasswordEncrypted=0\r\nPassword=" + password + "\r\n";
        };
        const auto& s = test::MysqlTestServer();
        std::ofstream(FHome / "fault.uld", std::ios::binary)
            << "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
               "SourceStoreType=\r\nColumns=\r\nSelectedColumnNames=\r\nMapColumns=0\r\nSourceSchema="
            << Schema << "\r\nShowViews=0\r\nSourceTable=" << table << "\r\nDestSchema=" << Dest
            << "\r\nDestTable=" << table
            << "\r\nLoadType=0\r\nSaveToSqlFile=\r\nSqlToSqlEncoding=\r\nDestFields=\r\nLoadRowsType=All\r\n"
               "LoadRows=0\r\nSkipRows=0\r\nErrorsToAllow=0\r\nLogFile=\r\n[SourceDB]\r\n"
            << logon(s.Host, s.Port, s.User, s.Password, Schema) << "[TargetDB]\r\n"
            << logon(FHost, FPort, FUser, FPassword, Dest);
        fs::remove(FHome / "r.log");
        return test::StartProgram(
            test::kVerrandelBinary,
            {"session=" + (FHome / "fault.uld").string(), "logfile=" + (FHome / "r.log").string()}, FHome);
    }

    std::string LogText() const { return ReadTextFile(FHome / "r.log"); }

    // Integer keys of the target table.
    std::set<int64_t> TargetKeys(const std::string& table) {
        std::set<int64_t> keys;
        TUniQuery q(&Target);
        q.SetSql("SELECT k FROM `" + Dest + "`.`" + table + "`");
        q.Open();
        for (; !q.Eof(); q.Next()) keys.insert(std::stoll(std::string(q.Value(0).Data)));
        return keys;
    }
    // The keys (first field) of the bad file's lines.
    std::set<int64_t> BadFileKeys(const std::string& table) {
        std::set<int64_t> keys;
        const fs::path file = FHome / "Documents" / "Verrandel" / (table + "_bad.csv");
        if (!fs::exists(file))
            return keys;
        std::ifstream in(file, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            const size_t open = line.find('"');
            if (open != std::string::npos)
                keys.insert(std::stoll(line.substr(open + 1, line.find('"', open + 1) - open - 1)));
        }
        return keys;
    }

    // Every handed row is in the target or the bad file, only rows in the bad file may also be in
    // the target (their commit answer was lost), the rows in the target alone are exactly the
    // written ones, and handed plus not attempted rows are the source's.
    void ExpectAccounted(const std::string& table, int64_t sourceRows) {
        const TEquation e = ParseEquation(LogText());
        ASSERT_GE(e.Handed, 0) << LogText();
        EXPECT_EQ(e.Handed, e.Written + e.Failed + e.Skipped + e.Unmatched);
        EXPECT_EQ(e.Handed + e.NotAttempted, sourceRows) << LogText();
        const std::set<int64_t> target = TargetKeys(table);
        const std::set<int64_t> bad = BadFileKeys(table);
        std::set<int64_t> handed;
        for (int64_t k = 1; k <= e.Handed; ++k) handed.insert(k);
        std::set<int64_t> both = target;
        both.insert(bad.begin(), bad.end());
        EXPECT_EQ(both, handed) << "target " << target.size() << ", bad file " << bad.size();
        int64_t targetOnly = 0;
        for (int64_t k : target) targetOnly += bad.count(k) == 0 ? 1 : 0;
        EXPECT_EQ(targetOnly, e.Written) << LogText();
        EXPECT_EQ(static_cast<int64_t>(bad.size()), e.Failed);
    }

    static inline fs::path FServerDir;
    static inline std::string FHost, FUser, FPassword;
    static inline int FPort = 0;
    std::string Dest;
    TUniConnection Target;
    fs::path FHome = test::ScratchDir(test::UniqueName("write fault"));
};

const char* const kMethods[] = {"one_by_one", "values_array", "loader", "batch_operate"};

// 300 rows of 200 KB against a 1 MB max_allowed_packet: statements and loads stay below it, and a
// row too large for it fails alone, naming the setting. The server's GLOBAL value is left as it
// was, unless RaiseServerPacketLimit asks for the old behaviour.
TEST_F(WriteFaultRunTest, BatchesStayWithinTheServersPacketLimit) {
    Connection.ExecSQL("CREATE TABLE big (k INT PRIMARY KEY, v LONGTEXT)");
    Connection.ExecSQL("INSERT INTO big SELECT seq, REPEAT(CHAR(65 + seq % 26), 200000) FROM seq_1_to_300");
    Connection.ExecSQL("INSERT INTO big SELECT seq, REPEAT('z', 1500000) FROM seq_301_to_302");
    struct TCase {
        const char* Method;
        bool Raise;
    };
    const TCase cases[] = {{"one_by_one", false},
                           {"values_array", false},
                           {"loader", false},
                           {"batch_operate", false},
                           {"values_array", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Method) + (c.Raise ? " RaiseServerPacketLimit=1" : ""));
        Target.ExecSQL("SET GLOBAL max_allowed_packet = 1048576");
        Target.ExecSQL("DROP TABLE IF EXISTS big");
        Target.ExecSQL("CREATE TABLE big (k INT PRIMARY KEY, v LONGTEXT)");
        fs::remove_all(FHome / "Documents");
        Configure(c.Method, c.Raise ? "RaiseServerPacketLimit=1\r\n" : "");
        const test::TRunResult r = test::WaitProgram(Start("big"), FHome, 300);
        EXPECT_EQ(r.Status, c.Raise ? 0 : 1) << r.Err << LogText();
        ExpectAccounted("big", 302);
        const std::set<int64_t> target = TargetKeys("big");
        EXPECT_EQ(target.size(), c.Raise ? 302u : 300u);
        const std::set<int64_t> expectedBad = c.Raise ? std::set<int64_t>() : std::set<int64_t>({301, 302});
        EXPECT_EQ(BadFileKeys("big"), expectedBad);
        if (!c.Raise) {
            EXPECT_NE(LogText().find("max_allowed_packet"), std::string::npos) << LogText();
        }
        EXPECT_EQ(test::QueryText(Target, "SELECT @@GLOBAL.max_allowed_packet"),
                  c.Raise ? "524288000" : "1048576");
        EXPECT_EQ(test::QueryText(Target, "SELECT SUM(LENGTH(v)) FROM big WHERE k <= 300"), "60000000");
        // Each row holds its own value, also the rows that opened a batch because the batch before
        // them had reached the packet limit.
        EXPECT_EQ(test::QueryText(Target,
                                  "SELECT COUNT(*) FROM big WHERE k <= 300 AND v = REPEAT(CHAR(65 + k % 26), "
                                  "200000)"),
                  "300");
    }
    Target.ExecSQL("SET GLOBAL max_allowed_packet = 67108864");
}

// The target server is killed while the rows go in, then started again: the run ends (no hang)
// with the item failed, and the target and bad file account for every row handed over.
TEST_F(WriteFaultRunTest, ServerKilledDuringARun) {
    constexpr int64_t kRows = 20000;
    Connection.ExecSQL("CREATE TABLE rows_k (k INT PRIMARY KEY, v VARCHAR(40))");
    Connection.ExecSQL("INSERT INTO rows_k SELECT seq, CONCAT('row ', seq) FROM seq_1_to_20000");
    for (const char* method : kMethods) {
        SCOPED_TRACE(method);
        Target.ExecSQL("DROP TABLE IF EXISTS rows_k");
        Target.ExecSQL("CREATE TABLE rows_k (k INT PRIMARY KEY, v VARCHAR(40))");
        // Each row costs a millisecond, so the kill comes mid-run whatever the method.
        Target.ExecSQL("CREATE TRIGGER slow BEFORE INSERT ON rows_k FOR EACH ROW SET @pause = SLEEP(0.001)");
        fs::remove_all(FHome / "Documents");
        Configure(method);
        const pid_t pid = Start("rows_k");
        TUniConnection watcher;
        OpenTarget(watcher, "");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::stoll("0" + test::QueryText(watcher, "SELECT COUNT(*) FROM `" + Dest + "`.rows_k")) <
                   1000 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        watcher.Disconnect();
        ServerScript("kill", FServerDir);
        const test::TRunResult r = test::WaitProgram(pid, FHome, 120);
        ServerScript("resume", FServerDir);
        ConnectTarget();
        EXPECT_EQ(r.Status, 1) << r.Err << LogText();
        const std::string log = LogText();
        EXPECT_NE(log.find("connection was lost"), std::string::npos) << log;
        ExpectAccounted("rows_k", kRows);
        EXPECT_LT(TargetKeys("rows_k").size(), static_cast<size_t>(kRows));
    }
}

// While rows are read ahead of the rows being written and a batch is on its way to the target
// while the next is built, the reader's session or the writer's session is killed, or the run
// gets a stop signal: the item ends with the error of the side that failed (or "Stopped"), and
// the target and bad file hold exactly the rows handed over, as counted, the rest named as not
// attempted. Each method that sends batches this way is run.
TEST_F(WriteFaultRunTest, AKilledReaderOrWriterOrAStopEndsTheItemWithTheRowsAccounted) {
    constexpr int64_t kRows = 20000;
    // Rows of 2,000 bytes, so that the source stream outgrows what the sockets buffer and the
    // reader is still reading when its session is killed.
    Connection.ExecSQL("CREATE TABLE wide (k INT PRIMARY KEY, v VARCHAR(2000))");
    Connection.ExecSQL("INSERT INTO wide SELECT seq, REPEAT(CHAR(65 + seq % 26), 2000) FROM seq_1_to_20000");
    enum class TFault { KillReader, KillWriter, Stop };
    struct TCase {
        const char* Name;
        TFault Fault;
        const char* Expected;  // in the log
    };
    const TCase cases[] = {{"reader session killed", TFault::KillReader, "Reading the source failed"},
                           {"writer session killed", TFault::KillWriter, "connection was lost"},
                           {"stop signal", TFault::Stop, "Stopped"}};
    for (const char* method : {"", "loader", "batch_operate"}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", method " + method);
            Target.ExecSQL("DROP TABLE IF EXISTS wide");
            Target.ExecSQL("CREATE TABLE wide (k INT PRIMARY KEY, v VARCHAR(2000))");
            Target.ExecSQL(
                "CREATE TRIGGER slow BEFORE INSERT ON wide FOR EACH ROW SET @pause = SLEEP(0.001)");
            fs::remove_all(FHome / "Documents");
            Configure(method);
            const pid_t pid = Start("wide");
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (std::stoll("0" + test::QueryText(Target, "SELECT COUNT(*) FROM wide")) < 2000 &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // The program's session on a server: the one that is not this test's.
            const auto kill = [](TUniConnection& server, const std::string& database) {
                const std::string id = test::QueryText(
                    server, "SELECT MAX(ID) FROM information_schema.PROCESSLIST WHERE DB = '" + database +
                                "' AND ID <> CONNECTION_ID()");
                ASSERT_FALSE(id.empty());
                server.ExecSQL("KILL CONNECTION " + id);
            };
            if (c.Fault == TFault::KillReader) {
                kill(Connection, Schema);
            } else if (c.Fault == TFault::KillWriter) {
                kill(Target, Dest);
            } else {
                ::kill(pid, SIGTERM);
            }
            const test::TRunResult r = test::WaitProgram(pid, FHome, 120);
            EXPECT_EQ(r.Status, 1) << r.Err << LogText();
            const std::string log = LogText();
            EXPECT_NE(log.find(c.Expected), std::string::npos) << log;
            // Each side's failure is its own: a killed writer is no read error, and the reverse.
            if (c.Fault != TFault::KillReader) {
                EXPECT_EQ(log.find("Reading the source failed"), std::string::npos) << log;
            }
            if (c.Fault != TFault::KillWriter) {
                EXPECT_EQ(log.find("connection was lost"), std::string::npos) << log;
            }
            ExpectAccounted("wide", kRows);
            const TEquation e = ParseEquation(log);
            EXPECT_LT(e.Handed, kRows) << "the run ended early";
            if (c.Fault != TFault::KillWriter) {
                EXPECT_EQ(e.Failed, 0) << log;
            }
        }
    }
}

// Another session holds a row lock past the configured wait: the batch fails after the wait,
// naming the lock, and the item ends without a row-by-row retry (each retried row would wait
// again: the run would take minutes).
TEST_F(WriteFaultRunTest, LockHeldByAnotherSessionEndsTheItem) {
    constexpr int64_t kRows = 500;
    Connection.ExecSQL("CREATE TABLE locked (k INT PRIMARY KEY, v VARCHAR(40))");
    Connection.ExecSQL("INSERT INTO locked SELECT seq, CONCAT('row ', seq) FROM seq_1_to_500");
    Target.ExecSQL("CREATE TABLE locked (k INT PRIMARY KEY, v VARCHAR(40))");
    for (const char* method : kMethods) {
        SCOPED_TRACE(method);
        TUniConnection holder;
        OpenTarget(holder, Dest);
        holder.StartTransaction();
        holder.ExecSQL("INSERT INTO locked VALUES (1, 'held')");
        fs::remove_all(FHome / "Documents");
        Configure(method, "LockWaitTimeout=2\r\n");
        const auto started = std::chrono::steady_clock::now();
        const test::TRunResult r = test::WaitProgram(Start("locked"), FHome, 90);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                .count();
        holder.Rollback();
        holder.Disconnect();
        EXPECT_EQ(r.Status, 1) << r.Err << LogText();
        EXPECT_NE(LogText().find("is locked by another session"), std::string::npos) << LogText();
        EXPECT_NE(LogText().find("LockWaitTimeout"), std::string::npos);
        EXPECT_LT(seconds, 30) << "the locked rows were retried one by one";
        ExpectAccounted("locked", kRows);
        EXPECT_TRUE(TargetKeys("locked").empty());
        EXPECT_EQ(ParseEquation(LogText()).Written, 0);
    }
}

}  // namespace
