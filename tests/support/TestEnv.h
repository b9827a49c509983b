#pragma once
// What the test programs learn from the test script: the MariaDB test server's address and
// folders for scratch files.
#include <filesystem>
#include <string>

namespace verrandel::test {

struct TMysqlTestServer {
    std::string Host;
    int Port = 0;
    std::string Socket;
    std::string User;
    std::string Password;
};

// The server that scripts/test started. Fails the calling test (fatal gtest failure via throw)
// when the variables are missing: a database test never passes by skipping.
const TMysqlTestServer& MysqlTestServer();

// A fresh empty folder under the build tree, unique to this process and name.
std::filesystem::path ScratchDir(const std::string& name);

// A name unique to this process, for schemas and tables: prefix + "_" + pid + "_" + counter.
std::string UniqueName(const std::string& prefix);

std::filesystem::path TestDataDir();

}  // namespace verrandel::test
