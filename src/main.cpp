// Entry point: no arguments start the desktop interface, arguments that name a job a
// command-line run. Exit status: 0 when everything asked for succeeded, 1 when anything failed,
// 2 for arguments that name no job, and for a start without arguments where no window can be
// opened (no display, or a build without the desktop interface); the usage then goes to standard
// error. --help shows it on standard output and succeeds; --version prints the version.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/UFileLogAppender.h"
#include "app/UVerrandel.h"
#include "app/UVersion.h"
#include "platform/UErrors.h"

namespace {

constexpr const char* kUsage =
    "usage: verrandel NAME=VALUE ...\n"
    "  session=FILE logfile=FILE     run a session file\n"
    "  workspace=FILE logfile=FILE   run every session file listed in a workspace file\n"
    "  source_sql=FILE | dest_sql=FILE | sql=FILE [logfile=FILE]\n"
    "                                run a SQL script against the source or target database\n"
    "  logon arguments (oracle_..., mysql_...) override the session file's logon settings;\n"
    "  without oracle_password / mysql_password the passwords come from the environment\n"
    "  variables VERRANDEL_ORACLE_PASSWORD / VERRANDEL_MYSQL_PASSWORD (arguments are visible\n"
    "  to other users in the process list).\n"
    "  --help                        show this text\n"
    "  --version                     show the version\n"
    "  Without arguments the desktop interface starts.\n"
    "exit status: 0 all succeeded, 1 something failed, 2 no job named\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace verrandel;
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--version" || argument == "-V") {
            std::printf("verrandel %s\n", ProgramVersion());
            return 0;
        }
    }
    if (!arguments.empty() && !TDBConvertApp::ArgumentsNameJob(arguments)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (arguments.empty()) {
        if (const std::string reason = TDBToDB::GUIUnavailableReason(); !reason.empty()) {
            std::fprintf(stderr, "verrandel: %s\n", reason.c_str());
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // A file that reaches the process's size limit fails its write with an error the program
    // reports, instead of the signal ending the run without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    TApp::SetProcessArguments(argc, argv);
    try {
        return TVerrandel::Instance()->Run();
    } catch (const EAbort&) {
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", StdErrText(e.what()).c_str());
        return 1;
    }
}
