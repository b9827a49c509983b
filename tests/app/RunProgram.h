#pragma once
// Runs a program the way a user or a scheduler starts it and collects its exit status and output.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/UTextFile.h"

extern char** environ;

namespace verrandel::test {

struct TRunResult {
    int Status = -1;  // the exit status; -1 when a signal ended the program
    int Signal = 0;   // the signal that ended it
    std::string Out;
    std::string Err;
};

// Starts program (argv[0] = program) with HOME = home and XDG_CONFIG_HOME = home/config, plus the
// extra NAME=VALUE variables; every other variable is inherited. Standard output and error go to
// home/stdout.txt and home/stderr.txt. Returns its process id, 0 when it could not be started.
inline pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& home, const std::vector<std::string>& extraEnv = {}) {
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
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    const auto overridden = [&](const std::string& entry) {
        for (size_t i = 0; i < envStore.size(); ++i) {
            const std::string name = envStore[i].substr(0, envStore[i].find('=') + 1);
            if (entry.rfind(name, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e) {
        if (!overridden(*e)) {
            envStore.push_back(*e);
        }
    }
    std::vector<char*> envp;
    for (auto& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << rc;
        return 0;
    }
    return pid;
}

// Waits for a program StartProgram started. With a time limit (seconds, 0: none) a program still
// running then is killed and the test fails: a run must never hang.
inline TRunResult WaitProgram(pid_t pid, const std::filesystem::path& home, int limitSeconds = 0) {
    TRunResult result;
    if (pid == 0) {
        return result;
    }
    int status = 0;
    if (limitSeconds <= 0) {
        ::waitpid(pid, &status, 0);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program still ran after " << limitSeconds << " s";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.Out = ReadFileBytes(home / "stdout.txt");
    result.Err = ReadFileBytes(home / "stderr.txt");
    return result;
}

// StartProgram, then WaitProgram.
inline TRunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                             const std::filesystem::path& home,
                             const std::vector<std::string>& extraEnv = {}) {
    return WaitProgram(StartProgram(program, args, home, extraEnv), home);
}

inline const std::filesystem::path kVerrandelBinary =
    std::filesystem::path(VERRANDEL_BINARY_DIR) / "verrandel";

}  // namespace verrandel::test
