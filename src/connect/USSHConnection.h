#pragma once
// An SSH tunnel for a database connection: connects to an SSH server, checks its host key
// against the known hosts, authenticates, and forwards a local port on 127.0.0.1 to the
// database port as seen from that server. The database connection then goes to 127.0.0.1 on
// LocalPort.
#include <memory>
#include <string>

#include "connect/USSHTunnel.h"
#include "platform/UUserPrompt.h"

namespace verrandel {

class TSSHForwarder;

// Registers itself as the program's SSH tunnel (SetSSHTunnelFactory), so each logon owns one.
class TSSHConnection : public TSSHTunnel {
public:
    TSSHConnection();
    ~TSSHConnection() override;  // Close()
    TSSHConnection(const TSSHConnection&) = delete;
    TSSHConnection& operator=(const TSSHConnection&) = delete;

    static constexpr int kFirstLocalPort = 4217;
    static constexpr int kLocalPortTries = 20;
    static constexpr int kTimeoutSeconds = 15;

    // From TSSHTunnel: Host (SSH server, also the default destination), Port (0 means 22),
    // UserName, Password (or the private key's passphrase), LocalPort (where the search for a
    // free port starts; kept after Open), DestPort (database port on the far side).
    std::string AuthenticationKind = "Password";  // "Password", anything else: public key
    std::string PrivateKeyFile;                   // public-key authentication: this key, else the user's keys
    std::string DestHost;                         // database host as seen from the server; "" means Host
    std::string KnownHostsFile;                   // "" means known_hosts in the program's data folder

    // Asked to confirm an unknown host key; without one an unknown key is refused.
    void SetUserPrompt(IUserPrompt* prompt) { FPrompt = prompt; }

    // Connects, authenticates, binds the first free local port from LocalPort (20 tries) and
    // starts forwarding. Throws EVerrandelError; nothing stays open then.
    void Open() override;
    // Stops forwarding and disconnects. Safe when nothing is open.
    void Close() override;
    // Whether the forwarding runs (false as well once the server has gone away).
    bool IsOpen() const override;

    std::string EffectiveDestHost() const { return DestHost.empty() ? Host : DestHost; }
    std::string KnownHostsPath() const;

private:
    IUserPrompt* FPrompt = nullptr;
    std::unique_ptr<TSSHForwarder> FForwarder;
};

// Makes CreateSSHTunnel hand out TSSHConnection; done once at start-up.
void UseSSHConnectionForTunnels();

}  // namespace verrandel
