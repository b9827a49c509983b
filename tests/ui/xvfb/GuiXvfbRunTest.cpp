// The real program on a real X server (run by scripts/xvfb-run-gui): it opens the logon dialog,
// is logged on through it with the keyboard as a person would (xdotool), shows the start dialog
// and the logged-on main window, and quits cleanly with Ctrl+Q.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class GuiXvfbRunTest : public MysqlSchemaTest {};

TEST_F(GuiXvfbRunTest, RealProgramLogsOnThroughTheDialogAndQuitsCleanly) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/xvfb-run-gui";
    const auto home = ScratchDir(UniqueName("xvfb"));
    const auto config = home / "config";
    std::filesystem::create_directories(config / "Verrandel");
    // Both sides MySQL: the way this machine tests the desktop interface without Oracle.
    std::ofstream(config / "Verrandel" / "config.ini")
        << "[Databases]\r\nSourceDBType=Mysql\r\nDestDBType=Mysql\r\n";
    const auto& s = MysqlTestServer();
    const std::string entry = s.User + "@" + s.Host + ":" + std::to_string(s.Port) + ":" + Schema;
    {
        TScopedEnv scoped("XDG_CONFIG_HOME", config.string());
        TMysqlDBLogonOption options;
        options.Username = s.User;
        options.Password = s.Password;
        options.SavePassword = true;
        options.Server = s.Host;
        options.Port = std::to_string(s.Port);
        options.Database = Schema;
        options.UseUnicode = "True";
        options.SaveToRegistry(entry);
        options.WriteLastEntry(entry, "Source");
        options.WriteLastEntry(entry, "Dest");
    }
    const auto program = home / "verrandel-xvfb";
    std::filesystem::create_symlink(kVerrandelBinary, program);

    const auto runtime = home / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const pid_t pid =
        StartProgram(program, {}, home, {"QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime.string()});
    ASSERT_NE(pid, 0);

    // The logon dialog opens by itself; each page is filled from the remembered connection.
    const bool logonShown =
        XdoTool("search --sync --onlyvisible --name '^Verrandel Logon$' windowfocus --sync");
    EXPECT_TRUE(logonShown) << "the logon dialog did not appear";
    if (logonShown) {
        Pause(500);
        XdoTool("key --clearmodifiers Return");  // connect the source page
        Pause(2500);
        XdoTool("key --clearmodifiers ctrl+Tab");  // the target page
        Pause(500);
        XdoTool("key --clearmodifiers Return");  // connect the target page
        Pause(2500);
        XdoTool("key --clearmodifiers ctrl+Return");  // Ok
        // Logged on: the start dialog appears over the main window.
        EXPECT_TRUE(
            XdoTool("search --sync --onlyvisible --name '^Start a task - Verrandel$' windowfocus --sync"))
            << "the start dialog did not appear after logon";
        Pause(300);
        XdoTool("key --clearmodifiers Escape");
        EXPECT_TRUE(
            XdoTool("search --sync --onlyvisible --name '^Verrandel -- Source MySQL: .*Target MySQL: ' "
                    "windowfocus --sync",
                    15))
            << "the main window is not logged on";
        Pause(300);
        XdoTool("key --clearmodifiers ctrl+q");
    }

    int status = -1;
    for (int waited = 0; waited < 200; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            break;
        }
        Pause(100);
    }
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not quit";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << "\nstderr: " << ReadTextFile(home / "stderr.txt");
    // The interactive run's error log lives in the folder named after the executable.
    EXPECT_TRUE(std::filesystem::is_directory(config / "verrandel-xvfb"));
    EXPECT_FALSE(std::filesystem::exists(config / "verrandel-xvfb" / "exception.log"))
        << ReadTextFile(config / "verrandel-xvfb" / "exception.log");
}

}  // namespace
}  // namespace verrandel::test
