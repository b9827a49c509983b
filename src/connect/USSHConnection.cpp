#include "connect/USSHConnection.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "app/ULog.h"
#include "connect/USSHForwarder.h"
#include "connect/USSHSession.h"
#include "platform/UErrors.h"
#include "platform/UFolders.h"
#include "platform/UStrUtils.h"

namespace verrandel {

namespace {

constexpr const char* kPortError = "Can not use SSH tunneling: bing listen port error.";

std::string HostLabel(const std::string& host, int port) {
    return port == 22 ? host : fmt::format("[{}]:{}", host, port);
}

// Fingerprints of the keys stored for label ("host" or "[host]:port") in an OpenSSH known hosts
// file, joined by ", ".
std::string StoredFingerprints(const std::string& knownHosts, const std::string& label) {
    std::ifstream in(knownHosts);
    std::string line, result;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string hosts, type, base64;
        if (!(fields >> hosts >> type >> base64) || hosts.starts_with('#'))
            continue;
        bool named = false;
        std::istringstream names(hosts);
        for (std::string name; std::getline(names, name, ',');) named = named || name == label;
        ssh_key raw = nullptr;
        if (!named || ssh_pki_import_pubkey_base64(base64.c_str(), ssh_key_type_from_name(type.c_str()),
                                                   &raw) != SSH_OK)
            continue;
        TSshKeyPtr key(raw);
        result += (result.empty() ? "" : ", ") + SshKeyFingerprint(key.get());
    }
    return result;
}

[[noreturn]] void Fail(ssh_session session, const std::string& what) {
    throw EVerrandelError(fmt::format("{}: {}", what, ssh_get_error(session)));
}

// Accepts the server's host key when it is stored for this host and port, asks the person for
// an unknown key and stores it on OK, and refuses a key that differs from the stored one.
void CheckHostKey(ssh_session session, const std::string& label, const std::string& knownHosts,
                  IUserPrompt* prompt) {
    ssh_key rawKey = nullptr;
    if (ssh_get_server_publickey(session, &rawKey) != SSH_OK)
        Fail(session, "Cannot read the host key of SSH server " + label);
    TSshKeyPtr key(rawKey);
    const std::string fingerprint = SshKeyFingerprint(key.get());

    switch (ssh_session_is_known_server(session)) {
        case SSH_KNOWN_HOSTS_OK:
            return;
        case SSH_KNOWN_HOSTS_CHANGED:
        case SSH_KNOWN_HOSTS_OTHER: {
            std::string stored = StoredFingerprints(knownHosts, label);
            if (stored.empty())
                stored = "unknown";
            throw EVerrandelError(
                fmt::format("WARNING: the host key of SSH server {} has changed. Stored key fingerprint: {}; "
                            "received key fingerprint: {}. The connection is refused; if the server's key "
                            "was really replaced, remove its line from the known hosts file.",
                            label, stored, fingerprint));
        }
        case SSH_KNOWN_HOSTS_NOT_FOUND:
        case SSH_KNOWN_HOSTS_UNKNOWN:
            break;
        case SSH_KNOWN_HOSTS_ERROR:
        default:
            Fail(session, "Cannot check the host key of SSH server " + label);
    }

    if (prompt == nullptr)
        throw EVerrandelError(
            fmt::format("The authenticity of SSH server {} can not be verified (key fingerprint {}) and no "
                        "one can confirm it in this run; the connection is refused. Connect once "
                        "interactively to accept the key.",
                        label, fingerprint));
    const std::string question =
        "The authenticity of server can not be verified.\r\nFingerprint for the key received "
        "from server: " +
        fingerprint + ".\r\n" + "Key length: " + std::to_string(SshKeyBits(key.get())) + " bits.\r\n" +
        "Are you sure you want to continue connecting?";
    if (!prompt->Confirm(question))
        throw EVerrandelError("Host key of SSH server " + label + " not accepted");
    if (ssh_session_update_known_hosts(session) != SSH_OK)
        Fail(session, "Cannot store the host key of SSH server " + label);
}

void Authenticate(ssh_session session, const TSSHConnection& options, const std::string& label) {
    const std::string what =
        fmt::format("SSH authentication failed for user \"{}\" at {}", options.UserName, label);
    int rc = ssh_userauth_none(session, nullptr);
    if (rc == SSH_AUTH_SUCCESS)
        return;
    if (rc == SSH_AUTH_ERROR)
        Fail(session, what);
    if (SameText(options.AuthenticationKind, "Password") && options.Password.empty()) {
        // A session file holds no key setting: without a password the user's own keys
        // (~/.ssh) are offered, as the OpenSSH client does.
        rc = ssh_userauth_publickey_auto(session, nullptr, nullptr);
    } else if (SameText(options.AuthenticationKind, "Password")) {
        rc = ssh_userauth_password(session, nullptr, options.Password.c_str());
    } else if (!options.PrivateKeyFile.empty()) {
        ssh_key rawKey = nullptr;
        const char* passphrase = options.Password.empty() ? nullptr : options.Password.c_str();
        if (ssh_pki_import_privkey_file(options.PrivateKeyFile.c_str(), passphrase, nullptr, nullptr,
                                        &rawKey) != SSH_OK)
            throw EVerrandelError(
                fmt::format("{}: cannot read the private key file \"{}\"", what, options.PrivateKeyFile));
        TSshKeyPtr key(rawKey);
        rc = ssh_userauth_publickey(session, nullptr, key.get());
    } else {
        rc = ssh_userauth_publickey_auto(session, nullptr,
                                         options.Password.empty() ? nullptr : options.Password.c_str());
    }
    if (rc == SSH_AUTH_SUCCESS)
        return;
    if (rc == SSH_AUTH_ERROR)
        Fail(session, what);
    throw EVerrandelError(what + ": access denied");
}

const bool kTunnelRegistered = [] {
    UseSSHConnectionForTunnels();
    return true;
}();

}  // namespace

void UseSSHConnectionForTunnels() {
    SetSSHTunnelFactory([] { return std::make_unique<TSSHConnection>(); });
}

TSSHConnection::TSSHConnection() = default;

TSSHConnection::~TSSHConnection() {
    Close();
}

std::string TSSHConnection::KnownHostsPath() const {
    return KnownHostsFile.empty() ? GetAppDataFolder("Verrandel") + "known_hosts" : KnownHostsFile;
}

bool TSSHConnection::IsOpen() const {
    return FForwarder != nullptr && FForwarder->Running();
}

void TSSHConnection::Open() {
    Close();
    const int port = Port > 0 ? Port : 22;
    const std::string label = HostLabel(Host, port);
    TSshSessionPtr session(ssh_new());
    if (!session)
        throw EVerrandelError("Cannot create an SSH session");
    ssh_session s = session.get();
    const std::string knownHosts = KnownHostsPath();
    long timeout = kTimeoutSeconds;
    unsigned int sshPort = static_cast<unsigned int>(port);
    ssh_options_set(s, SSH_OPTIONS_HOST, Host.c_str());
    ssh_options_set(s, SSH_OPTIONS_PORT, &sshPort);
    ssh_options_set(s, SSH_OPTIONS_USER, UserName.c_str());
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout);
    ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, knownHosts.c_str());
    // Only our own file decides which host keys are known.
    ssh_options_set(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, knownHosts.c_str());
    // Small request and answer packets must not wait for Nagle's algorithm.
    int noDelay = 1;
    ssh_options_set(s, SSH_OPTIONS_NODELAY, &noDelay);
    int noConfig = 0;
    ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
    // The user's keys are looked up under $HOME (libssh would ask the password database).
    const std::string sshDir = (HomeFolder() / ".ssh").string();
    ssh_options_set(s, SSH_OPTIONS_SSH_DIR, sshDir.c_str());

    if (ssh_connect(s) != SSH_OK)
        Fail(s, "Cannot connect to SSH server " + label);
    CheckHostKey(s, label, knownHosts, FPrompt);
    Authenticate(s, *this, label);

    TFd listener;
    int candidate = LocalPort;
    for (int attempt = 0; attempt < kLocalPortTries && !listener.Valid(); ++attempt)
        if (candidate + attempt <= 65535) {
            listener = ListenOnLoopback(candidate + attempt);
            if (listener.Valid())
                candidate += attempt;
        }
    if (!listener.Valid())
        throw EVerrandelError(kPortError);
    LocalPort = candidate;

    ssh_set_blocking(s, 0);
    FForwarder = std::make_unique<TSSHForwarder>(std::move(session), std::move(listener), EffectiveDestHost(),
                                                 DestPort);
    TLog::Global().Debug(fmt::format("SSH tunnel: 127.0.0.1:{} -> {} -> {}:{}", LocalPort, label,
                                     EffectiveDestHost(), DestPort));
}

void TSSHConnection::Close() {
    FForwarder.reset();
}

}  // namespace verrandel
