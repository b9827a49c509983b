// The application's two database sides: created from the configured types, reported when
// connected, and handed to the command-line run.
#include <gtest/gtest.h>

#include "../connect/ScopedEnv.h"
#include "app/UDBConvertCmdLineProcessor.h"
#include "app/UDBToDB.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "dac/MysqlTestSchema.h"

using namespace verrandel;

namespace {

// Each test runs against its own MySQL schema with the user's configuration folder moved to a
// scratch folder; the password reaches the logon through VERRANDEL_MYSQL_PASSWORD rather than
// through the arguments.
class AppDatabaseSidesTest : public test::MysqlSchemaTest {
protected:
    // The command-line runner is static, so it is put back to the real one here; a runner left in
    // place by one test would otherwise drive the next test's run.
    void TearDown() override {
        TDBConvertApp::SetCommandLineRunner(RunDBConvertCommandLine);
        test::MysqlSchemaTest::TearDown();
    }
    // Builds the key=value logon arguments for the test server and schema; no password is among
    // them.
    std::vector<std::string> LogonArgs() const {
        const auto& s = test::MysqlTestServer();
        return {"mysql_server=" + s.Host, "mysql_port=" + std::to_string(s.Port), "mysql_username=" + s.User,
                "mysql_database=" + Schema};
    }

    test::TScopedEnv FConfig{"XDG_CONFIG_HOME", test::ScratchDir(test::UniqueName("sides")).string()};
    test::TScopedEnv FPassword{"VERRANDEL_MYSQL_PASSWORD", test::MysqlTestServer().Password};
};

}  // namespace

// With no configured types the source side is Oracle and the target side is MySQL, and the target
// factory is also the one published in GDestDBObjectFactory.
TEST_F(AppDatabaseSidesTest, ConnectedSidesAreReportedWithTheirServerVersion) {
    TDBToDB app({"/bin/verrandel"});
    app.Initialize();
    ASSERT_NE(app.DestDBObjectFactory(), nullptr);
    EXPECT_NE(app.SourceDBObjectFactory(), app.DestDBObjectFactory());
    EXPECT_EQ(GDestDBObjectFactory, app.DestDBObjectFactory());
    EXPECT_EQ(app.DestDBObjectFactory()->GetDBType(), "Mysql");
    EXPECT_EQ(app.SourceDBObjectFactory()->GetDBType(), "Oracle");

    ASSERT_TRUE(app.DestDBObjectFactory()->GetLogon()->LogonByParams(LogonArgs()));
    const std::string version = app.DestDBObjectFactory()->GetConnection()->ServerVersion();
    std::string info;
    app.GetDestDBInfo(info);
    // Only the target is connected, so its info carries the server version, while the source info
    // is the empty text.
    EXPECT_EQ(info, "DB Type: Mysql\r\nVersion: " + version);
    app.GetSourceDBInfo(info);
    EXPECT_EQ(info, "");
    std::string system;
    app.GetSystemInfo(system);
    // The 19 characters are "\r\nDest DB Version: ", so the system info must end with the target
    // version line.
    EXPECT_EQ(system.substr(system.size() - version.size() - 19), "\r\nDest DB Version: " + version);
    EXPECT_EQ(system.find("Source DB Version"), std::string::npos);
}

TEST_F(AppDatabaseSidesTest, CommandLineRunLogsOnTheSourceFirst) {
    // With the default types the source is Oracle: without its client a session run stops at its
    // logon. (A target script does not log on to the source at all.)
    TDBConvertApp::SetCommandLineRunner(RunDBConvertCommandLine);
    std::vector<std::string> args{"/bin/verrandel", "session=/nowhere/job.uld"};
    for (const auto& a : LogonArgs()) {
        args.push_back(a);
    }
    TDBToDB app(args);
    app.Initialize();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.Run(), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // An rfind at position 0 checks that stderr begins with the logon error.
    EXPECT_EQ(err.rfind("Can not via cmd login database . ", 0), 0u) << err;
    EXPECT_FALSE(app.DestDBObjectFactory()->GetConnection()->Connected()) << "the target is not tried";
}
