// Logons against the MariaDB test server: from parameters, from a session section (directly and
// through a tunnel), the packet-size adjustment, the reconnect probe and the side's bundle.
#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "app/ULog.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "connect/UMysqlDBLogonOption.h"
#include "connect/USSHTunnel.h"
#include "connect/USqlExecutor.h"
#include "dac/MysqlTestSchema.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"

using namespace verrandel;

namespace {

// Forwards nothing: the "local" port is the test server's own port.
class TLoopTunnel : public TSSHTunnel {
public:
    // The test owns the counter behind opens, so it must outlive the tunnel; the factory lambda
    // below captures it by reference.
    explicit TLoopTunnel(int serverPort, int* opens) : FServerPort(serverPort), FOpens(opens) {}
    // Each call bumps the counter and points LocalPort at the server's real port, so a logon that
    // rewrites host and port to the tunnel's end still reaches the test server without any SSH.
    void Open() override {
        ++*FOpens;
        LocalPort = FServerPort;
        FOpen = true;
    }
    void Close() override { FOpen = false; }
    bool IsOpen() const override { return FOpen; }

private:
    int FServerPort;
    int* FOpens;
    bool FOpen = false;
};

class DBLogonTest : public test::MysqlSchemaTest {
protected:
    // The four entries keep this order; FailedLogonsNameTheDatabaseAndTheReason relies on index 3
    // being the database entry. No password entry is built, so the logons in these tests depend on
    // the fixture's environment.
    TCmdLineParams Params(const std::string& database) const {
        const auto& s = test::MysqlTestServer();
        return {"mysql_server=" + s.Host, "mysql_port=" + std::to_string(s.Port), "mysql_username=" + s.User,
                "mysql_database=" + database};
    }
    // Only EVerrandelError is caught; other exceptions escape to gtest. The "<no error>" result
    // makes a call that did not throw fail the caller's string comparison visibly instead of
    // passing silently.
    std::string Message(const std::function<void()>& call) {
        try {
            call();
        } catch (const EVerrandelError& e) {
            return e.what();
        }
        return "<no error>";
    }

    // Sets VERRANDEL_MYSQL_PASSWORD for the lifetime of each test, since Params carries no
    // password.
    test::TScopedEnv FPassword{"VERRANDEL_MYSQL_PASSWORD", test::MysqlTestServer().Password};
    // Gives each test its own scratch config directory under a unique name, so no config.ini from
    // the machine or an earlier test shapes the logon.
    test::TScopedEnv FConfig{"XDG_CONFIG_HOME", test::ScratchDir(test::UniqueName("dblogon")).string()};
};

}  // namespace

// A logon changes nothing server-wide: the GLOBAL max_allowed_packet stays as it is (raising it
// is an opt-in of config.ini, run through the executable), and the session gets the configured
// lock wait and the long net_write_timeout of a reading session.
TEST_F(DBLogonTest, ParamsLogonLeavesTheServersPacketLimitAndSetsTheSessionTimeOuts) {
    TDBObjectFactory factory("Mysql");
    TDBLogon& logon = *factory.GetLogon();
    TUniConnection& conn = *factory.GetConnection();
    // Read through the fixture's own Connection before the logon, so the later comparison shows
    // whether the logon altered the global value.
    const std::string before = test::QueryText(Connection, "SELECT @@GLOBAL.max_allowed_packet");
    // Cleared so the log searched below holds only this logon's output.
    TDebugHelper::ClearLog();
    // Taken before the logon; serial + 1 afterwards means exactly one session was opened, not a
    // reopen after a packet-size change.
    const uint64_t serial = conn.SessionSerial();
    ASSERT_TRUE(logon.LogonByParams(Params(Schema)));
    EXPECT_EQ(conn.SessionSerial(), serial + 1) << "opened once";
    const std::string log = TDebugHelper::GetLogText();
    EXPECT_EQ(log.find("set max_allowed_packet to"), std::string::npos) << log;
    EXPECT_EQ(test::QueryText(conn, "SELECT @@GLOBAL.max_allowed_packet"), before);
    // Expects lock_wait_timeout 120, innodb_lock_wait_timeout 120 and net_write_timeout 86400,
    // joined by single spaces.
    EXPECT_EQ(test::QueryText(conn,
                              "SELECT CONCAT(@@SESSION.lock_wait_timeout, ' ', "
                              "@@SESSION.innodb_lock_wait_timeout, ' ', @@SESSION.net_write_timeout)"),
              "120 120 86400");
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(test::QueryText(conn, "SELECT DATABASE()"), Schema);
    const auto& s = test::MysqlTestServer();
    // The name is user@host:port:database, with no password part.
    EXPECT_EQ(logon.GetConnectionName(), s.User + "@" + s.Host + ":" + std::to_string(s.Port) + ":" + Schema);
    EXPECT_EQ(log.find(s.Password), std::string::npos) << "no password in the log";
}

TEST_F(DBLogonTest, FailedLogonsNameTheDatabaseAndTheReason) {
    TDBObjectFactory factory("Mysql");
    TDBLogon& logon = *factory.GetLogon();
    TCmdLineParams wrong = Params(Schema);
    wrong.push_back("mysql_password=wrong");
    const std::string byParams = Message([&] { logon.LogonByParams(wrong); });
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix; the rest is the
    // server's reason.
    EXPECT_EQ(byParams.rfind("Can not via cmd login database " + Schema + ". Access denied", 0), 0u)
        << byParams;
    // The rejected password itself must not leak into the message.
    EXPECT_EQ(byParams.find("wrong"), std::string::npos);

    TCmdLineParams noDatabase = wrong;
    // With an empty database the name between "database " and ". " is empty, as the expected
    // prefix shows.
    noDatabase[3] = "mysql_database=";
    const std::string empty = Message([&] { logon.LogonByParams(noDatabase); });
    EXPECT_EQ(empty.rfind("Can not via cmd login database . ", 0), 0u) << empty;

    const auto file = test::ScratchDir(test::UniqueName("ini")) / "job.uld";
    TMysqlDBLogonOption o;
    // The section is built from the wrong parameters, so the ini logon fails the same way but
    // reports "via ini".
    o.LoadFromParams(wrong);
    o.SaveToIniFile(file.string(), "TargetDB");
    const std::string byIni = Message([&] { logon.LogonByIniFile(file.string(), "TargetDB"); });
    EXPECT_EQ(byIni.rfind("Can not via ini login database " + Schema + ". Access denied", 0), 0u) << byIni;

    // Without an SSH client in the build, a section that asks for a tunnel cannot log on.
    SetSSHTunnelFactory(nullptr);
    // Correct password restored so only the missing tunnel can make this logon fail.
    o.Password = test::MysqlTestServer().Password;
    o.UseSSH = true;
    o.SSHOption.SSHHost = "gate";
    o.SaveToIniFile(file.string(), "TargetDB");
    // A new factory is needed: the one above was built while a tunnel factory may still have been
    // set, and the next test shows a factory keeps the tunnel it got when constructed.
    TDBObjectFactory noTunnel("Mysql");
    EXPECT_EQ(Message([&] { noTunnel.GetLogon()->LogonByIniFile(file.string(), "TargetDB"); }),
              "Can not via ini login database " + Schema + ". At SSH connect: " + kSSHTunnelNotAvailable);
}

TEST_F(DBLogonTest, SessionSectionWithSSHConnectsThroughTheTunnel) {
    int opens = 0;
    const int serverPort = test::MysqlTestServer().Port;
    SetSSHTunnelFactory([&] { return std::make_unique<TLoopTunnel>(serverPort, &opens); });
    TDBObjectFactory factory("Mysql");
    // Reset right after construction; the assertion below proves the factory already holds its
    // tunnel.
    SetSSHTunnelFactory(nullptr);
    ASSERT_NE(factory.GetLogon()->GetTunnel(), nullptr);

    const auto file = test::ScratchDir(test::UniqueName("ssh")) / "job.uld";
    TMysqlDBLogonOption o;
    o.LoadFromParams(Params(Schema));
    o.Server = "db.behind.gate";  // replaced by the tunnel's end
    o.Port = "3399";
    o.UseSSH = true;
    o.SSHOption.SSHHost = "gate";
    o.SSHOption.SSHPort = 2200;
    o.SSHOption.SSHUserName = "hop";
    o.SSHOption.SSHPassword = "hop-pw";
    o.SaveToIniFile(file.string(), "TargetDB");

    TDBLogon& logon = *factory.GetLogon();
    ASSERT_TRUE(logon.LogonByIniFile(file.string(), "TargetDB"));
    const TSSHTunnel& tunnel = *logon.GetTunnel();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(tunnel.Host, "gate");
    EXPECT_EQ(tunnel.Port, 2200);
    EXPECT_EQ(tunnel.UserName, "hop");
    EXPECT_EQ(tunnel.Password, "hop-pw");
    EXPECT_EQ(tunnel.DestPort, 3399);
    EXPECT_EQ(factory.GetConnection()->Server, "127.0.0.1");
    EXPECT_EQ(factory.GetConnection()->Port, serverPort);
    // The name keeps the SSH host and the section's port, prefixed by "SSH ", not the redirected
    // local address.
    EXPECT_EQ(logon.GetConnectionName(), "SSH " + test::MysqlTestServer().User + "@gate:3399:" + Schema);

    // A command-line logon never opens the tunnel, even with UseSSH left in the options.
    ASSERT_TRUE(logon.LogonByParams(Params(Schema)));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(factory.GetConnection()->Server, test::MysqlTestServer().Host);
}

TEST_F(DBLogonTest, EnsureConnectedReopensALostSession) {
    TDBObjectFactory factory("Mysql");
    TDBLogon& logon = *factory.GetLogon();
    std::vector<std::string> shown;
    // Collects messages so the end of the test can count them.
    logon.SetMessageHandler([&](const std::string& m) { shown.push_back(m); });
    ASSERT_TRUE(logon.LogonByParams(Params(Schema)));
    TUniConnection& conn = *factory.GetConnection();
    EXPECT_TRUE(logon.EnsureConnected());
    const uint64_t serial = conn.SessionSerial();
    // A successful probe on a live session must not reopen it.
    EXPECT_EQ(conn.SessionSerial(), serial) << "a live session is kept";

    // The server ends the session: the probe fails and a new session is opened.
    Connection.ExecSQL("KILL " + test::QueryText(conn, "SELECT CONNECTION_ID()"));
    EXPECT_TRUE(logon.EnsureConnected());
    EXPECT_EQ(conn.SessionSerial(), serial + 1);
    EXPECT_EQ(test::QueryText(conn, "SELECT 1"), "1");

    // After an explicit disconnect with a bad password, EnsureConnected returns false rather than
    // throwing, and reports the server's reason once through the handler.
    logon.Disconnect();
    conn.Password = "wrong";
    EXPECT_FALSE(logon.EnsureConnected());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Access denied"), std::string::npos);
}

TEST_F(DBLogonTest, FactoryBundlesOneSide) {
    // Spelled "MySQL" here and "Mysql" elsewhere; the type is echoed as given and used as the
    // provider name.
    TDBObjectFactory factory("MySQL");
    EXPECT_EQ(factory.GetDBType(), "MySQL");
    TUniConnection* conn = factory.GetConnection();
    // Logon, dictionary and executor all share this single connection object.
    EXPECT_EQ(conn, factory.GetLogon()->GetConnection());
    EXPECT_EQ(conn->ProviderName, "MySQL");
    EXPECT_EQ(factory.GetDictionary()->Connection(), conn);
    EXPECT_EQ(factory.GetDictionary()->ClassName(), "TMysqlDBDictionary");
    EXPECT_EQ(factory.GetSqlExecutor()->Connection, conn);
    EXPECT_EQ(TDBObjectFactory::CreateDBHelper("Mysql")->ClassName(), "TMysqlDBHelper");

    ASSERT_TRUE(factory.GetLogon()->LogonByParams(Params(Schema)));
    // The table is created in Schema through the shared connection, so the dictionary sees it
    // right away.
    EXPECT_TRUE(factory.GetSqlExecutor()->ExecuteScript("CREATE TABLE t (a INT); INSERT INTO t VALUES (7);"));
    EXPECT_EQ(factory.GetDictionary()->GetTables(Schema), std::vector<std::string>{"t"});

    // The Oracle side is built without a server: its provider is looked up when it opens.
    TDBObjectFactory oracle("Oracle");
    // Building the Oracle side needs no server, since its provider is only looked up when it
    // opens.
    EXPECT_EQ(oracle.GetConnection()->ProviderName, "Oracle");
    EXPECT_EQ(oracle.GetDictionary()->ClassName(), "TOracleDBDictionary");
}
