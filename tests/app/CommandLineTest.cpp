// Runs the built verrandel executable and checks its exit status and output streams.
#include <gtest/gtest.h>

#include "RunProgram.h"
#include "support/TestEnv.h"

using namespace verrandel;
using test::RunProgram;
using test::TRunResult;

namespace {

// The executable comes from the test environment; each test below checks it exists before it
// relies on it.
const std::filesystem::path kBinary = test::kVerrandelBinary;
// No display of any kind: a start without arguments cannot open a window.
const std::vector<std::string> kNoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

}  // namespace

// Each case starts the executable once with its own arguments, compares the exit status, and
// checks stdout for a prefix and stderr for a substring. A null expectation means that stream must
// stay empty.
TEST(CommandLine, ExitStatusAndStreamsFollowTheArguments) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* outStartsWith;  // nullptr: stdout empty
        const char* errContains;    // nullptr: stderr empty
    };
    // A session value of spaces counts as no session, and a log file alone is not enough, so both
    // get the usage text and status 2. The upper-case SESSION key is still accepted: the run
    // reaches the source logon and fails there with status 1.
    const Case cases[] = {
        {"no arguments without a display", {}, 2, nullptr, "the desktop interface"},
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
        // Each case gets a fresh home, so nothing one run leaves behind reaches the next.
        const auto home = test::ScratchDir(test::UniqueName("cli"));
        const TRunResult r = RunProgram(kBinary, c.args, home, kNoDisplay);
        EXPECT_EQ(r.Status, c.status) << c.name << "\nstdout: " << r.Out << "\nstderr: " << r.Err;
        if (c.outStartsWith == nullptr) {
            EXPECT_EQ(r.Out, "") << c.name;
        } else {
            // rfind with position 0 matches only at the start, so this is a starts-with check.
            EXPECT_EQ(r.Out.rfind(c.outStartsWith, 0), 0u) << c.name << ": " << r.Out;
        }
        if (c.errContains == nullptr) {
            EXPECT_EQ(r.Err, "") << c.name;
        } else {
            EXPECT_NE(r.Err.find(c.errContains), std::string::npos) << c.name << ": " << r.Err;
        }
    }
}

// The executable is started through a symlink under another name. The usage still names verrandel,
// and stderr begins with "verrandel: ".
TEST(CommandLine, RefusedInteractiveStartPrintsTheUsageAndLeavesNoErrorLog) {
    const auto home = test::ScratchDir(test::UniqueName("cli_renamed"));
    const auto renamed = home / "renamed-tool";
    std::filesystem::create_symlink(kBinary, renamed);
    const TRunResult r = RunProgram(renamed, {}, home, kNoDisplay);
    EXPECT_EQ(r.Status, 2) << r.Err;
    EXPECT_EQ(r.Err.rfind("verrandel: ", 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find("usage: verrandel"), std::string::npos) << r.Err;
    // An interactive start would create a folder named after the invoked name under home/config.
    // Its absence shows the refusal comes before that.
    EXPECT_FALSE(std::filesystem::exists(home / "config" / "renamed-tool"))
        << "no interactive run started, so no error log folder";
}
