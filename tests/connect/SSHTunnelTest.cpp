/*
 * Opens an SSH tunnel to the test sshd and carries MySQL connections through its local loopback
 * port to MariaDB. The tests cover several things: default settings, sequential and concurrent
 * connections, large transfers, the search for a free local port, host key checking against a
 * known-hosts file with an optional user prompt, authentication and connection errors, and a full
 * logon from a session section. Each test gets its own scratch known-hosts file. TrustedKnownHosts
 * pre-accepts the server key, so only the host-key tests meet the prompt. ConfigureTunnel starts
 * each tunnel at a free port so parallel tests do not collide.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "SSHTestServer.h"
#include "ScopedEnv.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "connect/UMysqlDBLogonOption.h"
#include "connect/USSHForwarder.h"
#include "connect/USSHSession.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UFolders.h"

namespace verrandel::test {
namespace {

// Prompt that records every question it is asked and always gives the same answer, so tests can
// check both the text and how often it was asked.
class TAnswerPrompt : public IUserPrompt {
public:
    explicit TAnswerPrompt(bool answer) : FAnswer(answer) {}
    bool Confirm(const std::string& text) override {
        Questions.push_back(text);
        return FAnswer;
    }
    std::vector<std::string> Questions;

private:
    bool FAnswer;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fingerprint of the server's public host key file, compared with what the tunnel reports in
// prompts and errors; TSshKeyPtr takes over the imported key.
std::string HostKeyFingerprint() {
    ssh_key raw = nullptr;
    if (ssh_pki_import_pubkey_file(SshTestServer().HostKey.c_str(), &raw) != SSH_OK)
        throw EVerrandelError("cannot read " + SshTestServer().HostKey);
    TSshKeyPtr key(raw);
    return SshKeyFingerprint(key.get());
}

// OpenSSH's "[host]:port" form for a host on a non-default port, which the tests expect in
// known-hosts lines and in error messages.
std::string KnownHostsName() {
    return "[" + SshTestServer().Host + "]:" + std::to_string(SshTestServer().Port);
}

// The known hosts file of a tunnel that has accepted the test server's key.
std::filesystem::path TrustedKnownHosts(const std::string& name) {
    // The first two fields of the public key file, type and base64, are written after the host
    // name, so the tunnel finds the key already known and never asks.
    auto path = ScratchDir(name) / "known_hosts";
    std::ifstream in(SshTestServer().HostKey);
    std::string type, base64;
    in >> type >> base64;
    std::ofstream(path) << KnownHostsName() << " " << type << " " << base64 << "\n";
    return path;
}

// Expects Open to throw and returns the message, checking that a failed open leaves the tunnel
// closed. If it opens, the test fails and empty text is returned.
std::string OpenError(TSSHConnection& tunnel) {
    try {
        tunnel.Open();
    } catch (const EVerrandelError& e) {
        EXPECT_FALSE(tunnel.IsOpen());
        return e.what();
    }
    ADD_FAILURE() << "the tunnel opened";
    return "";
}

// Aims the connection at the tunnel's loopback end; LocalPort is read after Open because the port
// search may have moved it.
void ConnectThrough(TUniConnection& connection, const TSSHConnection& tunnel) {
    ConfigureMysql(connection);
    connection.Server = "127.0.0.1";
    connection.Port = tunnel.LocalPort;
    connection.Connect();
}

// A port on 127.0.0.1 held by a listener, and the next port free, as far as one can tell.
struct TBusyPort {
    TFd Listener;
    int Port = 0;
};
// Lets the kernel pick a port p for the probe, then checks that p + 1 can also be bound. Ports
// from 65000 up are skipped, so p + 1 stays in range. Only the probe on p is returned; the
// listener on p + 1 is a temporary that is not kept. The search gives up after 100 tries.
TBusyPort HoldFreePortPair() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        TFd probe = ListenOnLoopback(0);
        sockaddr_in address{};
        socklen_t size = sizeof address;
        // getsockname reveals which port the kernel chose for the bind to port 0.
        getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&address), &size);
        int port = ntohs(address.sin_port);
        if (port >= 65000)
            continue;
        if (ListenOnLoopback(port + 1).Valid())
            return {std::move(probe), port};
    }
    throw EVerrandelError("no pair of free ports");
}

// True when a TCP connect to the loopback port succeeds, that is, when something still listens
// there.
bool Listening(int port) {
    TFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// With no DestHost, EffectiveDestHost falls back to Host. The tunnel factory is cleared and then
// registered again, so the dynamic_cast shows that UseSSHConnectionForTunnels installs
// TSSHConnection.
TEST(SSHTunnel, Defaults) {
    TSSHConnection tunnel;
    EXPECT_EQ(tunnel.LocalPort, 4217);
    EXPECT_EQ(tunnel.AuthenticationKind, "Password");
    tunnel.Host = "gateway.example";
    EXPECT_EQ(tunnel.EffectiveDestHost(), "gateway.example");
    tunnel.DestHost = "db.internal";
    EXPECT_EQ(tunnel.EffectiveDestHost(), "db.internal");
    EXPECT_EQ(tunnel.KnownHostsPath(), (AppDataRootFolder() / "Verrandel" / "known_hosts").string());
    EXPECT_FALSE(tunnel.IsOpen());
    tunnel.Close();  // nothing open: no effect

    // Every logon gets this tunnel.
    SetSSHTunnelFactory(nullptr);
    UseSSHConnectionForTunnels();
    std::unique_ptr<TSSHTunnel> registered = CreateSSHTunnel();
    EXPECT_NE(dynamic_cast<TSSHConnection*>(registered.get()), nullptr);
}

TEST(SSHTunnel, MariadbThroughTheTunnel) {
    TSSHConnection tunnel;
    ConfigureTunnel(tunnel, TrustedKnownHosts("ssh_mariadb").string());
    tunnel.Open();
    ASSERT_TRUE(tunnel.IsOpen());
    EXPECT_EQ(tunnel.EffectiveDestHost(), SshTestServer().Host);

    // The MySQL client opens one TCP connection after the other; each gets its own channel.
    for (int round = 0; round < 3; ++round) {
        TUniConnection connection;
        ConnectThrough(connection, tunnel);
        EXPECT_EQ(QueryText(connection, "select 40 + " + std::to_string(round)), std::to_string(40 + round));
        connection.Disconnect();
    }

    // Two at the same time, and a 5 MB value up and back down.
    TUniConnection first, second;
    ConnectThrough(first, tunnel);
    ConnectThrough(second, tunnel);
    // A fixed seed makes the 5 MB of random letters the same on every run; differing connection_id
    // values show two separate server sessions share the tunnel.
    std::mt19937 random(7);
    std::string big(5 * 1024 * 1024, ' ');
    for (char& c : big) c = char('a' + random() % 26);
    EXPECT_EQ(QueryText(first, "select '" + big + "'"), big);
    EXPECT_EQ(QueryText(second, "select connection_id() <> " + QueryText(first, "select connection_id()")),
              "1");

    // The port is saved before Close so the listener can be probed after the tunnel is gone.
    const int port = tunnel.LocalPort;
    first.Disconnect();
    second.Disconnect();
    tunnel.Close();
    EXPECT_FALSE(tunnel.IsOpen());
    EXPECT_FALSE(Listening(port));
}

// The tunnel starts its search at the held port and takes the next one, storing it in LocalPort.
// After the held port is released, a second Open still gives busy.Port + 1, so the search starts
// from the stored value, not the original one.
TEST(SSHTunnel, LocalPortSearchSkipsBusyPortsAndKeepsTheOneFound) {
    TBusyPort busy = HoldFreePortPair();
    TSSHConnection tunnel;
    ConfigureTunnel(tunnel, TrustedKnownHosts("ssh_ports").string());
    tunnel.LocalPort = busy.Port;
    tunnel.Open();
    EXPECT_EQ(tunnel.LocalPort, busy.Port + 1);
    TUniConnection connection;
    ConnectThrough(connection, tunnel);
    EXPECT_EQ(QueryText(connection, "select 1"), "1");
    connection.Disconnect();
    tunnel.Close();

    // The next opening starts where the last one ended.
    busy.Listener = TFd();
    tunnel.Open();
    EXPECT_EQ(tunnel.LocalPort, busy.Port + 1);
}

TEST(SSHTunnel, TwentyBusyPortsFail) {
    // Twenty consecutive ports held by us; the search must give up after them.
    std::vector<TFd> held;
    int first = 0;
    // Tries blocks of twenty ports at bases 42000, 42100 and so on. A port that cannot be bound
    // empties the list and moves on to the next base, so the loop ends holding twenty consecutive
    // ports or none.
    for (int base = 42000; base < 60000 && held.empty(); base += 100) {
        for (int port = base; port < base + 20; ++port) {
            TFd fd = ListenOnLoopback(port);
            if (!fd.Valid()) {
                held.clear();
                break;
            }
            held.push_back(std::move(fd));
        }
        if (!held.empty())
            first = base;
    }
    ASSERT_EQ(held.size(), 20u);
    TSSHConnection tunnel;
    ConfigureTunnel(tunnel, TrustedKnownHosts("ssh_allbusy").string());
    tunnel.LocalPort = first;
    // Starting at the first held port, the tunnel fails once all twenty are busy, so the search
    // tries no further than that.
    EXPECT_EQ(OpenError(tunnel), "Can not use SSH tunneling: bing listen port error.");
}

// Each case starts from an empty known-hosts file of its own. Without a prompt, or with Cancel,
// Open fails naming "[host]:port" and writes nothing. With OK the key is stored, and a second Open
// succeeds with the prompt removed. Whenever a prompt is set, it is asked exactly once, with the
// fingerprint and a key length of 256 bits.
TEST(SSHTunnel, UnknownHostKey) {
    const std::string fingerprint = HostKeyFingerprint();
    struct TCase {
        const char* Name;
        int Prompt;  // -1 none, 0 answers Cancel, 1 answers OK
        bool Opens;
        const char* Error;
    };
    const TCase cases[] = {
        {"command line", -1, false, "no one can confirm it"},
        {"cancelled", 0, false, "not accepted"},
        {"accepted", 1, true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto knownHosts = ScratchDir(std::string("ssh_unknown_") + std::to_string(c.Prompt)) / "known_hosts";
        TSSHConnection tunnel;
        ConfigureTunnel(tunnel, knownHosts.string());
        TAnswerPrompt prompt(c.Prompt == 1);
        if (c.Prompt >= 0)
            tunnel.SetUserPrompt(&prompt);
        if (!c.Opens) {
            std::string error = OpenError(tunnel);
            EXPECT_NE(error.find(c.Error), std::string::npos) << error;
            EXPECT_NE(error.find(KnownHostsName()), std::string::npos) << error;
            EXPECT_TRUE(ReadAll(knownHosts).empty());
        } else {
            tunnel.Open();
            EXPECT_TRUE(tunnel.IsOpen());
            // Stored under host and port, OpenSSH style; a second opening asks nobody.
            EXPECT_EQ(ReadAll(knownHosts).rfind(KnownHostsName() + " ssh-ed25519 ", 0), 0u)
                << ReadAll(knownHosts);
            tunnel.SetUserPrompt(nullptr);
            tunnel.Open();
            EXPECT_TRUE(tunnel.IsOpen());
        }
        if (c.Prompt >= 0) {
            ASSERT_EQ(prompt.Questions.size(), 1u);
            EXPECT_EQ(prompt.Questions[0],
                      "The authenticity of server can not be verified.\r\nFingerprint for the key "
                      "received from server: " +
                          fingerprint +
                          ".\r\nKey length: 256 bits.\r\nAre you sure you want to continue "
                          "connecting?");
        }
    }
}

// The known-hosts file lists a freshly generated key under the server's name. Open must fail
// naming both fingerprints and must not ask the prompt, even though this prompt would accept.
TEST(SSHTunnel, ChangedHostKeyFailsNamingBothFingerprints) {
    ssh_key raw = nullptr;
    ASSERT_EQ(ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &raw), SSH_OK);
    TSshKeyPtr other(raw);
    char* base64 = nullptr;
    ASSERT_EQ(ssh_pki_export_pubkey_base64(other.get(), &base64), SSH_OK);
    auto knownHosts = ScratchDir("ssh_changed") / "known_hosts";
    std::ofstream(knownHosts) << KnownHostsName() << " ssh-ed25519 " << base64 << "\n";
    // The base64 text was allocated by libssh, so it is freed with libssh's own function.
    ssh_string_free_char(base64);

    TSSHConnection tunnel;
    ConfigureTunnel(tunnel, knownHosts.string());
    TAnswerPrompt prompt(true);
    tunnel.SetUserPrompt(&prompt);
    const std::string error = OpenError(tunnel);
    EXPECT_NE(error.find("has changed"), std::string::npos) << error;
    EXPECT_NE(error.find(SshKeyFingerprint(other.get())), std::string::npos) << error;
    EXPECT_NE(error.find(HostKeyFingerprint()), std::string::npos) << error;
    EXPECT_TRUE(prompt.Questions.empty());
}

// A wrong password and a missing key file both produce a message that starts with the user and
// "[host]:port" and goes on to give the reason. The password itself must never appear in the
// message.
TEST(SSHTunnel, AuthenticationFailures) {
    struct TCase {
        const char* Kind;
        const char* Password;
        const char* KeyFile;
        const char* Error;
    };
    const TCase cases[] = {
        {"Password", "wrong-password", "", "access denied"},
        {"PublicKey", "", "/nonexistent/key", "cannot read the private key file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TSSHConnection tunnel;
        ConfigureTunnel(tunnel, TrustedKnownHosts("ssh_auth").string());
        tunnel.AuthenticationKind = c.Kind;
        tunnel.Password = c.Password;
        tunnel.PrivateKeyFile = c.KeyFile;
        const std::string error = OpenError(tunnel);
        EXPECT_EQ(error.rfind("SSH authentication failed for user \"" + SshTestServer().User + "\" at " +
                                  KnownHostsName(),
                              0),
                  0u)
            << error;
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        if (*c.Password) {
            EXPECT_EQ(error.find(c.Password), std::string::npos) << "password in message";
        }
    }
}

TEST(SSHTunnel, UnreachableServerFails) {
    // Port busy.Port + 1 was bindable a moment earlier, so nothing is expected to listen there and
    // the connect is refused.
    TBusyPort busy = HoldFreePortPair();  // busy.Port + 1 listens nowhere
    TSSHConnection tunnel;
    tunnel.Host = "127.0.0.1";
    tunnel.Port = busy.Port + 1;
    tunnel.KnownHostsFile = (ScratchDir("ssh_unreachable") / "known_hosts").string();
    const std::string error = OpenError(tunnel);
    EXPECT_EQ(error.rfind("Cannot connect to SSH server [127.0.0.1]:" + std::to_string(busy.Port + 1), 0), 0u)
        << error;
}

TEST(SSHTunnel, SessionSectionLogsOnThroughTheTunnel) {
    const auto& mysql = MysqlTestServer();
    TScopedEnv password{"VERRANDEL_MYSQL_PASSWORD", mysql.Password};
    UseSSHConnectionForTunnels();
    TDBObjectFactory factory("Mysql");
    auto* tunnel = dynamic_cast<TSSHConnection*>(factory.GetLogon()->GetTunnel());
    ASSERT_NE(tunnel, nullptr);
    ConfigureTunnel(*tunnel, TrustedKnownHosts("ssh_logon").string());

    TMysqlDBLogonOption o;
    o.LoadFromParams({"mysql_server=" + mysql.Host, "mysql_port=" + std::to_string(mysql.Port),
                      "mysql_username=" + mysql.User, "mysql_database="});
    // An unresolvable Server shows the database is never reached by that name, only through the
    // tunnel.
    o.Server = "db.unreachable.invalid";  // the database is reached at the SSH server's host
    o.UseSSH = true;
    o.SSHOption.SSHHost = SshTestServer().Host;
    o.SSHOption.SSHPort = SshTestServer().Port;
    o.SSHOption.SSHUserName = SshTestServer().User;
    const auto file = ScratchDir("ssh_logon_job") / "job.uld";
    o.SaveToIniFile(file.string(), "TargetDB");

    ASSERT_TRUE(factory.GetLogon()->LogonByIniFile(file.string(), "TargetDB"));
    EXPECT_TRUE(tunnel->IsOpen());
    EXPECT_EQ(tunnel->DestPort, mysql.Port);
    TUniConnection& connection = *factory.GetConnection();
    EXPECT_EQ(connection.Server, "127.0.0.1");
    EXPECT_EQ(connection.Port, tunnel->LocalPort);
    EXPECT_EQ(QueryText(connection, "select 6 * 7"), "42");
}

}  // namespace
}  // namespace verrandel::test
