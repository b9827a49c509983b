#include "platform/UStopSignal.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/UErrors.h"

namespace verrandel {
namespace {

std::atomic<bool> gStopRequested{false};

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

}  // namespace verrandel
