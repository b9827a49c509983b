/*
 * Tests the application object: deriving its name from the executable path, where an interactive
 * run keeps its error log, refusing an interactive start, the single-instance accessors, the
 * globals filled by Initialize and cleared on destruction, short database type codes, recognising
 * job arguments, the command-line runner's exit status and the system info text. The fixture moves
 * the user's configuration folder into a scratch folder and fixes the clock and locale, so file
 * paths, log timestamps and locale text in the expectations stay constant. Runners and the error
 * report handler are static, so each test that installs one relies on TearDown to remove it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/UDBToDB.h"
#include "app/UFileLogAppender.h"
#include "app/ULog.h"
#include "app/UVerrandel.h"
#include "connect/ULogonOption.h"
#include "dac/UClassRegistry.h"
#include "platform/UErrors.h"
#include "platform/ULocale.h"
#include "platform/UTextFile.h"
#include "session/USessionObjectFactory.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

// Points the user's configuration folder at a scratch folder and pins clock and locale.
class AppTest : public ::testing::Test {
protected:
    // The old XDG_CONFIG_HOME is remembered, and FHadOld tells an unset variable apart from an
    // empty one, so TearDown can restore either state.
    void SetUp() override {
        FConfig = test::ScratchDir(test::UniqueName("app")) / "config";
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            FOld = old;
            FHadOld = true;
        }
        ::setenv("XDG_CONFIG_HOME", FConfig.c_str(), 1);
    }
    // Runners and the error report handler outlive the app object, so they are reset here;
    // otherwise a later test would inherit them.
    void TearDown() override {
        TDBToDB::SetGUIRunner(nullptr);
        TDBConvertApp::SetCommandLineRunner(nullptr);
        SetErrorReportHandler(nullptr);
        if (FHadOld) {
            ::setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

    std::filesystem::path FConfig;
    std::string FOld;
    bool FHadOld = false;
    // The fixed clock is what makes the timestamp in the expected exception.log lines exact.
    TFixedClock FClock{{2021, 3, 4, 5, 6, 7, 8}};
    TScopedClock FClockScope{FClock};
    // The language name and the "," decimal separator that
    // SystemInfoNamesSystemLanguageAndDecimalSeparator expects come from this locale.
    TFixedLocale FLocale{",", ":", "German (DE)"};
    TScopedLocale FLocaleScope{FLocale};
};

// Returns the message of an EVerrandelError, or "<no error>" when the call does not throw; any
// other exception type passes through to the test.
std::string ExpectMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const EVerrandelError& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

// Only the first lowercase ".exe" is removed, wherever it stands: "a.exe.exe" keeps "a.exe",
// "my.exe.tool" becomes "my.tool", and an upper-case ".EXE" stays.
TEST_F(AppTest, AppNameIsTheExecutableFileNameWithoutFirstExe) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {{"/usr/bin/verrandel", "verrandel"}, {"C:/Tools/Verrandel.exe", "Verrandel"},
                          {"/opt/RENAMED.EXE", "RENAMED.EXE"}, {"/x/a.exe.exe", "a.exe"},
                          {"my.exe.tool", "my.tool"},          {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(TApp::AppNameFromPath(c.path), c.name) << c.path;
    }
}

// For each executable the GUI runner logs one info and one error line; only the error reaches
// exception.log, under a folder named after the executable.
TEST_F(AppTest, InteractiveErrorLogLivesUnderTheExecutablesName) {
    for (const char* exe : {"/opt/tools/Renamed.EXE", "/usr/local/bin/verrandel.exe"}) {
        const std::string appName = TApp::AppNameFromPath(exe);
        std::string logFile;
        TDBToDB::SetGUIRunner([&](TDBToDB& app) {
            EXPECT_TRUE(TApp::IsGUIMode());
            logFile = app.ExceptionLogAppender()->FileName();
            TLog::Global().Info("not an error");
            TLog::Global().Error("window failed");
            return 0;
        });
        TDBToDB app({exe});
        app.Initialize();
        EXPECT_EQ(app.Run(), 0);
        // "Renamed.EXE" keeps its upper-case suffix as the folder name, while "verrandel.exe"
        // becomes "verrandel".
        EXPECT_EQ(logFile, (FConfig / appName / "exception.log").string());
        EXPECT_EQ(ReadFileBytes(FConfig / appName / "exception.log"),
                  "[2021-03-04 05:06:07:008] [error]\twindow failed\r\n");
        EXPECT_EQ(app.ExceptionLogAppender(), nullptr) << "the error log is detached after the run";
        EXPECT_EQ(TLog::Global().Appenders().size(), 1u) << "only the debug memory log stays";
    }
    // No folder with the default "Verrandel" name appears, so neither run fell back to it.
    EXPECT_FALSE(std::filesystem::exists(FConfig / "Verrandel" / "exception.log"));
}

// Without a GUI runner the reason is the build message; a second callback overrides it, and a
// runner alone gives "". RunGUI then returns 2 and prints the reason on stderr.
TEST_F(AppTest, InteractiveStartIsRefusedWithoutADesktopInterfaceOrADisplay) {
    EXPECT_NE(TDBToDB::GUIUnavailableReason().find("not part of this build"), std::string::npos);
    TDBToDB::SetGUIRunner([](TDBToDB&) { return 0; }, [] { return std::string("no display"); });
    EXPECT_EQ(TDBToDB::GUIUnavailableReason(), "no display");
    TDBToDB::SetGUIRunner([](TDBToDB&) { return 0; });
    EXPECT_EQ(TDBToDB::GUIUnavailableReason(), "");
    TDBToDB::SetGUIRunner(nullptr);
    TDBToDB app({"/bin/verrandel"});
    app.Initialize();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.RunGUI(), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not part of this build"), std::string::npos);
}

// An exception escaping the GUI runner makes Run return 1, goes once to the error report handler
// and into exception.log, and leaves no pending error behind.
TEST_F(AppTest, UnhandledErrorOfAnInteractiveRunIsLoggedAndShown) {
    std::vector<std::string> shown;
    SetErrorReportHandler([&](const std::string& message) { shown.push_back(message); });
    TDBToDB::SetGUIRunner([](TDBToDB&) -> int { throw EDatabaseError("ORA-12541: TNS:no listener"); });
    TDBToDB app({"/bin/verrandel"});
    app.Initialize();
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"ORA-12541: TNS:no listener"}));
    EXPECT_EQ(ReadFileBytes(FConfig / "verrandel" / "exception.log"),
              "[2021-03-04 05:06:07:008] [error]\tORA-12541: TNS:no listener\r\n");
    EXPECT_FALSE(TExceptionStat::HasPendingErrors());
}

// Each accessor throws with its own class name while no app exists; a second construction throws
// EAbort without replacing the first, and leaving the scope clears GApplication.
TEST_F(AppTest, InstanceAccessorsNameTheMissingLevel) {
    EXPECT_EQ(ExpectMessage([] { TApp::Instance(); }), "TApp not create.");
    EXPECT_EQ(ExpectMessage([] { TConvertApp::App(); }), "TConvertApp not create.");
    EXPECT_EQ(ExpectMessage([] { TDBConvertApp::App(); }), "TDBConvertApp not create.");
    EXPECT_FALSE(TApp::IsGUIMode());
    {
        TDBToDB app({"/bin/verrandel"});
        EXPECT_EQ(TApp::Instance(), &app);
        EXPECT_EQ(TDBConvertApp::App(), &app);
        EXPECT_THROW(TDBToDB({"/bin/second"}), EAbort);
        EXPECT_EQ(TApp::Instance(), &app) << "a failed second construction leaves the first in place";
    }
    EXPECT_EQ(ExpectMessage([] { TApp::Instance(); }), "TApp not create.");
    EXPECT_EQ(GApplication, nullptr);
}

// GUseStandardDateTimeText is set false beforehand so the test proves that Initialize sets it; the
// factories are published in the globals and cleared again when the app is destroyed.
TEST_F(AppTest, GlobalStoresAreFilledAtStartAndClearedAtEnd) {
    {
        TDBToDB app({"/bin/verrandel", "session=a.uld"});
        GUseStandardDateTimeText = false;
        app.Initialize();
        EXPECT_EQ(GApplication, &app);
        EXPECT_TRUE(GUseStandardDateTimeText);
        EXPECT_EQ(app.SourceDBType(), "Oracle");
        EXPECT_EQ(app.DestDBType(), "Mysql");
        ASSERT_NE(app.SessionObjectFactory(), nullptr);
        EXPECT_EQ(GSessionObjectFactory, app.SessionObjectFactory());
        EXPECT_NE(dynamic_cast<TDBToDBSessionObjectFactory*>(GSessionObjectFactory), nullptr);
        ASSERT_NE(app.SourceDBObjectFactory(), nullptr);
        EXPECT_EQ(GSourceDBObjectFactory, app.SourceDBObjectFactory());
        EXPECT_EQ(GDestDBObjectFactory, app.DestDBObjectFactory());
        EXPECT_EQ(app.GetSourceLogonOption()->GetKindName(), "Oracle");
        EXPECT_EQ(app.GetDestLogonOption()->GetKindName(), "Mysql");
        // "stale" shows that GetSourceDBInfo overwrites its argument, with "" for an unconnected
        // source.
        std::string info = "stale";
        app.GetSourceDBInfo(info);
        EXPECT_EQ(info, "");
        EXPECT_TRUE(app.IsCommandLineMode());
        EXPECT_FALSE(TApp::IsGUIMode());
    }
    EXPECT_EQ(GApplication, nullptr);
    EXPECT_EQ(GSourceDBObjectFactory, nullptr);
    EXPECT_EQ(GSessionObjectFactory, nullptr);
}

// Codes match case-sensitively: "my" is returned as given, and full type names pass through
// unchanged.
TEST_F(AppTest, ShortTypeCodesAreExpanded) {
    struct Case {
        const char* code;
        const char* type;
    };
    const Case cases[] = {{"My", "Mysql"},   {"Ora", "Oracle"},    {"PG", "Postgres"}, {"Sql", "MsSql"},
                          {"Mdb", "Access"}, {"Oracle", "Oracle"}, {"Mysql", "Mysql"}, {"my", "my"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShortCodeToDBType(c.code), c.type) << c.code;
    }
}

// Argument names match regardless of case, a blank value names no job, and only the first
// occurrence of a name counts; "sessionx" and a bare "session" are not job arguments.
TEST_F(AppTest, JobArgumentsAreRecognised) {
    struct Case {
        std::vector<std::string> args;
        bool job;
    };
    const Case cases[] = {
        {{"x"}, false},
        {{"logfile=/tmp/a.log"}, false},
        {{"session=/jobs/a.uld"}, true},
        {{"SESSION=/jobs/a.uld"}, true},
        {{"session=  "}, false},
        {{"session=", "session=/jobs/a.uld"}, false},  // the first occurrence counts
        {{"workspace=w.txt"}, true},
        {{"source_sql=a.sql"}, true},
        {{"dest_sql=a.sql"}, true},
        {{"sql=a.sql", "mysql_server=h"}, true},
        {{"sessionx=a"}, false},
        {{"session"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDBConvertApp::ArgumentsNameJob(c.args), c.job) << ::testing::PrintToString(c.args);
    }
}

// Three runners in turn: one returning 0 (no error log is attached), one that throws (Run gives 1,
// prints the message with a newline and writes it to the debug log), and none at all (Run gives 1
// with the build message).
TEST_F(AppTest, CommandLineRunReturnsTheRunnersExitStatus) {
    TDBConvertApp* seen = nullptr;
    TDBConvertApp::SetCommandLineRunner([&](TDBConvertApp& app) {
        seen = &app;
        return 0;
    });
    {
        TDBToDB app({"/bin/verrandel", "session=a.uld"});
        app.Initialize();
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(seen, &app);
        EXPECT_FALSE(app.IsGUI());
        EXPECT_EQ(app.ExceptionLogAppender(), nullptr) << "a command-line run adds no error log";
    }
    TDBConvertApp::SetCommandLineRunner([](TDBConvertApp&) -> int { throw EVerrandelError("escaped"); });
    {
        TDBToDB app({"/bin/verrandel", "session=a.uld"});
        app.Initialize();
        TDebugHelper::ClearLog();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app.Run(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "escaped\n");
        EXPECT_NE(TDebugHelper::GetLogText().find("[debug]\tescaped"), std::string::npos);
    }
    TDBConvertApp::SetCommandLineRunner(nullptr);
    {
        TDBToDB app({"/bin/verrandel", "session=a.uld"});
        app.Initialize();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app.Run(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "command-line runs are not available in this build\n");
    }
    EXPECT_FALSE(std::filesystem::exists(FConfig / "verrandel"))
        << "command-line runs create no error-log folder";
}

// Without Initialize the text has three lines split on "\r\n": the system, then language and
// decimal separator from the fixed locale.
TEST_F(AppTest, SystemInfoNamesSystemLanguageAndDecimalSeparator) {
    TDBToDB app({"/bin/verrandel"});
    std::string text;
    app.GetSystemInfo(text);
    const auto lines = [&] {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2) {
            out.push_back(text.substr(start, pos - start));
        }
        out.push_back(text.substr(start));
        return out;
    }();
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_NE(lines[0].find("Linux"), std::string::npos);
    EXPECT_EQ(lines[1], "System Language: German (DE)");
    EXPECT_EQ(lines[2], "System Decimal Separator: ,");
}

// Instance builds the app from the process arguments and returns the same object on a second call;
// Run releases it, which clears GApplication.
TEST_F(AppTest, OnDemandInstanceIsReleasedAfterItsRun) {
    const char* argv[] = {"/bin/verrandel", "session=a.uld"};
    TApp::SetProcessArguments(2, argv);
    TDBConvertApp::SetCommandLineRunner([](TDBConvertApp&) { return 0; });
    TVerrandel* app = TVerrandel::Instance();
    EXPECT_EQ(TVerrandel::Instance(), app);
    EXPECT_EQ(app->AppName(), "verrandel");
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(GApplication, nullptr);
}
