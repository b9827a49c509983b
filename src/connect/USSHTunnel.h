#pragma once
// The SSH tunnel a logon opens before its connection when its options ask for one: a local
// TCP port forwarded through an SSH server to the database port on that server's host. The SSH
// client registers its implementation with SetSSHTunnelFactory; without one, a logon that asks
// for a tunnel fails with kSSHTunnelNotAvailable.
#include <functional>
#include <memory>
#include <string>

namespace verrandel {

constexpr const char* kSSHTunnelNotAvailable = "SSH tunnels are not available in this build.";

class TSSHTunnel {
public:
    virtual ~TSSHTunnel() = default;

    std::string Host;  // SSH server; also the forwarding destination host
    int Port = 22;     // SSH server port
    std::string UserName;
    std::string Password;  // in clear while in memory; never logged
    int LocalPort = 4217;  // local listening port; Open may move it to a free one
    int DestPort = 0;      // database port on the far side, set just before Open

    // Connects and starts forwarding; throws EVerrandelError with the reason.
    virtual void Open() = 0;
    // Stops forwarding and disconnects; safe when nothing is open.
    virtual void Close() = 0;
    // Whether the forwarding channel is connected.
    virtual bool IsOpen() const = 0;
};

using TSSHTunnelFactory = std::function<std::unique_ptr<TSSHTunnel>()>;
void SetSSHTunnelFactory(TSSHTunnelFactory factory);
// A new tunnel, or nullptr when no SSH client is part of the build.
std::unique_ptr<TSSHTunnel> CreateSSHTunnel();

}  // namespace verrandel
