#pragma once
// Local port forwarding over an authenticated SSH session: a listening socket on 127.0.0.1, and
// one thread that owns the session, accepts connections and pumps bytes between each accepted
// socket and its own direct-tcpip channel to the destination.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "connect/USSHSession.h"

namespace verrandel {

// A file descriptor closed on destruction.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : FFd(fd) {}
    TFd(TFd&& other) noexcept : FFd(other.Release()) {}
    TFd& operator=(TFd&& other) noexcept;
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd();
    int Get() const { return FFd; }
    int Release();
    bool Valid() const { return FFd >= 0; }

private:
    int FFd = -1;
};

// A listening TCP socket on 127.0.0.1:port, or an invalid TFd when the port is in use.
TFd ListenOnLoopback(int port);

class TSSHForwarder {
public:
    // Takes over the session and the listener; the thread starts at once.
    TSSHForwarder(TSshSessionPtr session, TFd listener, std::string destHost, int destPort);
    ~TSSHForwarder();  // Stop()
    TSSHForwarder(const TSSHForwarder&) = delete;
    TSSHForwarder& operator=(const TSSHForwarder&) = delete;

    // Closes every channel and socket, disconnects the session and joins the thread.
    void Stop();
    // False once the session has failed (the server went away).
    bool Running() const { return FRunning.load(); }
    // The last failure of the pump ("" when none).
    std::string LastError() const;

private:
    void Run();
    void SetError(const std::string& message);

    TSshSessionPtr FSession;
    TFd FListener;
    TFd FWake;  // eventfd that ends the poll wait on Stop
    std::string FDestHost;
    int FDestPort;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FRunning{true};
    mutable std::mutex FErrorLock;
    std::string FError;
    std::thread FThread;
};

}  // namespace verrandel
