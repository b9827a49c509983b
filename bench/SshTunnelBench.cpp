// Rows per second of a 100,000-row load in multi-row INSERT statements of 1,000 rows, straight
// to MariaDB and through the SSH tunnel, and their ratio. Needs the MariaDB and sshd test
// servers: VERRANDEL_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD and VERRANDEL_TEST_SSH_HOST, _PORT,
// _USER, _KEY (scripts/mariadb-test-server and scripts/sshd-test-server start); the tunnel
// trusts the key in the file VERRANDEL_TEST_SSH_HOST_KEY.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "connect/USSHConnection.h"
#include "dac/UUniConnection.h"

namespace verrandel {
namespace {

constexpr size_t kRows = 100000;
constexpr size_t kRowsPerStatement = 1000;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr)
        throw std::runtime_error(std::string(name) + " is not set; start the test servers first");
    return v;
}

std::string gSchema;
std::map<std::string, double> gRate;
TSSHConnection gTunnel;

void Configure(TUniConnection& c, const std::string& database) {
    c.ProviderName = "MySQL";
    c.Server = Env("VERRANDEL_TEST_MYSQL_HOST");
    c.Port = std::stoi(Env("VERRANDEL_TEST_MYSQL_PORT"));
    c.Username = Env("VERRANDEL_TEST_MYSQL_USER");
    c.Password = Env("VERRANDEL_TEST_MYSQL_PASSWORD");
    c.Database = database;
}

const std::vector<std::string>& Statements() {
    static std::vector<std::string> statements = [] {
        std::vector<std::string> s;
        for (size_t first = 1; first <= kRows; first += kRowsPerStatement) {
            std::string sql = "insert into t (id, name, amount, created, note) values ";
            for (size_t i = first; i < first + kRowsPerStatement; ++i)
                sql +=
                    fmt::format("{}({}, 'name {} with some text', {}.{:02}, '2024-{:02}-{:02} 10:00:00', {})",
                                i == first ? "" : ",", i, i, i, i % 100, 1 + i % 12, 1 + i % 28,
                                i % 10 == 0 ? std::string("null") : fmt::format("'note {}'", i));
            s.push_back(std::move(sql));
        }
        return s;
    }();
    return statements;
}

void Load(benchmark::State& state, const std::string& name, bool tunnel) {
    double seconds = 0;
    for (auto _ : state) {
        TUniConnection c;
        Configure(c, gSchema);
        if (tunnel) {
            c.Server = "127.0.0.1";
            c.Port = gTunnel.LocalPort;
        }
        c.Connect();
        c.ExecSQL("drop table if exists t");
        c.ExecSQL(
            "create table t (id int primary key, name varchar(100), amount decimal(12,2), "
            "created datetime, note varchar(100))");
        auto start = std::chrono::steady_clock::now();
        for (const std::string& sql : Statements()) c.ExecSQL(sql);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gRate[name] = double(kRows) / seconds;
    state.counters["rows/s"] = gRate[name];
}

void BM_Direct(benchmark::State& state) {
    Load(state, "direct", false);
}
void BM_ThroughTunnel(benchmark::State& state) {
    Load(state, "tunnel", true);
}

BENCHMARK(BM_Direct)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTunnel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace verrandel

int main(int argc, char** argv) {
    using namespace verrandel;
    benchmark::Initialize(&argc, argv);
    gSchema = fmt::format("sshbench_{}", ::getpid());

    // Trust the test server's host key in a known hosts file of this run only.
    const auto knownHosts = std::filesystem::temp_directory_path() / (gSchema + "_known_hosts");
    {
        std::ifstream hostKey(Env("VERRANDEL_TEST_SSH_HOST_KEY"));
        std::string type, base64;
        hostKey >> type >> base64;
        std::ofstream(knownHosts) << "[" << Env("VERRANDEL_TEST_SSH_HOST")
                                  << "]:" << Env("VERRANDEL_TEST_SSH_PORT") << " " << type << " " << base64
                                  << "\n";
    }
    gTunnel.Host = Env("VERRANDEL_TEST_SSH_HOST");
    gTunnel.Port = std::stoi(Env("VERRANDEL_TEST_SSH_PORT"));
    gTunnel.UserName = Env("VERRANDEL_TEST_SSH_USER");
    gTunnel.AuthenticationKind = "PublicKey";
    gTunnel.PrivateKeyFile = Env("VERRANDEL_TEST_SSH_KEY");
    gTunnel.KnownHostsFile = knownHosts.string();
    gTunnel.DestHost = Env("VERRANDEL_TEST_MYSQL_HOST");
    gTunnel.DestPort = std::stoi(Env("VERRANDEL_TEST_MYSQL_PORT"));
    gTunnel.Open();

    TUniConnection admin;
    Configure(admin, "");
    admin.Connect();
    admin.ExecSQL("create database " + gSchema + " character set utf8mb4");
    Statements();
    benchmark::RunSpecifiedBenchmarks();
    admin.ExecSQL("drop database " + gSchema);
    gTunnel.Close();
    std::filesystem::remove(knownHosts);
    if (gRate.count("direct") != 0 && gRate.count("tunnel") != 0)
        fmt::print(
            "\n100,000 rows: direct {:.0f} rows/s, through the SSH tunnel {:.0f} rows/s, "
            "tunnel/direct {:.3f}\n",
            gRate["direct"], gRate["tunnel"], gRate["tunnel"] / gRate["direct"]);
    benchmark::Shutdown();
    return 0;
}
