// Logon options in the settings store (recent-connection list) and in session file sections.
#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "connect/UMysqlDBLogonOption.h"
#include "connect/UOracleDBLogonOption.h"
#include "connect/UPasswordCodec.h"
#include "platform/UErrors.h"
#include "platform/USettingsStore.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

// Key under which the MySQL recent-connection list is kept; each saved entry is a subkey of it.
constexpr const char* kMysqlList = "Software\\Corbelix\\MysqlList";

// SetUp points XDG_CONFIG_HOME at this test's scratch folder, so the settings store and the
// session file land there. SetUp runs after FEnv is built, so its value is the one in force while
// the test runs.
class LogonOptionStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", FDir.c_str(), 1); }

    // A unique name gives each test its own folder, so tests running in parallel never share
    // stored entries.
    std::filesystem::path FDir = test::ScratchDir(test::UniqueName("logonstore"));
    test::TScopedEnv FEnv{"XDG_CONFIG_HOME", std::nullopt};
};

// Every field, SSH options included, gets a value other than its default, so a round trip shows
// each one was really stored.
TMysqlDBLogonOption SampleMysql() {
    TMysqlDBLogonOption o;
    o.Username = "loader";
    o.Password = "s3cret";
    o.SavePassword = true;
    o.Server = "db.example.org";
    o.Port = "3307";
    o.Database = "sales";
    o.UseUnicode = "True";
    o.UseSSH = true;
    o.SSHOption.SSHHost = "gate.example.org";
    o.SSHOption.SSHPort = 2222;
    o.SSHOption.SSHUserName = "tunnel";
    o.SSHOption.SSHSavePassword = true;
    o.SSHOption.SSHPassword = "hop";
    return o;
}

// Compares every field that SampleMysql sets, nested SSH options included, reporting each mismatch
// separately.
void ExpectSameMysql(const TMysqlDBLogonOption& a, const TMysqlDBLogonOption& b) {
    EXPECT_EQ(a.Username, b.Username);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.SavePassword, b.SavePassword);
    EXPECT_EQ(a.Server, b.Server);
    EXPECT_EQ(a.Port, b.Port);
    EXPECT_EQ(a.Database, b.Database);
    EXPECT_EQ(a.UseUnicode, b.UseUnicode);
    EXPECT_EQ(a.UseSSH, b.UseSSH);
    EXPECT_EQ(a.SSHOption.SSHHost, b.SSHOption.SSHHost);
    EXPECT_EQ(a.SSHOption.SSHPort, b.SSHOption.SSHPort);
    EXPECT_EQ(a.SSHOption.SSHUserName, b.SSHOption.SSHUserName);
    EXPECT_EQ(a.SSHOption.SSHSavePassword, b.SSHOption.SSHSavePassword);
    EXPECT_EQ(a.SSHOption.SSHPassword, b.SSHOption.SSHPassword);
}

}  // namespace

// The entry name holds a backslash, which the store reads as a key separator. It is saved under
// "//" instead and read back as the original name. The password is stored encrypted, the booleans
// as "-1" and the port as an integer.
TEST_F(LogonOptionStoreTest, RecentEntriesRoundTripThroughTheSettingsStore) {
    const TMysqlDBLogonOption saved = SampleMysql();
    const std::string entry = "loader@db\\inst:3307:sales";
    // Saving through a copy leaves the const sample untouched for the later comparison.
    TMysqlDBLogonOption(saved).SaveToRegistry(entry);

    TSettingsStore store;
    const std::string key = std::string(kMysqlList) + "\\loader@db//inst:3307:sales";
    std::string value;
    ASSERT_TRUE(store.ReadString(key, "Password", value));
    EXPECT_EQ(value, EncryptPassword("s3cret"));
    EXPECT_EQ(store.ReadInteger(key, "Port", 0), 3307);
    ASSERT_TRUE(store.ReadString(key, "Save Password", value));
    EXPECT_EQ(value, "-1");
    ASSERT_TRUE(store.ReadString(key, "UseUnicode", value));
    EXPECT_EQ(value, "-1");

    TMysqlDBLogonOption loaded;
    loaded.LoadFromRegistry(entry);
    ExpectSameMysql(loaded, saved);
    EXPECT_TRUE(loaded.PasswordEncrypted);

    // Other spellings that older lists hold, and the bookkeeping key that is no connection.
    store.CreateKey(std::string(kMysqlList) + "\\LastTime");
    // "_$slash$_" in an older entry name also turns back into a backslash, and the "LastTime" key
    // is left out of the list. The "stale" item is gone afterwards, so GetRecentList replaces the
    // list instead of appending to it.
    store.CreateKey(std::string(kMysqlList) + "\\u@h_$slash$_x:3306");
    std::vector<std::string> recent{"stale"};
    loaded.GetRecentList(recent);
    EXPECT_EQ(recent, (std::vector<std::string>{entry, "u@h\\x:3306"}));

    // The last entry of kind "Dest" is kept as the value "LastDestServer" of the list key. An
    // empty kind reads back as empty text.
    loaded.WriteLastEntry(entry, "Dest");
    EXPECT_EQ(loaded.ReadLastEntry("Dest"), entry);
    EXPECT_EQ(loaded.ReadLastEntry(""), "");
    ASSERT_TRUE(store.ReadString(kMysqlList, "LastDestServer", value));
}

// With SavePassword off the stored password is empty, and with UseSSH off no SSH value is written
// at all.
TEST_F(LogonOptionStoreTest, UnsavedPasswordAndMissingValuesInTheStore) {
    TMysqlDBLogonOption o = SampleMysql();
    o.SavePassword = false;
    o.UseSSH = false;
    o.SaveToRegistry("e1");
    TSettingsStore store;
    const std::string key = std::string(kMysqlList) + "\\e1";
    std::string value;
    ASSERT_TRUE(store.ReadString(key, "Password", value));
    EXPECT_EQ(value, "") << "an unsaved password is not kept";
    EXPECT_FALSE(store.ValueExists(key, "SSHHost")) << "SSH values only with UseSSH";

    // An entry without "UseUnicode" loads as not Unicode and writes back false.
    store.DeleteValue(key, "UseUnicode");
    TMysqlDBLogonOption loaded;
    loaded.LoadFromRegistry("e1");
    EXPECT_EQ(loaded.UseUnicode, "0");
    loaded.SaveToRegistry("e1");
    ASSERT_TRUE(store.ReadString(key, "UseUnicode", value));
    EXPECT_EQ(value, "0");

    // An empty stored password marked encoded stays empty.
    store.WriteString(key, "PasswordEncrypted", "-1");
    store.WriteString(key, "Password", "");
    loaded.LoadFromRegistry("e1");
    EXPECT_EQ(loaded.Password, "");

    // The port is an integer value: a missing one is a read error, a text one a save error.
    store.DeleteValue(key, "Port");
    EXPECT_THROW(loaded.LoadFromRegistry("e1"), EVerrandelError);
    loaded.Port = "33o6";
    EXPECT_THROW(loaded.SaveToRegistry("e1"), EVerrandelError);
    // With UseSSH the SSH port must be there too.
    store.WriteInteger(key, "Port", 3306);
    store.WriteBool(key, "UseSSH", true);
    EXPECT_THROW(loaded.LoadFromRegistry("e1"), EVerrandelError);
}

// A session section uses CRLF lines and writes booleans as 0/1, unlike the store's "-1". The
// password is always kept encrypted, even with SavePassword off, and keys appear in a fixed order
// with DBType among them. Section names are found without regard to case, as "targetdb" shows.
TEST_F(LogonOptionStoreTest, SessionSectionsHoldTheExactKeysAndReadBack) {
    const auto file = FDir / "job.uld";
    TMysqlDBLogonOption mysql = SampleMysql();
    mysql.SavePassword = false;  // a session file keeps the password anyway
    mysql.SaveToIniFile(file.string(), "TargetDB");
    TOracleDBLogonOption oracle;
    oracle.Username = "scott";
    oracle.Password = "tiger";
    oracle.Protocol = "TCP/IP Connect";
    oracle.Server = "ora.example.org";
    oracle.Port = "1521";
    oracle.Database = "ORCL";
    oracle.Mode = "Normal";
    oracle.UseUnicode = "False";
    oracle.SaveToIniFile(file.string(), "SourceDB");

    const std::string expected =
        "[TargetDB]\r\nSavePassword=0\r\nPasswordEncrypted=1\r\nPassword=" + EncryptPassword("s3cret") +
        "\r\nUseUnicode=1\r\nUseSSH=1\r\nDBType=Mysql\r\nSSHHost=gate.example.org\r\nSSHPort=2222\r\n"
        "SSHUserName=tunnel\r\nSSHSavePassword=1\r\nSSHPasswordEncrypted=1\r\nSSHPassword=" +
        EncryptPassword("hop") +
        "\r\nUsername=loader\r\nServer=db.example.org\r\nDatabase=sales\r\nPort=3307\r\n"
        "[SourceDB]\r\nSavePassword=0\r\nPasswordEncrypted=1\r\nPassword=" +
        EncryptPassword("tiger") +
        "\r\nUseUnicode=0\r\nUseSSH=0\r\nDBType=Oracle\r\nUsername=scott\r\nProtocol=TCP/IP Connect\r\n"
        "Server=ora.example.org\r\nPort=1521\r\nDatabase=ORCL\r\nMode=Normal\r\n";
    EXPECT_EQ(ReadTextFile(file), expected);

    TMysqlDBLogonOption mysqlBack;
    mysqlBack.LoadFromIniFile(file.string(), "targetdb");
    TMysqlDBLogonOption expectedBack = SampleMysql();
    expectedBack.SavePassword = false;
    ExpectSameMysql(mysqlBack, expectedBack);
    TOracleDBLogonOption oracleBack;
    oracleBack.LoadFromIniFile(file.string(), "SourceDB");
    // The TCP/IP fields saved separately read back as one host:port:SID text.
    EXPECT_EQ(oracleBack.GetDatabaseText(), "ora.example.org:1521:ORCL");
    EXPECT_EQ(oracleBack.Password, "tiger");
    EXPECT_EQ(oracleBack.UseUnicode, "False");

    // Defaults of a section that holds nothing.
    TMysqlDBLogonOption empty;
    // A section that is not in the file leaves the defaults: MySQL port 3306 with unicode "False",
    // and Oracle port 1521.
    empty.LoadFromIniFile(file.string(), "Missing");
    EXPECT_EQ(empty.Port, "3306");
    EXPECT_EQ(empty.UseUnicode, "False");
    TOracleDBLogonOption emptyOracle;
    emptyOracle.LoadFromIniFile(file.string(), "Missing");
    EXPECT_EQ(emptyOracle.Port, "1521");
}
