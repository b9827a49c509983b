/*
 * Reads the MariaDB test server's address from environment variables set by the test script, and
 * hands out scratch folders and unique names that include the process id, so parallel test
 * processes do not collide. MysqlTestServer reads the variables on its first call and keeps the
 * result in a function-local static. A missing or empty variable throws instead of falling back to
 * a default.
 */
#include "support/TestEnv.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace verrandel::test {
namespace {

std::string RequiredEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so a variable exported as empty still fails, and the message
    // names the variable.
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string("the MariaDB test server is not available: ") + name +
                                 " is not set (run the tests through scripts/test)");
    }
    return value;
}

}  // namespace

const TMysqlTestServer& MysqlTestServer() {
    // The lambda runs on the first call only. If it throws, the static stays uninitialised and the
    // next call tries again, as the language requires.
    static const TMysqlTestServer server = [] {
        TMysqlTestServer s;
        s.Host = RequiredEnv("VERRANDEL_TEST_MYSQL_HOST");
        // std::stoi throws on a port that is not a number or is out of range, which also fails the
        // calling test.
        s.Port = std::stoi(RequiredEnv("VERRANDEL_TEST_MYSQL_PORT"));
        s.Socket = RequiredEnv("VERRANDEL_TEST_MYSQL_SOCKET");
        s.User = RequiredEnv("VERRANDEL_TEST_MYSQL_USER");
        s.Password = RequiredEnv("VERRANDEL_TEST_MYSQL_PASSWORD");
        return s;
    }();
    return server;
}

std::filesystem::path ScratchDir(const std::string& name) {
    const auto dir = std::filesystem::path(VERRANDEL_BINARY_DIR) / "scratch" /
                     (name + "_" + std::to_string(::getpid()));
    // Removes any leftover folder with the same name and pid first, so the caller always gets an
    // empty folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string UniqueName(const std::string& prefix) {
    static std::atomic<int> counter{0};
    // The first name from this process ends in _1 because of the pre-increment. The atomic counter
    // keeps names distinct across threads.
    return prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

std::filesystem::path TestDataDir() { return VERRANDEL_TEST_DATA_DIR; }

}  // namespace verrandel::test
