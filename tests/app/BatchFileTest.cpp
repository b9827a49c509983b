// Batch command files: the one-line shell script, the logon sections it leaves in the session
// file, the checks before creating it and the masked logon text shown beside it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "../connect/ScopedEnv.h"
#include "RunProgram.h"
#include "app/UDBToDB.h"
#include "app/ULogonBatchFileCreator.h"
#include "connect/UMysqlDBLogonOption.h"
#include "connect/UOracleDBLogonOption.h"
#include "connect/UPasswordCodec.h"
#include "platform/UIniFile.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"

using namespace verrandel;
namespace fs = std::filesystem;

namespace {

unsigned FileMode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

void WriteExecutable(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

// NUL-separated fields as a list.
std::vector<std::string> SplitNul(const std::string& bytes) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t at = bytes.find('\0'); at != std::string::npos; at = bytes.find('\0', from)) {
        fields.push_back(bytes.substr(from, at - from));
        from = at + 1;
    }
    return fields;
}

TMysqlDBLogonOption MysqlOption(const std::string& user, const std::string& password,
                                const std::string& server) {
    TMysqlDBLogonOption o;
    o.Username = user;
    o.Password = password;
    o.Server = server;
    o.Port = "3306";
    o.Database = "shop";
    o.UseUnicode = "true";
    return o;
}

}  // namespace

// Each name reaches the started program as one argument, exactly as given, and nothing in a name
// is run by the shell.
TEST(BatchFile, ScriptPassesEveryNameUnchangedAndRunsNothingInIt) {
    struct TCase {
        const char* Name;
        const char* Session;        // file name inside the case folder
        const char* SessionQuoted;  // the same as the script writes it inside single quotes
        const char* Log;
        const char* LogQuoted;
    };
    const TCase cases[] = {
        {"plain", "emp.uld", "emp.uld", "emp.log", "emp.log"},
        {"blanks", "my job.uld", "my job.uld", "my  log.log", "my  log.log"},
        {"single quotes", "o'brien's.uld", "o'\\''brien'\\''s.uld", "'.log", "'\\''.log"},
        {"command substitution", "$(touch pwned).uld", "$(touch pwned).uld", "$(touch pwned).log",
         "$(touch pwned).log"},
        {"backquotes", "`touch pwned`.uld", "`touch pwned`.uld", "a`id`b.log", "a`id`b.log"},
        {"variables, globs, separators", "$HOME;*.uld", "$HOME;*.uld", "x & y | z\\n.log",
         "x & y | z\\n.log"},
    };
    const fs::path cwd = fs::current_path();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path home = test::ScratchDir(test::UniqueName("batch"));
        // The stand-in for the program lives in a folder whose name needs quoting as well.
        const fs::path toolDir = home / "tool's $(touch pwned) dir";
        fs::create_directories(toolDir);
        const fs::path tool = toolDir / "fake tool";
        WriteExecutable(tool, "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"$HOME/argv.bin\"\n");

        TMysqlDBLogonOption source = MysqlOption("scott", "tiger", "db1");
        TLogonBatchOptions options;
        options.SourceLogonOption = &source;
        options.ExecutablePath = tool;
        options.SessionFile = (home / c.Session).string();
        options.LogFile = (home / c.Log).string();
        options.BatchFile = (home / "run job.sh").string();
        ASSERT_TRUE(options.Validate()) << options.ErrorMessage;
        options.CreateFile();

        const std::string quotedTool = "'" + home.string() + "/tool'\\''s $(touch pwned) dir/fake tool'";
        EXPECT_EQ(ReadFileBytes(options.BatchFile),
                  "#!/bin/sh\n" + quotedTool + "  'session=" + home.string() + "/" + c.SessionQuoted +
                      "' 'logfile=" + home.string() + "/" + c.LogQuoted + "'\n");
        EXPECT_EQ(FileMode(options.BatchFile), 0700u);

        const test::TRunResult check = test::RunProgram("/bin/sh", {"-n", options.BatchFile}, home);
        EXPECT_EQ(check.Status, 0) << check.Err;

        const test::TRunResult run = test::RunProgram(options.BatchFile, {}, home);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(SplitNul(ReadFileBytes(home / "argv.bin")),
                  (std::vector<std::string>{tool.string(), "session=" + options.SessionFile,
                                            "logfile=" + options.LogFile}));
        EXPECT_FALSE(fs::exists(home / "pwned"));
        EXPECT_FALSE(fs::exists(cwd / "pwned"));
    }
}

TEST(BatchFile, SessionFileGetsBothLogonSectionsWithEncodedPasswords) {
    const fs::path home = test::ScratchDir(test::UniqueName("batch_ini"));
    TOracleDBLogonOption source;
    source.Username = "scott";
    source.Password = "tiger-secret";
    source.SetDatabaseText("orahost:1521:ORCL");
    source.Mode = "normal";
    TMysqlDBLogonOption target = MysqlOption("root", "p'w\"d$(x)", "db2");
    target.UseSSH = true;
    target.SSHOption.SSHHost = "jump";
    target.SSHOption.SSHUserName = "tunnel";
    target.SSHOption.SSHPassword = "ssh-secret";

    TLogonBatchOptions options;
    options.SourceLogonOption = &source;
    options.TargetLogonOption = &target;
    options.ExecutablePath = "/usr/bin/verrandel";
    options.SessionFile = (home / "job.uld").string();
    options.LogFile = (home / "job.log").string();
    options.BatchFile = (home / "job.sh").string();
    std::ofstream(options.SessionFile) << "[Load]\r\nSourceName=EMP\r\n";
    fs::permissions(options.SessionFile, fs::perms(0640), fs::perm_options::replace);
    // An older script of the same name, readable by everybody, is replaced and made owner-only.
    std::ofstream(options.BatchFile) << "echo old\n";
    fs::permissions(options.BatchFile, fs::perms(0644), fs::perm_options::replace);
    ASSERT_TRUE(options.Validate()) << options.ErrorMessage;
    options.CreateFile();

    const TIniFile ini(options.SessionFile);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Load", "SourceDB", "TargetDB"}));
    EXPECT_EQ(ini.ReadString("Load", "SourceName", ""), "EMP") << "the session itself is kept";
    EXPECT_EQ(ini.ReadString("SourceDB", "DBType", ""), "Oracle");
    EXPECT_EQ(ini.ReadString("SourceDB", "Password", ""), EncryptPassword("tiger-secret"));
    EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "Mysql");
    EXPECT_EQ(ini.ReadString("TargetDB", "Password", ""), EncryptPassword("p'w\"d$(x)"));
    EXPECT_EQ(ini.ReadString("TargetDB", "SSHPassword", ""), EncryptPassword("ssh-secret"));
    const std::string session = ReadFileBytes(options.SessionFile);
    for (const char* secret : {"tiger-secret", "p'w\"d$(x)", "ssh-secret"}) {
        EXPECT_EQ(session.find(secret), std::string::npos) << secret;
    }
    // Read back the way a command-line run logs on.
    TMysqlDBLogonOption back;
    back.LoadFromIniFile(options.SessionFile, "TargetDB");
    EXPECT_EQ(back.Password, "p'w\"d$(x)");
    EXPECT_EQ(back.SSHOption.SSHPassword, "ssh-secret");

    EXPECT_EQ(FileMode(options.SessionFile), 0640u) << "an existing session file keeps its mode";
    EXPECT_EQ(FileMode(options.BatchFile), 0700u);
    const std::string script = ReadFileBytes(options.BatchFile);
    EXPECT_EQ(script, "#!/bin/sh\n'/usr/bin/verrandel'  'session=" + options.SessionFile +
                          "' 'logfile=" + options.LogFile + "'\n");

    // A session file that did not exist is created owner-only.
    options.SessionFile = (home / "new.uld").string();
    options.CreateFile();
    EXPECT_EQ(FileMode(options.SessionFile), 0600u);
}

TEST(BatchFile, ValidationNamesTheFirstProblem) {
    const TMysqlDBLogonOption good = MysqlOption("u", "p", "h");
    struct TCase {
        const char* Name;
        TMysqlDBLogonOption Source;
        TMysqlDBLogonOption Target;
        const char* Session;
        const char* Log;
        const char* Batch;
        const char* Error;  // "" valid
    };
    const TCase cases[] = {
        {"all set", good, good, "/j/a.uld", "/j/a.log", "/j/a.sh", ""},
        {"source first", MysqlOption("", "p", "h"), MysqlOption("u", "", "h"), "", "", "",
         "Please enter Username."},
        {"then target", good, MysqlOption("u", "p", ""), "", "", "", "Please enter Server (hostname or ip)."},
        {"session", good, good, "", "", "", "Please enter sessoin file name."},
        {"log", good, good, "/j/a.uld", "", "/j/a.sh", "Please enter log file name."},
        {"batch", good, good, "/j/a.uld", "/j/a.log", "", "Please enter batch file name."},
        {"double quote in session", good, good, "/j/a\"b.uld", "/j/a.log", "/j/a.sh",
         "Session and log file names must not contain double quotes or start or end with a blank."},
        {"log ends with a blank", good, good, "/j/a.uld", "/j/a.log ", "/j/a.sh",
         "Session and log file names must not contain double quotes or start or end with a blank."},
        {"script over the session", good, good, "/j/a.uld", "/j/a.log", "/j/./a.uld",
         "Session file, log file and batch file must be three different files."},
        {"log over the session", good, good, "/j/x/../a.uld", "/j/a.uld", "/j/a.sh",
         "Session file, log file and batch file must be three different files."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMysqlDBLogonOption source = c.Source;
        TMysqlDBLogonOption target = c.Target;
        TLogonBatchOptions options;
        options.SourceLogonOption = &source;
        options.TargetLogonOption = &target;
        options.SessionFile = c.Session;
        options.LogFile = c.Log;
        options.BatchFile = c.Batch;
        EXPECT_EQ(options.Validate(), *c.Error == 0);
        EXPECT_EQ(options.ErrorMessage, c.Error);
    }
    TLogonBatchOptions noSides;
    noSides.SessionFile = "/j/a.uld";
    noSides.LogFile = "/j/a.log";
    noSides.BatchFile = "/j/a.sh";
    EXPECT_TRUE(noSides.Validate()) << "absent sides are not checked";
}

TEST(BatchFile, DisplayedLogonTextHidesThePassword) {
    struct TCase {
        const char* Name;
        std::string Text;
        std::string Password;  // the clear password when known
        std::string Shown;
    };
    const TCase cases[] = {
        {"mysql", R"( mysql_username="u" mysql_password="secret" mysql_server="h")", "secret",
         R"( mysql_username="u" mysql_password="******" mysql_server="h")"},
        {"no password key", R"( user="u" pass="x")", "", R"( user="u" pass="x")"},
        {"empty password", R"( oracle_password="" oracle_database="d")", "",
         R"( oracle_password="******" oracle_database="d")"},
        {"quote inside the known password", R"( mysql_password="a"b" mysql_server="h")", "a\"b",
         R"( mysql_password="******" mysql_server="h")"},
        {"quote inside, password not known", R"( mysql_password="a"b" x="1")", "",
         R"( mysql_password="******"b" x="1")"},
        {"key inside the user name", R"( mysql_username="password="x" mysql_password="secret")", "secret",
         R"( mysql_username="password="******" mysql_password="******")"},
        {"no closing quote", R"( x="1" mysql_password="secret)", "", R"( x="1" mysql_password="******)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MaskLogonPassword(c.Text, c.Password), c.Shown);
    }

    TMysqlDBLogonOption target = MysqlOption("root", "s3cr\"et", "db2");
    TLogonBatchOptions options;
    options.TargetLogonOption = &target;
    EXPECT_EQ(options.GetTargetLogonText(),
              R"( mysql_username="root" mysql_password="******" mysql_server="db2")"
              R"( mysql_database="shop" mysql_port="3306" mysql_unicode="true")");
    EXPECT_EQ(options.GetTargetDBType(), "Mysql");
    EXPECT_EQ(options.GetSourceLogonText(), "");
    EXPECT_EQ(options.GetSourceDBType(), "");
}

TEST(BatchFile, DialogForASessionGetsDerivedNames) {
    struct TCase {
        const char* Session;
        const char* Log;
        const char* Batch;
    };
    const TCase cases[] = {
        {"/d/x.uld/job.uld", "/d/x.uld/job.log", "/d/x.uld/job.sh"},
        {"/d/jobs/job", "/d/jobs/job.log", "/d/jobs/job.sh"},
        {"/d/a.b.ulq", "/d/a.b.log", "/d/a.b.sh"},
    };
    TMysqlDBLogonOption source = MysqlOption("u", "p", "h");
    TLogonBatchFileCreator creator(&source, nullptr);
    creator.SetExecutablePath("/opt/v/verrandel");
    EXPECT_FALSE(creator.CreateBatchFileForSession(cases[0].Session)) << "no dialog, nothing created";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Session);
        EXPECT_EQ(TBatchFileCreator::DerivedLogFile(c.Session), c.Log);
        EXPECT_EQ(TBatchFileCreator::DerivedBatchFile(c.Session), c.Batch);
    }
    std::vector<std::string> seen;
    creator.SetDialogRunner([&](TBatchOptions& options) {
        auto& logon = dynamic_cast<TLogonBatchOptions&>(options);
        EXPECT_EQ(logon.SourceLogonOption, &source);
        EXPECT_EQ(logon.TargetLogonOption, nullptr);
        EXPECT_EQ(logon.GetCommandLine(),
                  "'/opt/v/verrandel'  'session=" + logon.SessionFile + "' 'logfile=" + logon.LogFile + "'");
        seen = {options.SessionFile, options.LogFile, options.BatchFile};
        return true;
    });
    EXPECT_TRUE(creator.CreateBatchFileForSession("/d/job.uld"));
    EXPECT_EQ(seen, (std::vector<std::string>{"/d/job.uld", "/d/job.log", "/d/job.sh"}));
    EXPECT_TRUE(creator.CreateBatchFile());
    EXPECT_EQ(seen, (std::vector<std::string>{"", "", ""}));
}

TEST(BatchFile, ScriptStartsTheRunningProgramByDefaultWithAbsoluteNames) {
    TBatchOptions options;
    options.SessionFile = "jobs/a.uld";
    options.LogFile = "a.log";
    EXPECT_EQ(options.GetCommandLine(), "'" + fs::read_symlink("/proc/self/exe").string() +
                                            "'  'session=" + (fs::current_path() / "jobs/a.uld").string() +
                                            "' 'logfile=" + (fs::current_path() / "a.log").string() + "'");
}

TEST(BatchFile, ApplicationCreatorHoldsBothSidesLogonOptions) {
    test::TScopedEnv config{"XDG_CONFIG_HOME", test::ScratchDir(test::UniqueName("batch_app")).string()};
    TDBToDB app({"/bin/verrandel"});
    app.Initialize();
    TLogonBatchFileCreator* creator = app.LogonBatchFileCreator();
    ASSERT_NE(creator, nullptr);
    ASSERT_NE(app.GetSourceLogonOption(), nullptr);
    EXPECT_EQ(creator->SourceLogonOption(), app.GetSourceLogonOption());
    EXPECT_EQ(creator->TargetLogonOption(), app.GetDestLogonOption());
    EXPECT_NE(creator->SourceLogonOption(), creator->TargetLogonOption());
}
