#pragma once
// An SSH tunnel for a database connection: connects to an SSH server, checks its host key
// against the known hosts, authenticates, and forwards a local port on 127.0.0.1 to the
// database port as seen from that server. The database connection then goes to 127.0.0.1 on
// LocalPort.
#include <memory>
#include <string>

#include "platform/UUserPrompt.h"

namespace verrandel {

class TSSHForwarder;

class TSSHConnection {
public:
    TSSHConnection();
    ~TSSHConnection();  // Close()
    TSSHConnection(const TSSHConnection&) = delete;
    TSSHConnection& operator=(const TSSHConnection&) = delete;

    static constexpr int kFirstLocalPort = 4217;
    static constexpr int kLocalPortTries = 20;
    static constexpr int kTimeoutSeconds = 15;

    std::string Host;  // SSH server
    int Port = 0;      // SSH server port (0: 22)
    std::string UserName;
    std::string AuthenticationKind = "Password";  // "Password", anything else: public key
    std::string Password;                         // password, or the passphrase of the private key
    std::string PrivateKeyFile;                   // public-key authentication: this key, else the user's keys
    int LocalPort = kFirstLocalPort;              // where the search for a free port starts; kept after Open
    int DestPort = 0;                             // database port on the far side
    std::string DestHost;                         // database host as seen from the server; "" means Host
    std::string KnownHostsFile;                   // "" means known_hosts in the program's data folder

    // Asked to confirm an unknown host key; without one an unknown key is refused.
    void SetUserPrompt(IUserPrompt* prompt) { FPrompt = prompt; }

    // Connects, authenticates, binds the first free local port from LocalPort (20 tries) and
    // starts forwarding. Throws EVerrandelError; nothing stays open then.
    void Open();
    // Stops forwarding and disconnects. Safe when nothing is open.
    void Close();
    // Whether the forwarding runs (false as well once the server has gone away).
    bool IsOpen() const;

    std::string EffectiveDestHost() const { return DestHost.empty() ? Host : DestHost; }
    std::string KnownHostsPath() const;

private:
    IUserPrompt* FPrompt = nullptr;
    std::unique_ptr<TSSHForwarder> FForwarder;
};

}  // namespace verrandel
