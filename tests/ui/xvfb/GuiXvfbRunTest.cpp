// The real program on a real X server (run by scripts/xvfb-run-gui), driven with the keyboard as a
// person would (xdotool): it is logged on through the logon dialog, shows the start dialog and the
// logged-on main window, runs a Table To Table and a Tables To Tables wizard from the File menu
// into the test server, and quits cleanly with Ctrl+Q. The rows in the target are compared with
// the source rows.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../app/RunProgram.h"
#include "../../connect/ScopedEnv.h"
#include "connect/UMysqlDBLogonOption.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

// Runs an xdotool command line (through the shell, at most `seconds`); true when it succeeded.
bool XdoTool(const std::string& arguments, int seconds = 30) {
    const std::string command =
        "timeout " + std::to_string(seconds) + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Waits (at most `seconds`) for a shown window whose name matches the pattern and focuses it.
bool FocusWindow(const std::string& pattern, int seconds = 60) {
    return XdoTool("search --sync --onlyvisible --name '" + pattern + "' windowfocus --sync", seconds);
}

bool WindowShown(const std::string& pattern) {
    return XdoTool("search --onlyvisible --name '" + pattern + "'", 10);
}

// Presses keys in the focused window.
bool Keys(const std::string& keys) {
    return XdoTool("key --clearmodifiers --delay 80 " + keys);
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class GuiXvfbRunTest : public MysqlSchemaTest {
protected:
    void SetUp() override {
        MysqlSchemaTest::SetUp();
        DestSchema = Schema + "_t";
        Connection.ExecSQL("CREATE DATABASE `" + DestSchema + "` CHARACTER SET utf8mb4");
    }

    void TearDown() override {
        if (Pid != 0 && waitpid(Pid, nullptr, WNOHANG) == 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        Connection.ExecSQL("DROP DATABASE IF EXISTS `" + DestSchema + "`");
        MysqlSchemaTest::TearDown();
    }

    // Starts the program with remembered connections: the source side in Schema, the target side
    // in DestSchema, both MySQL (the way this machine tests the interface without Oracle).
    void StartProgram() {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/xvfb-run-gui";
        std::filesystem::create_directories(Config / "Verrandel");
        std::ofstream(Config / "Verrandel" / "config.ini")
            << "[Databases]\r\nSourceDBType=Mysql\r\nDestDBType=Mysql\r\n";
        const auto& s = MysqlTestServer();
        {
            TScopedEnv scoped("XDG_CONFIG_HOME", Config.string());
            for (const auto& [schema, side] : {std::pair{Schema, "Source"}, std::pair{DestSchema, "Dest"}}) {
                const std::string entry = s.User + "@" + s.Host + ":" + std::to_string(s.Port) + ":" + schema;
                TMysqlDBLogonOption options;
                options.Username = s.User;
                options.Password = s.Password;
                options.SavePassword = true;
                options.Server = s.Host;
                options.Port = std::to_string(s.Port);
                options.Database = schema;
                options.UseUnicode = "True";
                options.SaveToRegistry(entry);
                options.WriteLastEntry(entry, side);
            }
        }
        const auto program = Home / "verrandel-xvfb";
        std::filesystem::create_symlink(kVerrandelBinary, program);
        const auto runtime = Home / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        Pid = verrandel::test::StartProgram(program, {}, Home,
                                            {"QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime.string()});
        ASSERT_NE(Pid, 0);
    }

    // The logon dialog opens by itself, each page filled from the remembered connection; after it
    // the start dialog appears over the main window and is closed. True when the main window is
    // logged on to both sides and has the focus.
    bool LogOn() {
        if (!FocusWindow("^Verrandel Logon$")) {
            ADD_FAILURE() << "the logon dialog did not appear";
            return false;
        }
        Pause(500);
        Keys("Return");  // connect the source page
        Pause(2500);
        Keys("ctrl+Tab");  // the target page
        Pause(500);
        Keys("Return");  // connect the target page
        Pause(2500);
        Keys("ctrl+Return");  // Ok
        if (!FocusWindow("^Start a task - Verrandel$")) {
            ADD_FAILURE() << "the start dialog did not appear after logon";
            return false;
        }
        Pause(300);
        Keys("Escape");
        if (!FocusWindow(kMainWindow, 15)) {
            ADD_FAILURE() << "the main window is not logged on";
            return false;
        }
        Pause(300);
        return true;
    }

    // Opens the wizard of the File menu's entry (0 based) and waits for its first step.
    bool OpenWizard(int menuEntry, const std::string& firstStep) {
        Keys("alt+f");
        Pause(300);
        for (int i = 0; i < menuEntry; ++i) {
            Keys("Down");
        }
        Keys("Return");
        if (!FocusWindow(firstStep)) {
            ADD_FAILURE() << "the wizard's step '" << firstStep << "' did not appear";
            return false;
        }
        Pause(300);
        return true;
    }

    // Next (Alt+N) and the following step shown.
    bool Next(const std::string& step) {
        Keys("alt+n");
        if (!FocusWindow(step)) {
            ADD_FAILURE() << "the step '" << step << "' did not appear";
            return false;
        }
        Pause(300);
        return true;
    }

    // Next on the summary starts the run; the wizard is closed once the run has ended.
    void RunAndClose() {
        Keys("alt+n");
        EXPECT_TRUE(FocusWindow("^Convert$")) << "the run did not start";
        CloseWizardAfterRun(180);
    }

    // Escape does nothing while a run goes on; once it has ended it closes the wizard, which asks
    // whether to save the new session ("No": Escape). True once the wizard has gone.
    bool CloseWizardAfterRun(int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!WindowShown("^Convert$")) {
                return true;
            }
            if (FocusWindow("^Verrandel$", 1)) {
                Keys("Escape");
                continue;
            }
            if (FocusWindow("^Convert$", 5)) {
                Keys("Escape");
            }
        }
        ADD_FAILURE() << "the wizard did not close after its run";
        return false;
    }

    // Ctrl+Q in the main window; the program ends with status 0 and no exception log.
    void Quit() {
        if (FocusWindow(kMainWindow, 15)) {
            Pause(300);
            Keys("ctrl+q");
        }
        int status = -1;
        for (int waited = 0; waited < 200; ++waited) {
            if (waitpid(Pid, &status, WNOHANG) == Pid) {
                Pid = 0;
                break;
            }
            Pause(100);
        }
        if (Pid != 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, &status, 0);
            Pid = 0;
            ADD_FAILURE() << "the program did not quit";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << status << "\nstderr: " << ReadTextFile(Home / "stderr.txt");
        // The interactive run's error log lives in the folder named after the executable.
        EXPECT_TRUE(std::filesystem::is_directory(Config / "verrandel-xvfb"));
        EXPECT_FALSE(std::filesystem::exists(Config / "verrandel-xvfb" / "exception.log"))
            << ReadTextFile(Config / "verrandel-xvfb" / "exception.log");
    }

    // Every row of the table in the schema, ordered by id, one line each (columns by name).
    std::string Rows(const std::string& schema, const std::string& table, const std::string& columns) {
        Connection.ExecSQL("SET SESSION group_concat_max_len = 16777216");
        return QueryText(Connection, "SELECT GROUP_CONCAT(CONCAT_WS('|', " + columns +
                                         ") ORDER BY id SEPARATOR '\\n') FROM `" + schema + "`.`" + table + "`");
    }

    // A table of `rows` rows with text (non-ASCII, quotes), decimals, dates and NULLs.
    void FillPeople(const std::string& table, int rows) {
        Connection.ExecSQL("CREATE TABLE `" + Schema + "`.`" + table +
                           "` (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), born DATETIME, "
                           "note TEXT)");
        Connection.ExecSQL("INSERT INTO `" + Schema + "`.`" + table +
                           "` WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
                           std::to_string(rows) +
                           ") SELECT n, CONCAT('Zoë ', n, IF(n % 7 = 0, ' \\'q\\'', '')), n * 1.25 - 40, "
                           "DATE_ADD('2020-01-01', INTERVAL n MINUTE), IF(n % 5 = 0, NULL, REPEAT('x', n % 50)) "
                           "FROM s");
    }

    static constexpr const char* kMainWindow = "^Verrandel -- Source MySQL: .*Target MySQL: ";
    static constexpr const char* kPeopleColumns = "id, name, amount, born, IFNULL(note, '<null>')";
    std::filesystem::path Home = ScratchDir(UniqueName("xvfb"));
    std::filesystem::path Config = Home / "config";
    std::string DestSchema;
    pid_t Pid = 0;
};

TEST_F(GuiXvfbRunTest, RealProgramLogsOnThroughTheDialogAndQuitsCleanly) {
    StartProgram();
    if (LogOn()) {
        EXPECT_TRUE(WindowShown(kMainWindow));
    }
    Quit();
}

// File > Table To Table: the source table typed into its list, the same-named target table preset
// with its field map (the target's columns in another order), summary, run; the wizard closes.
TEST_F(GuiXvfbRunTest, TableToTableWizardCopiesEveryRow) {
    FillPeople("people", 500);
    Connection.ExecSQL("CREATE TABLE `" + DestSchema +
                       "`.people (note TEXT, born DATETIME, id INT PRIMARY KEY, amount DECIMAL(12,2), "
                       "name VARCHAR(40))");
    StartProgram();
    if (LogOn() && OpenWizard(0, "^Source$")) {
        // The schema list has the focus; past "Show Views" lies the table list.
        Keys("Tab Tab");
        XdoTool("type --delay 60 people");
        Keys("Tab");
        if (Next("^Target$") && Next("^Summary$")) {
            RunAndClose();
        }
    }
    Quit();
    const std::string source = Rows(Schema, "people", kPeopleColumns);
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 499);
    EXPECT_EQ(Rows(DestSchema, "people", kPeopleColumns), source);
}

// File > Tables To Tables: three source tables ticked with the keyboard in the source set, the
// target schema, the item map (two tables to be created, one existing with its columns in another
// order), summary, run; every table's rows arrive.
TEST_F(GuiXvfbRunTest, TablesToTablesWizardCopiesEveryTable) {
    FillPeople("people", 300);
    Connection.ExecSQL("CREATE TABLE `" + Schema + "`.cust (id INT PRIMARY KEY, name VARCHAR(30), city VARCHAR(30))");
    Connection.ExecSQL("INSERT INTO `" + Schema +
                       "`.cust VALUES (1, 'Ann', 'Oslo'), (2, 'Bob', NULL), (3, 'Cy', 'São Paulo')");
    Connection.ExecSQL("CREATE TABLE `" + Schema +
                       "`.orders (id INT PRIMARY KEY, cust_id INT, total DECIMAL(10,2), KEY ix_cust (cust_id))");
    Connection.ExecSQL("INSERT INTO `" + Schema + "`.orders VALUES (10, 1, 5.50), (11, 2, 7.25), (12, 3, NULL)");
    Connection.ExecSQL("CREATE TABLE `" + DestSchema + "`.cust (city VARCHAR(30), id INT, name VARCHAR(30))");
    StartProgram();
    if (LogOn() && OpenWizard(3, "^Open Source$")) {
        // Past "Show Views" lies the table list: tick each table's Include cell.
        Keys("Tab Tab space Down space Down space");
        if (Next("^Target$") && Next("^Map$") && Next("^Summary$")) {
            RunAndClose();
        }
    }
    Quit();
    const std::string people = Rows(Schema, "people", kPeopleColumns);
    EXPECT_EQ(std::count(people.begin(), people.end(), '\n'), 299);
    EXPECT_EQ(Rows(DestSchema, "people", kPeopleColumns), people);
    for (const auto& [table, columns] : {std::pair{"cust", "id, name, IFNULL(city, '<null>')"},
                                         std::pair{"orders", "id, cust_id, IFNULL(total, '<null>')"}}) {
        const std::string rows = Rows(Schema, table, columns);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 2) << table;
        EXPECT_EQ(Rows(DestSchema, table, columns), rows) << table;
    }
    EXPECT_EQ(QueryText(Connection, "SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = '" +
                                        DestSchema + "' AND TABLE_NAME = 'orders' AND INDEX_NAME = 'ix_cust'"),
              "1");
}

}  // namespace
}  // namespace verrandel::test
