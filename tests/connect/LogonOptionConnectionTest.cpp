// Logon options from command-line parameters, onto and back from a connection, their names.
#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "connect/UDBObjectFactory.h"
#include "connect/UMysqlDBLogonOption.h"
#include "connect/UOracleDBLogonOption.h"
#include "dac/UUniConnection.h"
#include "platform/UErrors.h"

using namespace verrandel;

namespace {

// Returns the provider-specific option stored under name, or the text "<unset>" when the key is
// absent, so a test can tell a missing option from one that is set to empty text.
std::string Option(const TUniConnection& c, const char* name) {
    const auto it = c.SpecificOptions.find(name);
    return it == c.SpecificOptions.end() ? "<unset>" : it->second;
}

}  // namespace

// Each case's parameter list goes through both option classes, so a shared short name such as
// "password=p" is shown feeding Oracle and MySQL at once. The two scoped variables supply the
// password whenever no parameter gives one, as the third to sixth cases show with "ora-env" and
// "my-env".
TEST(LogonOptionParams, LongNamesWinShortNamesFillAndPasswordsComeFromTheEnvironment) {
    test::TScopedEnv oraclePassword("VERRANDEL_ORACLE_PASSWORD", "ora-env");
    test::TScopedEnv mysqlPassword("VERRANDEL_MYSQL_PASSWORD", "my-env");
    // The expected fields of each class sit in one vector in a fixed order and are compared whole,
    // so a failure prints every field of the case side by side.
    struct Case {
        const char* Name;
        TCmdLineParams Params;
        // Oracle: user, password, database text, protocol, mode, unicode
        std::vector<std::string> Oracle;
        // MySQL: user, password, server, port, database, unicode
        std::vector<std::string> Mysql;
    };
    // The expected texts are what the loaders store, not always what was typed. In the first case
    // "oracle_mode=SYSDBA" becomes "sysdba" and "mysql_unicode=True" becomes "true", while
    // "mode=SysOper" and "unicode=True" keep their spelling for Oracle. In the second case MySQL
    // takes "u" from the short name because no "mysql_username" is given, and both classes take
    // "db" from "database". A database text of host:port:SID, bracketed IPv6 host included,
    // selects "TCP/IP Connect", while a plain alias or a host:port/service text stays "OCI
    // Connect".
    const Case cases[] = {
        {"long names",
         {"oracle_username=scott", "oracle_password=tiger", "oracle_database=ORCL", "oracle_mode=SYSDBA",
          "oracle_unicode=TRUE", "mysql_username=root", "mysql_password=pw", "mysql_server=h",
          "mysql_port=3307", "mysql_database=d", "mysql_unicode=True"},
         {"scott", "tiger", "ORCL", "OCI Connect", "sysdba", "true"},
         {"root", "pw", "h", "3307", "d", "true"}},
        {"short names fill in, long ones win",
         {"username=u", "oracle_username=scott", "password=p", "database=db", "mode=SysOper", "unicode=True",
          "server=s", "port=3308"},
         {"scott", "p", "db", "OCI Connect", "SysOper", "True"},
         {"u", "p", "s", "3308", "db", "true"}},
        {"names without regard to case, values trimmed, first occurrence counts",
         {"ORACLE_USERNAME=  a  ", "oracle_username=b", "MySQL_Server= h2 "},
         {"a", "ora-env", "", "OCI Connect", "", "False"},
         {"", "my-env", "h2", "", "", ""}},
        {"host:port:SID selects TCP/IP",
         {"oracle_database=ora1:1522:SALES"},
         {"", "ora-env", "ora1:1522:SALES", "TCP/IP Connect", "", "False"},
         {"", "my-env", "", "", "", ""}},
        {"an IPv6 host in brackets selects TCP/IP too",
         {"oracle_database=[fe80::1]:1522:SALES"},
         {"", "ora-env", "[fe80::1]:1522:SALES", "TCP/IP Connect", "", "False"},
         {"", "my-env", "", "", "", ""}},
        {"Easy Connect stays whole",
         {"oracle_database=ora1:1522/sales.example.org"},
         {"", "ora-env", "ora1:1522/sales.example.org", "OCI Connect", "", "False"},
         {"", "my-env", "", "", "", ""}},
    };
    // Fresh option objects are built for each case, so no value from an earlier case can stand in
    // for a default.
    for (const auto& c : cases) {
        TOracleDBLogonOption o;
        o.LoadFromParams(c.Params);
        // GetDatabaseText is compared instead of the single fields, so a host:port:SID value is
        // checked as one text, the way it was given, whichever fields hold its parts.
        EXPECT_EQ((std::vector<std::string>{o.Username, o.Password, o.GetDatabaseText(), o.Protocol, o.Mode,
                                            o.UseUnicode}),
                  c.Oracle)
            << c.Name;
        TMysqlDBLogonOption m;
        m.LoadFromParams(c.Params);
        EXPECT_EQ(
            (std::vector<std::string>{m.Username, m.Password, m.Server, m.Port, m.Database, m.UseUnicode}),
            c.Mysql)
            << c.Name;
    }
}

// Arguments pass through NormalizeCmdLineParams first; the third case shows it removing quotes
// around a whole "name=value" argument. Server values lose surrounding blanks and tabs and one
// matching pair of outer double quotes, so an unmatched quote ("\"h") or an inner one ("a\"b")
// stays. Passwords keep every blank and quote. The last case shows that an empty "mysql_password="
// does not win over the short "password=short".
TEST(LogonOptionParams, PasswordsAreVerbatimOtherValuesLoseBlanksAndOneOuterQuotePair) {
    struct Case {
        std::vector<std::string> Arguments;
        const char* Server;
        const char* Password;
    };
    const Case cases[] = {
        {{"mysql_server= \"my host\" \t", "mysql_password=pa\"ss "}, "my host", "pa\"ss "},
        {{"mysql_server=a\"b", "mysql_password=\"quoted\""}, "a\"b", "\"quoted\""},
        {{"\"mysql_server=h\"", "\"mysql_password= x \""}, "h", " x "},  // a quoted whole argument
        {{"mysql_server=\"\"", "password=  "}, "", "  "},
        {{"mysql_server=\"h", "mysql_password=", "password=short"}, "\"h", "short"},
    };
    for (const Case& c : cases) {
        TMysqlDBLogonOption m;
        m.LoadFromParams(NormalizeCmdLineParams(c.Arguments));
        EXPECT_EQ(m.Server, c.Server) << c.Arguments[0];
        EXPECT_EQ(m.Password, c.Password) << c.Arguments[1];
    }
    // Each value fails a different rule: letters, zero, a value above 65535, and an inner blank.
    // The message names the long parameter and quotes the raw value. ADD_FAILURE is reached only
    // when LoadFromParams returns without throwing.
    for (const char* port : {"abc", "0", "65536", "33 06"}) {
        TMysqlDBLogonOption m;
        try {
            m.LoadFromParams({std::string("mysql_port=") + port});
            ADD_FAILURE() << port;
        } catch (const EVerrandelError& e) {
            EXPECT_EQ(e.what(), std::string("mysql_port: '") + port + "' is not a valid port number");
        }
    }
}

// GetCmdLineParams writes each setting as a blank, the long name and a double-quoted value, in a
// fixed order that differs from the order of the input. Oracle writes an unset unicode flag as
// "False" and keeps "normal" as typed. A host:port:SID database comes back as the same single
// text.
TEST(LogonOptionParams, CommandLineTextReadsBackToTheSameSettings) {
    TMysqlDBLogonOption m;
    m.LoadFromParams({"mysql_username=root", "mysql_password=pw", "mysql_server=h", "mysql_database=d",
                      "mysql_port=3307", "mysql_unicode=true"});
    EXPECT_EQ(m.GetCmdLineParams(),
              " mysql_username=\"root\" mysql_password=\"pw\" mysql_server=\"h\" mysql_database=\"d\""
              " mysql_port=\"3307\" mysql_unicode=\"true\"");
    for (const char* database : {"ORCL", "ora1:1522:SALES"}) {
        TOracleDBLogonOption o;
        o.LoadFromParams({"oracle_username=scott", "oracle_password=tiger",
                          std::string("oracle_database=") + database, "oracle_mode=normal"});
        EXPECT_EQ(o.GetCmdLineParams(), std::string(" oracle_username=\"scott\" oracle_password=\"tiger\"") +
                                            " oracle_database=\"" + database +
                                            "\" oracle_mode=\"normal\" oracle_unicode=\"False\"");
    }
}

// Each case fills the fields directly, applies them to a connection and reads them back. OCI uses
// the database text as the connection Server and removes Direct, while TCP/IP joins host, port and
// SID and sets Direct to "True". Mode matches without regard to case, and an unknown mode such as
// "dba" gives cmNormal. CharLength is "0" only for "True" or "true"; "False", "-1" and "" all give
// "1". UseUnicode is copied unchanged.
TEST(LogonOptionConnection, OracleSettingsBecomeProviderOptions) {
    struct Case {
        const char* Protocol;
        const char* Server;
        const char* Port;
        const char* Database;
        const char* Mode;
        const char* UseUnicode;
        const char* ConnServer;
        const char* Direct;
        const char* ConnectMode;
        const char* CharLength;
    };
    const Case cases[] = {
        {"OCI Connect", "", "", "SALES", "Normal", "True", "SALES", "<unset>", "cmNormal", "0"},
        {"TCP/IP Connect", "ora1", "1521", "ORCL", "SYSDBA", "False", "ora1:1521:ORCL", "True", "cmSysDBA",
         "1"},
        // An IPv6 host in brackets keeps its colons.
        {"TCP/IP Connect", "[::1]", "1521", "ORCL", "Normal", "False", "[::1]:1521:ORCL", "True", "cmNormal",
         "1"},
        {"OCI Connect", "", "", "ora1:1521:ORCL", "sysdba", "-1", "ora1:1521:ORCL", "True", "cmSysDBA", "1"},
        {"OCI Connect", "", "", "SALES", "SysOper", "true", "SALES", "<unset>", "cmSysOper", "0"},
        {"OCI Connect", "", "", "SALES", "dba", "", "SALES", "<unset>", "cmNormal", "1"},
        // Settings without a protocol (from the command line of older batch files): "::" + alias,
        // which the provider takes as the net service alias.
        {"", "", "", "SALES", "", "False", "::SALES", "True", "cmNormal", "1"},
    };
    for (const auto& c : cases) {
        TOracleDBLogonOption o;
        o.Username = "scott";
        o.Password = "tiger";
        o.Protocol = c.Protocol;
        o.Server = c.Server;
        o.Port = c.Port;
        o.Database = c.Database;
        o.Mode = c.Mode;
        o.UseUnicode = c.UseUnicode;
        TUniConnection conn;
        // A Direct option left by an earlier logon shows that ApplyToConnection removes it for an
        // OCI logon instead of keeping it.
        conn.SpecificOptions["Direct"] = "True";  // left from an earlier logon
        o.ApplyToConnection(conn);
        EXPECT_EQ(conn.Username, "scott");
        EXPECT_EQ(conn.Password, "tiger");
        EXPECT_EQ(conn.Server, c.ConnServer) << c.Database;
        EXPECT_EQ(Option(conn, "Direct"), c.Direct) << c.Database;
        EXPECT_EQ(Option(conn, "ConnectMode"), c.ConnectMode) << c.Mode;
        EXPECT_EQ(Option(conn, "CharLength"), c.CharLength) << c.UseUnicode;
        EXPECT_EQ(Option(conn, "UseUnicode"), c.UseUnicode);

        TOracleDBLogonOption back;
        back.LoadFromConnection(conn);
        EXPECT_EQ(back.Username, "scott");
        // The database text read back equals the connection Server, so TCP/IP settings return as
        // one host:port:SID text and the case without a protocol returns "::SALES".
        EXPECT_EQ(back.GetDatabaseText(), c.ConnServer);
        EXPECT_EQ(back.UseUnicode, c.UseUnicode);
    }
    TOracleDBLogonOption o;
    // A text with a single colon is neither an alias nor host:port:SID and is rejected. A plain
    // alias afterwards switches to OCI and clears Server.
    EXPECT_THROW(o.SetDatabaseText("ora1:1521"), EVerrandelError);
    o.SetDatabaseText("SALES");
    EXPECT_EQ(o.Protocol, "OCI Connect");
    EXPECT_EQ(o.Server, "");
}

// Port text that is not a number, or is empty, becomes 3306 on the connection. Reading back yields
// that number as text, so "x" returns as "3306".
TEST(LogonOptionConnection, MysqlSettingsRoundTripAndPortFallsBackTo3306) {
    TMysqlDBLogonOption m;
    m.Username = "root";
    m.Password = "pw";
    m.Server = "db1";
    m.Database = "sales";
    m.UseUnicode = "True";
    for (const auto& [port, expected] : {std::pair{"3307", 3307}, {"x", 3306}, {"", 3306}}) {
        m.Port = port;
        TUniConnection conn;
        m.ApplyToConnection(conn);
        EXPECT_EQ(conn.Port, expected) << port;
        EXPECT_EQ(conn.Server, "db1");
        EXPECT_EQ(conn.Database, "sales");
        EXPECT_EQ(Option(conn, "UseUnicode"), "True");
        TMysqlDBLogonOption back;
        back.LoadFromConnection(conn);
        EXPECT_EQ(back.Port, std::to_string(expected));
        EXPECT_EQ(back.Password, "pw");
        EXPECT_EQ(back.UseUnicode, "True");
    }
}

// The name is user@server:port:database. "user@" is dropped when there is no user, ":port" when
// the port is 0 and ":database" when there is no database; "scott@SALES" shows server and port
// both left out.
TEST(LogonOptionConnection, ConnectionNamesDescriptionsAndValidation) {
    struct NameCase {
        const char* User;
        const char* Server;
        int Port;
        const char* Database;
        const char* Name;
    };
    const NameCase names[] = {{"root", "db1", 3306, "sales", "root@db1:3306:sales"},
                              {"root", "db1", 3306, "", "root@db1:3306"},
                              {"", "db1", 0, "", "db1"},
                              {"scott", "", 0, "SALES", "scott@SALES"},
                              {"", "", 0, "", ""}};
    TMysqlDBLogonOption m;
    for (const auto& c : names) {
        TUniConnection conn;
        conn.Username = c.User;
        conn.Server = c.Server;
        conn.Port = c.Port;
        conn.Database = c.Database;
        EXPECT_EQ(m.GetConnectionName(conn), c.Name);
    }
    m.Username = "root";
    m.Port = "3306";
    m.Database = "sales";
    m.UseSSH = true;
    m.SSHOption.SSHHost = "gate";
    TUniConnection conn;
    conn.Server = "127.0.0.1";
    // With UseSSH the name takes the SSH host instead of the connection Server, adds the prefix
    // "SSH " and takes port and database from the option fields.
    EXPECT_EQ(m.GetConnectionName(conn), "SSH root@gate:3306:sales");
    m.UseUnicode = "True";
    // In the description UseSSH true is written as "-1", while UseUnicode is printed as its text.
    EXPECT_EQ(m.GetDescription(), "DBType: Mysql, UseSSH: -1, UseUnicode: True");
    EXPECT_EQ(m.GetRegistryKey(), "Software\\Corbelix\\MysqlList");
    EXPECT_EQ(TOracleDBLogonOption().GetRegistryKey(), "Software\\Corbelix\\OracleList");

    struct ValidCase {
        std::vector<std::string> Params;
        const char* MysqlMessage;
        const char* OracleMessage;
    };
    // Both password variables are removed, so the password check sees only what the parameters
    // give.
    test::TScopedEnv noOraclePassword("VERRANDEL_ORACLE_PASSWORD", std::nullopt);
    test::TScopedEnv noMysqlPassword("VERRANDEL_MYSQL_PASSWORD", std::nullopt);
    // IsValid checks the fields in order and stops at the first empty one, leaving its message in
    // ErrorMessage, or empty text when valid. MySQL needs Server and Port, Oracle only Database.
    // The fourth case shows that parameters give MySQL no default port.
    const ValidCase valid[] = {
        {{}, "Please enter Username.", "Please enter Username."},
        {{"username=u"}, "Please enter Password.", "Please enter Password."},
        {{"username=u", "password=p"}, "Please enter Server (hostname or ip).", "Please enter Database."},
        {{"username=u", "password=p", "server=h", "database=d"}, "Please enter Port.", ""},
        {{"username=u", "password=p", "server=h", "port=1"}, "", "Please enter Database."},
    };
    for (const auto& c : valid) {
        TMysqlDBLogonOption my;
        my.LoadFromParams(c.Params);
        // An empty expected message means the options must be valid.
        EXPECT_EQ(my.IsValid(), *c.MysqlMessage == '\0');
        EXPECT_EQ(my.ErrorMessage, c.MysqlMessage);
        TOracleDBLogonOption ora;
        ora.LoadFromParams(c.Params);
        EXPECT_EQ(ora.IsValid(), *c.OracleMessage == '\0');
        EXPECT_EQ(ora.ErrorMessage, c.OracleMessage);
    }
}

// "MySQL", "mysql" and "Mysql" all give the MySQL option class. For an unknown type, the error
// names a class built from the type text as "U<type>DBLogonOption.T<type>DBLogonOption".
TEST(LogonOptionConnection, OptionClassesAreFoundByTypeName) {
    for (const char* type : {"MySQL", "mysql", "Mysql"}) {
        EXPECT_EQ(TDBObjectFactory::CreateDBLogonOption(type)->ClassName(), "TMysqlDBLogonOption") << type;
    }
    EXPECT_EQ(TDBObjectFactory::CreateDBLogonOption("Oracle")->ClassName(), "TOracleDBLogonOption");
    try {
        TDBObjectFactory::CreateDBLogonOption("Postgres");
        ADD_FAILURE() << "no error";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "Can not find class type: UPostgresDBLogonOption.TPostgresDBLogonOption");
    }
    EXPECT_EQ(TDBObjectFactory::CreateConnection("Mysql")->ProviderName, "MySQL");
    EXPECT_EQ(TDBObjectFactory::CreateConnection("Oracle")->ProviderName, "Oracle");
}
