// Session files of every conversion type run through the executable, MySQL to MySQL (config.ini
// "Databases"): rows, checksums, log lines, item classification, bad files and exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "RunProgram.h"
#include "connect/USqlExecutor.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UStrUtils.h"
#include "session/UDataConvertModel.h"
#include "writing/UWriteExecutors.h"

using namespace verrandel;

namespace {

// Fixture for the tests below, in which each test gets a source schema (Schema and Connection come
// from the base fixture), a destination database Dest and a private home FHome. The helpers build
// a session file in that home, start the executable with Start or Run, and then compare tables
// with Checksum and the run's log with LogMessages and LogHas.
class SessionRunTest : public test::MysqlSchemaTest {
protected:
    // The base SetUp must run first because Dest is derived from its Schema: for example, a Schema
    // of "abc" gives "abc_d". config.ini is placed under home/config, which StartProgram exports
    // as XDG_CONFIG_HOME, so the program reads it there; its CRLF lines choose MySQL for both
    // ends.
    void SetUp() override {
        test::MysqlSchemaTest::SetUp();
        Dest = Schema + "_d";
        Connection.ExecSQL("CREATE DATABASE `" + Dest + "` CHARACTER SET utf8mb4");
        // The directories must exist before the ofstream below opens the file, otherwise that
        // stream fails without any error being reported.
        std::filesystem::create_directories(FHome / "config" / "Verrandel");
        std::ofstream(FHome / "config" / "Verrandel" / "config.ini")
            << "[Databases]\r\nSourceDBType=Mysql\r\nDestDBType=Mysql\r\n";
    }
    // The destination database is dropped while the base fixture's Connection is still open. IF
    // EXISTS keeps teardown quiet when the database is already gone.
    void TearDown() override {
        Connection.ExecSQL("DROP DATABASE IF EXISTS `" + Dest + "`");
        test::MysqlSchemaTest::TearDown();
    }

    // A mixed-type source table of n rows with quotes, non-ASCII text, NULLs and fractions.
    void MakeSourceTable(const std::string& table, int n, int firstId = 1) {
        // Rows come from the seq_1_to_<n> table, which yields 1..n, and the id is seq + firstId -
        // 1. For example, firstId 1001 with n 70 gives ids 1001..1070, so two tables made this way
        // can be merged into one target without key clashes.
        Connection.ExecSQL("CREATE TABLE `" + table +
                           "` (id INT PRIMARY KEY, name VARCHAR(60), amount DECIMAL(18,4), at DATETIME(6), "
                           "note TEXT, big BIGINT)");
        // name cycles on seq % 3 through a quote, non-ASCII text and NULL. note is NULL on every
        // fourth row and otherwise holds a comma, double quotes and a line feed. at gains seq
        // seconds plus seq microseconds.
        Connection.ExecSQL(
            "INSERT INTO `" + table + "` SELECT seq + " + std::to_string(firstId - 1) +
            ", CASE seq % 3 WHEN 0 THEN CONCAT('O''Brien ', seq) WHEN 1 THEN CONCAT('Zoë ☕ ', seq) "
            "ELSE NULL END, seq * 1.0001, TIMESTAMP('2021-02-03 04:05:06') + INTERVAL seq SECOND "
            "+ INTERVAL seq MICROSECOND, IF(seq % 4 = 0, NULL, CONCAT('a,\"b\"', CHAR(10), seq)), "
            "9007199254740993 + seq FROM seq_1_to_" +
            std::to_string(n));
    }

    // Rows and an order-independent checksum of every column's text.
    std::string Checksum(const std::string& schema, const std::string& table) {
        // Returns "count/sum of CRC32". CONCAT_WS drops NULL arguments, so name and note are
        // coalesced to keep a NULL from shifting the fields; the amount, at and big columns are
        // never NULL in MakeSourceTable. The outer COALESCE turns an empty table's NULL sum into
        // 0, giving "0/0". Because SUM ignores row order, tables written in any order compare
        // equal.
        return test::QueryText(
            Connection,
            "SELECT CONCAT(COUNT(*), '/', COALESCE(SUM(CRC32(CONCAT_WS('|', id, "
            "COALESCE(name, '<null>'), amount, at, COALESCE(note, '<null>'), big))), 0)) FROM `" +
                schema + "`.`" + table + "`");
    }

    // Writes a single [Load] section with the keys in the given order, as key=value lines ending
    // in CRLF, and replaces any earlier file of that name. Binary mode keeps the \r\n bytes
    // exactly as written.
    void WriteSession(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keys) {
        std::string text = "[Load]\r\n";
        for (const auto& [key, value] : keys) {
            text += key + "=" + value + "\r\n";
        }
        std::ofstream(FHome / name, std::ios::binary) << text;
    }

    // These are the keys that close every kind of session built here. LogFile stays empty because
    // Start passes the log path as the logfile= argument instead.
    std::vector<std::pair<std::string, std::string>> Tail(int errorsToAllow = 50) const {
        return {{"LoadRowsType", "All"},
                {"LoadRows", "0"},
                {"SkipRows", "0"},
                {"ErrorsToAllow", std::to_string(errorsToAllow)},
                {"LogFile", ""}};
    }

    // Builds a one-table-to-one-table session. loadType is written through unchanged, and the
    // tests pass it either as a digit or as a name.
    std::vector<std::pair<std::string, std::string>> TableSession(const std::string& table,
                                                                  const std::string& destTable,
                                                                  const std::string& loadType,
                                                                  const std::string& updateKey = "",
                                                                  int errorsToAllow = 50) const {
        std::vector<std::pair<std::string, std::string>> keys{{"ConvertType", "TableToTable"},
                                                              {"SourceType", "Table"},
                                                              {"DestType", "Table"},
                                                              {"SourceStoreType", ""},
                                                              {"Columns", ""},
                                                              {"SelectedColumnNames", ""},
                                                              {"MapColumns", "0"},
                                                              {"SourceSchema", Schema},
                                                              {"ShowViews", "0"},
                                                              {"SourceTable", table},
                                                              {"DestSchema", Dest},
                                                              {"DestTable", destTable},
                                                              {"LoadType", loadType}};
        // UpdateKey is written only when one is given, so the other sessions contain no such key
        // at all rather than an empty one.
        if (!updateKey.empty()) {
            keys.emplace_back("UpdateKey", updateKey);
        }
        // These three keys follow LoadType (and UpdateKey) and come before the Tail keys, which
        // keeps the key order the same on every call.
        for (const auto& kv : std::vector<std::pair<std::string, std::string>>{
                 {"SaveToSqlFile", ""}, {"SqlToSqlEncoding", ""}, {"DestFields", ""}}) {
            keys.push_back(kv);
        }
        for (const auto& kv : Tail(errorsToAllow)) {
            keys.push_back(kv);
        }
        return keys;
    }

    // Many to many: every source table (comma-separated) into a table of its name that the run
    // creates in destSchema.
    // destName: the destination of every item ("To Be Created" or a table name).
    std::vector<std::pair<std::string, std::string>> ToBeCreatedSession(
        const std::string& tables, const std::string& destSchema, const std::string& loadType = "Append",
        const std::string& destName = "To Be Created") const {
        // TableMaps joins one "-1;<source>;<destination>" entry per item with '|'. For example,
        // "alpha,beta" with the default destName gives "-1;alpha;To Be Created|-1;beta;To Be
        // Created", while an empty destName gives "-1;alpha;alpha".
        std::string maps;
        for (const std::string& table : SplitNameList(tables, ',')) {
            maps += (maps.empty() ? "-1;" : "|-1;") + table + ";" + (destName.empty() ? table : destName);
        }
        // SourceTable is the first name in the list: find(',') returns npos for a single name, and
        // substr then keeps the whole string. FieldsMaps is left empty, which the test that
        // expects "no field map" relies on.
        std::vector<std::pair<std::string, std::string>> keys{
            {"ConvertType", "TableSetToTableSet"},
            {"SourceType", "TableSet"},
            {"DestType", "TableSet"},
            {"SourceStoreType", ""},
            {"SourceSchema", Schema},
            {"ShowViews", "0"},
            {"SelectedItems", tables},
            {"Columns", ""},
            {"SelectedColumnNames", ""},
            {"MapColumns", "0"},
            {"SourceTable", tables.substr(0, tables.find(','))},
            {"DestSchema", destSchema},
            {"LoadType", loadType},
            {"TableMaps", maps},
            {"FieldsMaps", ""}};
        for (const auto& kv : Tail()) {
            keys.push_back(kv);
        }
        return keys;
    }

    // Several source tables (comma-separated, the first one named as the inner table) into one.
    std::vector<std::pair<std::string, std::string>> SimilarTablesSession(const std::string& tables,
                                                                          const std::string& destTable,
                                                                          const std::string& loadType) const {
        // Unlike ToBeCreatedSession, this always targets the fixture's Dest database and always
        // uses the default error allowance of 50.
        std::vector<std::pair<std::string, std::string>> keys{
            {"ConvertType", "TableSetToTable"},
            {"SourceType", "TableSet"},
            {"DestType", "Table"},
            {"SourceStoreType", ""},
            {"SourceSchema", Schema},
            {"ShowViews", "0"},
            {"SelectedItems", tables},
            {"Columns", ""},
            {"SelectedColumnNames", ""},
            {"MapColumns", "0"},
            {"SourceTable", tables.substr(0, tables.find(','))},
            {"DestSchema", Dest},
            {"DestTable", destTable},
            {"LoadType", loadType},
            {"SaveToSqlFile", ""},
            {"SqlToSqlEncoding", ""},
            {"DestFields", ""}};
        for (const auto& kv : Tail()) {
            keys.push_back(kv);
        }
        return keys;
    }

    // r.log is removed first so that LogMessages can only read lines from this run, even when a
    // test runs twice. The password travels in the child's environment while the connection
    // details go on the command line. The function returns 0 when the program could not be
    // started.
    pid_t Start(const std::string& session, const std::vector<std::string>& extraEnv = {}) {
        const auto& s = test::MysqlTestServer();
        std::filesystem::remove(FHome / "r.log");
        std::vector<std::string> env{"VERRANDEL_MYSQL_PASSWORD=" + s.Password};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return test::StartProgram(
            test::kVerrandelBinary,
            {"session=" + (FHome / session).string(), "logfile=" + (FHome / "r.log").string(),
             "mysql_server=" + s.Host, "mysql_port=" + std::to_string(s.Port), "mysql_username=" + s.User,
             "mysql_database=" + Schema},
            FHome, env);
    }

    // WaitProgram gets no time limit here, so this waits for as long as the run takes.
    test::TRunResult Run(const std::string& session, const std::vector<std::string>& extraEnv = {}) {
        return test::WaitProgram(Start(session, extraEnv), FHome);
    }

    // Waits until a run has committed rows into the table (false when none arrive in a minute).
    bool WaitForRows(const std::string& schema, const std::string& table) {
        // 1200 polls 50 ms apart allow about 60 seconds. Any count text other than "0" counts as
        // rows having arrived.
        for (int i = 0; i < 1200; ++i) {
            if (test::QueryText(Connection, "SELECT COUNT(*) FROM `" + schema + "`.`" + table + "`") != "0") {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The log's messages, stamps removed and elapsed times masked.
    std::vector<std::string> LogMessages() const {
        // Everything up to and including the first "] " is dropped, and a line without one is kept
        // whole. That is why an error line still begins with "[error]\t" after its stamp is
        // removed.
        std::vector<std::string> messages;
        for (const auto& line : SplitLines(ReadTextFile(FHome / "r.log"))) {
            const size_t end = line.find("] ");
            std::string message = end == std::string::npos ? line : line.substr(end + 2);
            // The 8 characters after "Elapsed: " (9 characters long) are masked only when all 8
            // are present. For example, "250 records    Elapsed: 00:00:01" becomes "250 records
            // Elapsed: hh:mm:ss". Only the first occurrence on a line is masked.
            const size_t at = message.find("Elapsed: ");
            if (at != std::string::npos && message.size() >= at + 17) {
                message.replace(at + 9, 8, "hh:mm:ss");
            }
            messages.push_back(message);
        }
        return messages;
    }

    // Matches whole lines only, after stamps are stripped and times masked, and reads the file
    // again on every call.
    bool LogHas(const std::string& message) const {
        const auto messages = LogMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    // The raw log, used to explain failed expectations.
    std::string LogText() const { return ReadTextFile(FHome / "r.log"); }

    // The program runs with HOME set to FHome, so its bad-row file lands under FHome. For example,
    // "Src" maps to Documents/Verrandel/src_bad.csv.
    std::filesystem::path BadFile(const std::string& table) const {
        return FHome / "Documents" / "Verrandel" / (LowerCase(table) + "_bad.csv");
    }

    // Set in SetUp from Schema.
    std::string Dest;
    // Each fixture instance gets its own scratch directory; it is set up before SetUp runs, which
    // writes config.ini into it.
    std::filesystem::path FHome = test::ScratchDir(test::UniqueName("session run"));
};

}  // namespace

// Load type "1" is the Replace case: the preset row 99999 would change both the count and the sum,
// so equal checksums prove it was removed. The test also checks the single-item log lines and that
// no summary block or bad file appears.
TEST_F(SessionRunTest, TableToTableCopiesEveryRowAndLogsTheRun) {
    MakeSourceTable("src", 250);
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.dst LIKE src");
    Connection.ExecSQL("INSERT INTO `" + Dest + "`.dst (id) VALUES (99999)");  // emptied by Replace
    WriteSession("t.uld", TableSession("src", "dst", "1"));
    const test::TRunResult r = Run("t.uld");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    EXPECT_EQ(Checksum(Dest, "dst"), Checksum(Schema, "src"));
    EXPECT_TRUE(LogHas("Start Convert")) << LogText();
    EXPECT_TRUE(LogHas("From Table: " + Schema + ".src")) << LogText();
    EXPECT_TRUE(LogHas("250 records    Elapsed: hh:mm:ss")) << LogText();
    EXPECT_TRUE(LogHas("Total Convert Records: 250")) << LogText();
    EXPECT_TRUE(LogHas("End Convert")) << LogText();
    EXPECT_FALSE(LogHas("Total 1 files")) << "one item prints no summary block";
    EXPECT_FALSE(std::filesystem::exists(BadFile("src"))) << "no bad file when nothing failed";
}

// The session stores the query on one line, with its line breaks written as {<br>}.
TEST_F(SessionRunTest, QueryToTableCopiesTheQueryResult) {
    MakeSourceTable("src", 120);
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.dst LIKE src");
    WriteSession("q.ulq", {{"ConvertType", "QueryToTable"},
                           {"SourceType", "Query"},
                           {"DestType", "Table"},
                           {"SourceStoreType", ""},
                           {"Columns", ""},
                           {"SelectedColumnNames", ""},
                           {"MapColumns", "0"},
                           {"Sql", "select id, name, amount, at, note, big{<br>}from `" + Schema +
                                       "`.src{<br>}where id > 20;"},
                           {"DestSchema", Dest},
                           {"DestTable", "dst"},
                           {"LoadType", "0"},
                           {"SaveToSqlFile", ""},
                           {"SqlToSqlEncoding", ""},
                           {"DestFields", ""},
                           {"LoadRowsType", "All"},
                           {"LoadRows", "0"},
                           {"SkipRows", "0"},
                           {"ErrorsToAllow", "50"},
                           {"LogFile", ""}});
    const test::TRunResult r = Run("q.ulq");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    // Removing ids 1..20 from the source after the run leaves exactly the rows the query selected,
    // 21..120, which is 100 rows and matches the logged total.
    Connection.ExecSQL("DELETE FROM src WHERE id <= 20");
    EXPECT_EQ(Checksum(Dest, "dst"), Checksum(Schema, "src"));
    EXPECT_TRUE(LogHas("Total Convert Records: 100")) << LogText();
}

// 150 + 70 = 220 rows are checked. part_b's ids start at 1001, so both parts fit one primary key.
// both_parts is built in the source schema only as the expected union.
TEST_F(SessionRunTest, SimilarTablesGoIntoOneTable) {
    MakeSourceTable("part_a", 150);
    MakeSourceTable("part_b", 70, 1001);
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.dst LIKE part_a");
    WriteSession("s.uls", SimilarTablesSession("part_a,part_b", "dst", "1"));
    const test::TRunResult r = Run("s.uls");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    Connection.ExecSQL("CREATE TABLE both_parts SELECT * FROM part_a UNION ALL SELECT * FROM part_b");
    EXPECT_EQ(Checksum(Dest, "dst"), Checksum(Schema, "both_parts"))
        << "Replace empties the shared target once, before the first table";
    for (const char* line : {"Total Convert Records: 220", "Total 2 tables", "Converted 2 tables",
                             "Succeeded 2 tables", "Failed (partly) 0 tables"}) {
        EXPECT_TRUE(LogHas(line)) << line << "\n" << LogText();
    }
}

// Besides equal data, the destination's alpha must have an index on name, which the run can only
// have taken from the source index made here.
TEST_F(SessionRunTest, ManyToManyCreatesMissingTablesWithTheirIndexes) {
    MakeSourceTable("alpha", 90);
    MakeSourceTable("beta", 40);
    Connection.ExecSQL("CREATE INDEX alpha_name ON alpha (name)");
    WriteSession("a.ula", ToBeCreatedSession("alpha,beta", Dest));
    const test::TRunResult r = Run("a.ula");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    EXPECT_EQ(Checksum(Dest, "alpha"), Checksum(Schema, "alpha"));
    EXPECT_EQ(Checksum(Dest, "beta"), Checksum(Schema, "beta"));
    EXPECT_NE(test::QueryText(Connection,
                              "SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = '" +
                                  Dest + "' AND table_name = 'alpha' AND column_name = 'name'"),
              "0")
        << "the created table receives its index after its rows";
    EXPECT_TRUE(LogHas("Succeeded 2 tables")) << LogText();
}

// The same Replace session runs twice. The second run finds both destination tables already
// existing from the first run and must still copy every column.
TEST_F(SessionRunTest, ManyToManyRerunMapsEveryFieldOfTheTablesItCreatedBefore) {
    MakeSourceTable("alpha", 30);
    MakeSourceTable("beta", 20);
    WriteSession("a.ula", ToBeCreatedSession("alpha,beta", Dest, "Replace"));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const test::TRunResult r = Run("a.ula");
        EXPECT_EQ(r.Status, 0) << r.Err << LogText();
        EXPECT_EQ(Checksum(Dest, "alpha"), Checksum(Schema, "alpha"));
        EXPECT_EQ(Checksum(Dest, "beta"), Checksum(Schema, "beta"));
        EXPECT_TRUE(LogHas("Succeeded 2 tables")) << LogText();
    }
}

// An empty destName maps each item to its own name. Both destinations already exist and FieldsMaps
// is empty, so the run must fail and write nothing into alpha.
TEST_F(SessionRunTest, ManyToManyNamesAnItemWithoutMapAndAMissingSourceTable) {
    MakeSourceTable("alpha", 5);
    MakeSourceTable("ghost", 5);
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.alpha LIKE alpha");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.ghost LIKE ghost");
    // Both items name an existing destination table, and the session stores no field map.
    WriteSession("a.ula", ToBeCreatedSession("alpha", Dest, "Append", ""));
    test::TRunResult r = Run("a.ula");
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(LogHas("Item alpha: the destination table alpha exists, but the session holds no field map "
                       "for this item."))
        << LogText();
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM `" + Dest + "`.alpha"), "0");

    // ghost is dropped from the source after the session naming it is written. alpha must still be
    // copied completely while the ghost item fails with its own log line.
    WriteSession("b.ula", ToBeCreatedSession("alpha,ghost", Dest, "Replace"));
    Connection.ExecSQL("DROP TABLE ghost");
    r = Run("b.ula");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(Checksum(Dest, "alpha"), Checksum(Schema, "alpha"));
    const std::vector<std::string> messages = LogMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Source table " + Schema + ".ghost does not exist."),
              messages.end())
        << LogText();
}

// Dest + "_missing" names a database that does not exist, so creating the table fails. Each load
// type must record the database error itself, both in the log and on standard error.
TEST_F(SessionRunTest, ManyToManyLogsWhyATableCouldNotBeCreated) {
    MakeSourceTable("alpha", 5);
    const std::string missing = Dest + "_missing";  // CREATE TABLE fails: no such database
    for (const char* loadType : {"Struct Only", "Append"}) {
    SCOPED_TRACE(loadType);
    WriteSession("a.ula", ToBeCreatedSession("alpha", missing, loadType));
    const test::TRunResult r = Run("a.ula");
    EXPECT_EQ(r.Status, 1) << LogText();
    EXPECT_TRUE(LogHas("Failed (partly) 1 tables") || LogHas("Convert Failed")) << LogText();
    // The cause, not only the failure that follows from it, reaches the run's log.
    const std::vector<std::string> messages = LogMessages();
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [&missing](const std::string& m) {
                               // After LogMessages strips the stamp, an error line begins with
                               // "[error]\t". The line must also name the missing database.
                               return m.rfind("[error]\tDestination table alpha: ", 0) == 0 &&
                                      m.find("Unknown database") != std::string::npos &&
                                      m.find(missing) != std::string::npos;
                           }),
              messages.end())
        << LogText();
    EXPECT_NE(r.Err.find("Destination table alpha: Unknown database"), std::string::npos)
        << "error lines also reach standard error: " << r.Err;
    }
}

// The created table must copy each column's type, nullability and default exactly as
// information_schema reports them for the source.
TEST_F(SessionRunTest, ManyToManyRecreatesTypedDefaultsAndKeepsNullableUniqueColumnsNullable) {
    Connection.ExecSQL(
        "CREATE TABLE typed (id INT PRIMARY KEY, flags BIT(3) DEFAULT b'101', "
        "stamp TIMESTAMP(3) NULL DEFAULT CURRENT_TIMESTAMP(3), "
        "fixed DATETIME(6) DEFAULT '2020-01-02 03:04:05.123456', code VARCHAR(10) NULL, "
        "tag VARCHAR(10) NOT NULL, UNIQUE KEY ux_code (code), UNIQUE KEY ux_tag (tag))");
    Connection.ExecSQL(
        "INSERT INTO typed (id, code, tag) VALUES (1, NULL, 'a'), (2, NULL, 'b'), (3, 'x', 'c')");
    WriteSession("t.ula", ToBeCreatedSession("typed", Dest));
    const test::TRunResult r = Run("t.ula");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    const auto column = [&](const std::string& schema, const std::string& name) {
        return test::QueryText(Connection,
                               "SELECT CONCAT_WS(' | ', COLUMN_TYPE, IS_NULLABLE, COALESCE(COLUMN_DEFAULT, "
                               "'<none>')) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" +
                                   schema + "' AND TABLE_NAME = 'typed' AND COLUMN_NAME = '" + name + "'");
    };
    for (const char* name : {"flags", "stamp", "fixed", "code", "tag"}) {
        EXPECT_EQ(column(Dest, name), column(Schema, name)) << name;
    }
    // Rows 1 and 2 both hold NULL in the unique column code. They both arrive only if the column
    // stays nullable, since NULLs do not collide under a unique key.
    EXPECT_EQ(test::QueryText(Connection, "SELECT GROUP_CONCAT(CONCAT_WS(':', id, COALESCE(code, '-'), tag) "
                                          "ORDER BY id) FROM `" + Dest + "`.typed"),
              "1:-:a,2:-:b,3:x:c")
        << "rows with NULL in the nullable unique column arrive";
}

// 'a' and 'A' differ under utf8mb4_bin, so ux_name is valid in the source. In the target, building
// it fails with a duplicate entry, while all 3 rows and the other indexes (PRIMARY, ix_note,
// ux_code) must still be present.
TEST_F(SessionRunTest, ManyToManyIndexTheDataViolatesIsAnErrorAndTheOtherIndexesAreCreated) {
    // Unique under the source's binary collation, not under the target's general one.
    Connection.ExecSQL(
        "CREATE TABLE names (id INT PRIMARY KEY, name VARCHAR(20) COLLATE utf8mb4_bin, note VARCHAR(20), "
        "code INT, UNIQUE KEY ux_name (name), KEY ix_note (note), UNIQUE KEY ux_code (code))");
    Connection.ExecSQL("INSERT INTO names VALUES (1, 'a', 'n1', 1), (2, 'A', 'n2', 2), (3, 'b', 'n3', 3)");
    WriteSession("n.ula", ToBeCreatedSession("names", Dest));
    const test::TRunResult r = Run("n.ula");
    EXPECT_EQ(r.Status, 1) << "the item is only partly done";
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM `" + Dest + "`.names"), "3");
    EXPECT_EQ(test::QueryText(Connection,
                              "SELECT GROUP_CONCAT(DISTINCT INDEX_NAME ORDER BY INDEX_NAME) FROM "
                              "information_schema.STATISTICS WHERE TABLE_SCHEMA = '" +
                                  Dest + "' AND TABLE_NAME = 'names'"),
              "ix_note,PRIMARY,ux_code");
    const std::vector<std::string> messages = LogMessages();
    const auto failure = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("Create index failed (1 of 3): create unique index ux_name") != std::string::npos &&
               m.find("Duplicate entry") != std::string::npos;
    });
    ASSERT_NE(failure, messages.end()) << LogText();
    EXPECT_NE(r.Err.find(*failure), std::string::npos) << "also on standard error: " << r.Err;
}

// The middle table is dropped after the session is written. Rows of "one" and "three" (10 + 10 =
// 20) must still arrive, showing that later items run after a failed one.
TEST_F(SessionRunTest, FailedMiddleItemIsNamedAndFailsTheRun) {
    MakeSourceTable("one", 10);
    MakeSourceTable("two", 10, 101);
    MakeSourceTable("three", 10, 201);
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.dst LIKE one");
    WriteSession("s.uls", SimilarTablesSession("one,two,three", "dst", "0"));
    Connection.ExecSQL("DROP TABLE two");  // the second item cannot be read
    const test::TRunResult r = Run("s.uls");
    EXPECT_EQ(r.Status, 1) << "an item that failed fails the run";
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM `" + Dest + "`.dst"), "20");
    const std::vector<std::string> messages = LogMessages();
    // The summary block must list, in order, these five lines and then a sixth line naming "two".
    // ASSERT_GE guards the at[5] access.
    const auto at = std::find(messages.begin(), messages.end(), "Total 3 tables");
    ASSERT_NE(at, messages.end()) << LogText();
    ASSERT_GE(messages.end() - at, 6);
    EXPECT_EQ(std::vector<std::string>(at, at + 5),
              (std::vector<std::string>{"Total 3 tables", "Converted 3 tables", "Succeeded 2 tables",
                                        "Failed (partly) 1 tables", "Failed (partly) tables:"}));
    EXPECT_NE(at[5].find("two"), std::string::npos) << at[5];
    EXPECT_TRUE(LogHas("Convert Failed")) << LogText();
}

// The update uses key id with an allowance of 5. Odd ids fail, so the sixth failure (id 11)
// exceeds the allowance and stops the item. By then only the even ids 2..10 have been updated.
TEST_F(SessionRunTest, UpdateStopsAfterTheErrorAllowanceAndTheBadFileHoldsTheFailedRows) {
    // 20 rows whose odd ids carry a text the integer target column refuses.
    Connection.ExecSQL("CREATE TABLE src (id INT PRIMARY KEY, qty VARCHAR(10))");
    Connection.ExecSQL(
        "INSERT INTO src SELECT seq, IF(seq % 2 = 1, CONCAT('x', seq), seq * 10) FROM seq_1_to_20");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.dst (id INT PRIMARY KEY, qty INT)");
    Connection.ExecSQL("INSERT INTO `" + Dest + "`.dst SELECT seq, 0 FROM seq_1_to_20");
    WriteSession("u.uld", TableSession("src", "dst", "2", "id", 5));
    const test::TRunResult r = Run("u.uld");
    EXPECT_EQ(r.Status, 1) << LogText();
    EXPECT_TRUE(LogHas("Maxinum error count (5) exceeded. ")) << LogText();
    // Six failures (ids 1, 3, ..., 11) stop the item; the even rows before the stop are updated.
    EXPECT_EQ(test::QueryText(Connection,
                              "SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + Dest + "`.dst WHERE qty <> 0"),
              "2,4,6,8,10");
    // Trailing empty lines are dropped so the comparison sees only row lines. Each failed row
    // appears as quoted CSV of its source values.
    const std::string bad = ReadTextFile(BadFile("src"));
    std::vector<std::string> lines = SplitLines(bad);
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    // The raw first 3 bytes are read separately to check the byte-order mark.
    std::ifstream raw(BadFile("src"), std::ios::binary);
    std::string bom(3, '\0');
    raw.read(bom.data(), 3);
    EXPECT_EQ(bom, "\xEF\xBB\xBF") << "the bad file is UTF-8 with a byte-order mark";
    EXPECT_EQ(lines, (std::vector<std::string>{"\"1\",\"x1\"", "\"3\",\"x3\"", "\"5\",\"x5\"", "\"7\",\"x7\"",
                                               "\"9\",\"x9\"", "\"11\",\"x11\""}));
}

TEST_F(SessionRunTest, AppendPutsExactlyTheFailedRowsOfSeveralBatchesInTheBadFile) {
    Connection.ExecSQL("CREATE TABLE src (id INT PRIMARY KEY, qty VARCHAR(10))");
    // Three and a half batches of values_array; one row of each of the first three batches
    // cannot be stored.
    constexpr int kBatch = TValuesArrayExecutor::kBatchSize;
    // The bad ids fall one in each of the first three batches. With a batch size of 100, for
    // example, they are 50, 150 and 233, rows is 350 and written is 347. This requires the batch
    // size to exceed 50.
    const std::string ids[] = {"50", std::to_string(kBatch + 50), std::to_string(2 * kBatch + 33)};
    const std::string rows = std::to_string(3 * kBatch + kBatch / 2);
    const std::string written = std::to_string(3 * kBatch + kBatch / 2 - 3);
    Connection.ExecSQL("INSERT INTO src SELECT seq, IF(seq IN (" + ids[0] + ", " + ids[1] + ", " + ids[2] +
                       "), CONCAT('bad', seq), seq) FROM seq_1_to_" + rows);
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.dst (id INT PRIMARY KEY, qty INT)");
    WriteSession("a.uld", TableSession("src", "dst", "0"));
    const test::TRunResult r = Run("a.uld");
    EXPECT_EQ(r.Status, 1) << "an item with failed rows is Partly";
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM `" + Dest + "`.dst"), written);
    // One line per failed row, whatever form the batch writer gives it.
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(ReadTextFile(BadFile("src")))) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    // Blank lines are skipped, so exactly one line per failed row is required, each containing its
    // own bad value in batch order.
    ASSERT_EQ(lines.size(), 3u) << ReadTextFile(BadFile("src"));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(lines[i].find("bad" + ids[i]), std::string::npos) << lines[i];
    }
    // The item's line reports the stored count together with the 3 refused rows.
    EXPECT_TRUE(LogHas(written + " records    Elapsed: hh:mm:ss.  3 rows can not convert.")) << LogText();
}

// The last table is dropped, and the 130 + 30 rows already written by "one" and "two" must remain
// in the shared target.
TEST_F(SessionRunTest, RowsOfEarlierTablesArriveWhenTheLastTableOfASharedTargetFails) {
    MakeSourceTable("one", 130);
    MakeSourceTable("two", 30, 1001);
    MakeSourceTable("three", 10, 2001);
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.dst LIKE one");
    WriteSession("s.uls", SimilarTablesSession("one,two,three", "dst", "0"));
    Connection.ExecSQL("DROP TABLE three");  // the last item cannot be read
    const test::TRunResult r = Run("s.uls");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM `" + Dest + "`.dst"), "160")
        << "the rows the first two tables wrote are kept\n"
        << LogText();
}

// 400000 rows keep the run going long enough to be stopped part way. WaitForRows ensures rows have
// been committed before SIGTERM is sent.
TEST_F(SessionRunTest, FirstStopSignalEndsTheRunWithItsSummaryAndASecondEndsItAtOnce) {
    constexpr int kRows = 400000;
    Connection.ExecSQL("CREATE TABLE big (id INT PRIMARY KEY, name VARCHAR(40))");
    Connection.ExecSQL("INSERT INTO big SELECT seq, CONCAT('row ', seq) FROM seq_1_to_" + std::to_string(kRows));
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.big LIKE big");
    WriteSession("big.uld", TableSession("big", "big", "1"));

    const pid_t pid = Start("big.uld");
    ASSERT_TRUE(WaitForRows(Dest, "big")) << LogText();
    ::kill(pid, SIGTERM);
    const test::TRunResult r = test::WaitProgram(pid, FHome);
    EXPECT_EQ(r.Status, 1) << r.Err << LogText();
    EXPECT_TRUE(LogHas("Stopped")) << LogText();
    EXPECT_TRUE(LogHas("End Convert")) << LogText();
    // The summary's count is what the target holds: every row read went to the target, none
    // failed, and the rest were not attempted.
    int64_t summarized = -1;
    // The last "records    Elapsed" line wins, and its leading number is the item's reported
    // count.
    for (const std::string& message : LogMessages()) {
        if (message.find(" records    Elapsed: ") != std::string::npos) {
            summarized = std::stoll(message.substr(0, message.find(' ')));
        }
    }
    const int64_t inTarget =
        std::stoll(test::QueryText(Connection, "SELECT COUNT(*) FROM `" + Dest + "`.big"));
    EXPECT_EQ(summarized, inTarget) << LogText();
    EXPECT_TRUE(LogHas("Total Convert Records: " + std::to_string(inTarget))) << LogText();
    EXPECT_GT(inTarget, 0);
    EXPECT_LT(inTarget, kRows) << "the run was stopped, not finished";
    EXPECT_FALSE(std::filesystem::exists(BadFile("big"))) << "no row failed";
    // Every target row must match its source row by id and name, so the stop left no partial or
    // altered rows.
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM `" + Dest + "`.big d JOIN `" + Schema +
                                              "`.big s USING (id) WHERE d.name = s.name"),
              std::to_string(inTarget))
        << "the target holds source rows unchanged";

    // Two different signals cannot merge into one pending signal.
    Connection.ExecSQL("TRUNCATE TABLE `" + Dest + "`.big");
    // The target was truncated above, so WaitForRows waits for this second run's own rows before
    // both signals are sent.
    const pid_t second = Start("big.uld");
    ASSERT_TRUE(WaitForRows(Dest, "big")) << LogText();
    ::kill(second, SIGINT);
    ::kill(second, SIGTERM);
    const test::TRunResult ended = test::WaitProgram(second, FHome);
    // A status of -1 with a signal number means WaitProgram saw the process end by a signal rather
    // than exit.
    EXPECT_EQ(ended.Status, -1) << "a second signal ends the process by the signal's own action";
    EXPECT_TRUE(ended.Signal == SIGINT || ended.Signal == SIGTERM) << ended.Signal;
}

// In SQL each backtick inside a name is doubled, while the session stores the raw name we`ird. The
// column `x``; --` also holds a semicolon and a comment marker.
TEST_F(SessionRunTest, TableAndColumnNamesWithBackticksRoundTrip) {
    Connection.ExecSQL("CREATE TABLE `we``ird` (id INT PRIMARY KEY, `co``l` VARCHAR(20), `x``; --` INT)");
    Connection.ExecSQL("INSERT INTO `we``ird` SELECT seq, CONCAT('v', seq), seq * 2 FROM seq_1_to_25");
    Connection.ExecSQL("CREATE TABLE `" + Dest + "`.`we``ird` LIKE `we``ird`");
    WriteSession("b.uld", TableSession("we`ird", "we`ird", "0"));
    const test::TRunResult r = Run("b.uld");
    EXPECT_EQ(r.Status, 0) << r.Err << LogText();
    // Rows are compared with ORDER BY id, and the separate count confirms that all 25 arrived.
    const auto rows = [&](const std::string& schema) {
        return test::QueryText(Connection, "SELECT GROUP_CONCAT(CONCAT_WS(':', id, `co``l`, `x``; --`) ORDER BY id) "
                                           "FROM `" + schema + "`.`we``ird`");
    };
    EXPECT_EQ(rows(Dest), rows(Schema));
    EXPECT_EQ(test::QueryText(Connection, "SELECT COUNT(*) FROM `" + Dest + "`.`we``ird`"), "25");
}

TEST_F(SessionRunTest, DemoManyToManySessionRunsAgainOnceItsTablesExist) {
    // The demo directory is reached relative to the test data directory.
    const std::filesystem::path demo = std::filesystem::path(VERRANDEL_TEST_DATA_DIR) / ".." / ".." / "demo";
    // Dropping the demo databases before the run removes leftovers from earlier runs, and dropping
    // them at the end leaves none behind.
    const auto dropDemo = [&] {
        for (const char* schema : {"demo_src", "demo_dst", "demo_all"}) {
            Connection.ExecSQL(std::string("DROP DATABASE IF EXISTS ") + schema);
        }
    };
    dropDemo();
    TUniSqlExecutor(&Connection).ExecuteScript(ReadTextFile(demo / "source.sql"));
    // Switches the connection back to the test schema once the demo script has run, so later
    // unqualified statements go there.
    Connection.ExecSQL("USE `" + Schema + "`");
    std::filesystem::copy_file(demo / "sessions" / "all_tables.ula", FHome / "all_tables.ula");
    // The second run finds the destination tables that the first run created and must succeed
    // again with the same data.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const test::TRunResult r = Run("all_tables.ula");
        EXPECT_EQ(r.Status, 0) << r.Err << LogText();
        EXPECT_TRUE(LogHas("Succeeded 3 tables")) << LogText();
        const std::string orders = "id, customer_id, ordered_at, amount, COALESCE(note, '<null>')";
        const std::pair<const char*, std::string> tables[] = {
            {"customers", "id, name, COALESCE(email, '<null>'), joined, balance"},
            {"orders_2023", orders},
            {"orders_2024", orders}};
        for (const auto& [table, columns] : tables) {
            const auto rows = [&](const std::string& schema) {
                // SUM without COALESCE gives NULL for an empty table. The count before the '/'
                // still tells the two sides apart.
                return test::QueryText(Connection, "SELECT CONCAT(COUNT(*), '/', SUM(CRC32(CONCAT_WS('|', " + columns +
                                                       ")))) FROM " + schema + "." + table);
            };
            EXPECT_EQ(rows("demo_all"), rows("demo_src")) << table;
        }
    }
    dropDemo();
}
