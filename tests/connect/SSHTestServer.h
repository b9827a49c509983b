#pragma once
// The throwaway sshd that scripts/test starts beside MariaDB, and tunnel settings for it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "connect/USSHConnection.h"
#include "platform/UErrors.h"
#include "support/TestEnv.h"

namespace verrandel::test {

struct TSshTestServer {
    std::string Host;
    int Port = 0;
    std::string User;
    std::string Key;      // client private key accepted by the server
    std::string HostKey;  // the server's public host key file
};

inline const TSshTestServer& SshTestServer() {
    static const TSshTestServer server = [] {
        auto env = [](const char* name) {
            const char* value = std::getenv(name);
            if (value == nullptr || *value == 0)
                throw EVerrandelError(std::string(name) + " is not set: run the tests through scripts/test");
            return std::string(value);
        };
        TSshTestServer s;
        s.Host = env("VERRANDEL_TEST_SSH_HOST");
        s.Port = std::stoi(env("VERRANDEL_TEST_SSH_PORT"));
        s.User = env("VERRANDEL_TEST_SSH_USER");
        s.Key = env("VERRANDEL_TEST_SSH_KEY");
        s.HostKey = env("VERRANDEL_TEST_SSH_HOST_KEY");
        return s;
    }();
    return server;
}

// Key authentication against the test server, known hosts in a scratch file of the test.
// A loopback port that was free a moment ago. Tests start their port search there instead of at
// the shared default, so tests running in parallel do not meet on the same ports.
inline int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

inline void ConfigureTunnel(TSSHConnection& tunnel, const std::string& knownHosts) {
    const TSshTestServer& server = SshTestServer();
    tunnel.LocalPort = FreeLoopbackPort();
    tunnel.Host = server.Host;
    tunnel.Port = server.Port;
    tunnel.UserName = server.User;
    tunnel.AuthenticationKind = "PublicKey";
    tunnel.PrivateKeyFile = server.Key;
    tunnel.KnownHostsFile = knownHosts;
    tunnel.DestPort = MysqlTestServer().Port;
}

}  // namespace verrandel::test
