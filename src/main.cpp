// Entry point: no arguments start the desktop interface, any argument a command-line run.
#include <cstdio>
#include <cstring>

namespace {
constexpr const char* kUsage =
    "usage: verrandel NAME=VALUE ...\n"
    "  session=FILE logfile=FILE     run a session file\n"
    "  workspace=FILE logfile=FILE   run every session listed in a workspace file\n";
}

int main(int argc, char** argv) {
    if (argc <= 1) {
        std::puts("verrandel: the desktop interface is not built yet; run with arguments for a command-line run.");
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
