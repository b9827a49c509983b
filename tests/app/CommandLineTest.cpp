// Runs the built verrandel executable and checks its exit status and output streams.
#include <gtest/gtest.h>

#include "RunProgram.h"
#include "support/TestEnv.h"

using namespace verrandel;
using test::RunProgram;
using test::TRunResult;

namespace {

const std::filesystem::path kBinary = test::kVerrandelBinary;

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
