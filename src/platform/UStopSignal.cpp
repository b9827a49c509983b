#include "platform/UStopSignal.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/UErrors.h"

namespace verrandel {
namespace {

std::atomic<bool> gStopRequested{false};

// The hooks to run on the first stop signal; the lock is held while they run.
struct THooks {
    std::mutex Lock;
    std::map<uint64_t, std::function<void()>> Hooks;
    uint64_t NextId = 1;
};

THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

void RunStopHooks() {
    THooks& hooks = Hooks();
    const std::lock_guard<std::mutex> lock(hooks.Lock);
    for (const auto& entry : hooks.Hooks) {
        try {
            entry.second();
        } catch (...) {
            // A hook that fails leaves the stop to the run's own checks.
        }
    }
}

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

[[noreturn]] void EndWithDefaultAction(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);  // not reached: the default action ends the process
}

void WatchStopSignals() {
    const sigset_t set = StopSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) {
            continue;
        }
        if (gStopRequested.exchange(true)) {
            EndWithDefaultAction(signal);
        }
        RunStopHooks();
    }
}

}  // namespace

void InstallStopSignalWatcher() {
    static std::once_flag once;
    std::call_once(once, [] {
        const sigset_t set = StopSignals();
        if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
            throw EVerrandelError(std::string("Cannot block stop signals: ") + std::strerror(error));
        }
        try {
            std::thread(WatchStopSignals).detach();
        } catch (const std::system_error& e) {
            pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
            throw EVerrandelError(std::string("Cannot watch stop signals: ") + e.what());
        }
    });
}

bool StopSignalReceived() {
    return gStopRequested.load(std::memory_order_relaxed);
}

TStopSignalHook::TStopSignalHook(std::function<void()> hook) {
    THooks& hooks = Hooks();
    const std::lock_guard<std::mutex> lock(hooks.Lock);
    FId = hooks.NextId++;
    hooks.Hooks.emplace(FId, std::move(hook));
}

TStopSignalHook::~TStopSignalHook() {
    THooks& hooks = Hooks();
    const std::lock_guard<std::mutex> lock(hooks.Lock);
    hooks.Hooks.erase(FId);
}

}  // namespace verrandel
