// Runs the built verrandel executable and checks its exit status and output streams.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/UTextFile.h"
#include "support/TestEnv.h"

extern char** environ;

using namespace verrandel;

namespace {

struct TRunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Starts program (argv[0] = program) with the user's folders in home; waits for it.
TRunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& home) {
    const auto out = home / "stdout.txt";
    const auto err = home / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> argStore{program.string()};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStore{"HOME=" + home.string(),
                                      "XDG_CONFIG_HOME=" + (home / "config").string()};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
            envStore.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (auto& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    TRunResult result;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << rc;
        return result;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadFileBytes(out);
    result.Err = ReadFileBytes(err);
    return result;
}

const std::filesystem::path kBinary = std::filesystem::path(VERRANDEL_BINARY_DIR) / "verrandel";

}  // namespace

TEST(CommandLine, ExitStatusAndStreamsFollowTheArguments) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* outStartsWith;  // nullptr: stdout empty
        const char* errContains;    // nullptr: stderr empty
    };
    const Case cases[] = {
        {"no arguments", {}, 0, "verrandel: the desktop interface", nullptr},
        {"help", {"--help"}, 0, "usage: verrandel", nullptr},
        {"lone word", {"x"}, 2, nullptr, "usage: verrandel"},
        {"log file only", {"logfile=/tmp/never.log"}, 2, nullptr, "usage: verrandel"},
        {"blank session", {"session=   "}, 2, nullptr, "usage: verrandel"},
        {"session in capitals",
         {"SESSION=/nowhere/job.uld"},
         1,
         nullptr,
         "Can not logon Source DB, no cmd params, no ini values."},
    };
    ASSERT_TRUE(std::filesystem::exists(kBinary)) << kBinary;
    for (const auto& c : cases) {
        const auto home = test::ScratchDir(test::UniqueName("cli"));
        const TRunResult r = RunProgram(kBinary, c.args, home);
        EXPECT_EQ(r.Status, c.status) << c.name << "\nstdout: " << r.Out << "\nstderr: " << r.Err;
        if (c.outStartsWith == nullptr) {
            EXPECT_EQ(r.Out, "") << c.name;
        } else {
            EXPECT_EQ(r.Out.rfind(c.outStartsWith, 0), 0u) << c.name << ": " << r.Out;
        }
        if (c.errContains == nullptr) {
            EXPECT_EQ(r.Err, "") << c.name;
        } else {
            EXPECT_NE(r.Err.find(c.errContains), std::string::npos) << c.name << ": " << r.Err;
        }
    }
}

TEST(CommandLine, InteractiveStartPreparesTheErrorLogFolderOfTheExecutablesName) {
    const auto home = test::ScratchDir(test::UniqueName("cli_renamed"));
    const auto renamed = home / "renamed-tool";
    std::filesystem::create_symlink(kBinary, renamed);
    const TRunResult r = RunProgram(renamed, {}, home);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(std::filesystem::is_directory(home / "config" / "renamed-tool"));
    EXPECT_FALSE(std::filesystem::exists(home / "config" / "verrandel"));
    EXPECT_TRUE(std::filesystem::is_directory(home / "config" / "Verrandel"))
        << "the configuration folder keeps its name";
}
