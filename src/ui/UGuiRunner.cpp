/*
 * Starts the interactive program and decides whether a window can be opened at all.
 * GuiUnavailableReason inspects QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY and probes the named
 * display with a real socket connection. An X11 display is probed over its local Unix socket, or
 * over TCP for a remote host. A static registrar hands RunMainWindow and that check to TDBToDB
 * before main runs. RunMainWindow creates the Qt application when none exists, shows the main form
 * and attaches logon message handlers to both database sides. It removes those handlers again
 * after the event loop ends.
 */
#include "ui/UGuiRunner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/UApp.h"
#include "app/UAppSettings.h"
#include "app/UDBToDB.h"
#include "app/ULog.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "ui/UGuiErrors.h"
#include "ui/UMainForm.h"

namespace verrandel::ui {
namespace {

// An unset variable and an empty one both give "".
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Returns true only if a connection succeeds; the probe socket is closed either way.
bool ConnectsToUnixSocket(const std::string& path, bool abstract) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract socket name starts with a NUL byte, which the zero-initialised address already
    // holds at sun_path[0], so the path is copied one byte further.
    const size_t offset = abstract ? 1 : 0;
    // The name plus its leading NUL (abstract) or its terminator (path) must fit inside sun_path.
    if (path.size() + offset >= sizeof(address.sun_path)) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // A file path's length counts its terminating NUL; an abstract name's length counts the
    // leading NUL but no terminator.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    ::close(fd);
    return ok;
}

bool ConnectsToTcp(const std::string& host, int port) {
    in_addr ip{};
    // Only dotted IPv4 text is probed, with "localhost" read as 127.0.0.1.
    if (::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &ip) != 1) {
        return true;  // a host name: leave the answer to the display connection itself
    }
    // Non-blocking, so an unreachable host costs at most the two-second poll instead of the
    // system's connect timeout.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr = ip;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        // Writability alone does not prove success; SO_ERROR must also be 0.
        ok = ::poll(&p, 1, 2000) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
             error == 0;
    }
    ::close(fd);
    return ok;
}

// DISPLAY is "[host]:number[.screen]"; a local display listens on /tmp/.X11-unix/X<number>.
bool X11DisplayReachable(const std::string& display) {
    // The last colon splits host and number: ":1.0" gives host "" and number "1"; "remote:10"
    // gives host "remote" and number "10".
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    // The number must be all digits, so stoi below gets only digit text.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    if (host.empty() || host == "unix") {
        const std::string socket = "/tmp/.X11-unix/X" + number;
        // Tries the socket file first, then the abstract socket of the same name.
        return ConnectsToUnixSocket(socket, false) || ConnectsToUnixSocket(socket, true);
    }
    // A remote display N listens on TCP port 6000 + N, e.g. "remote:10" probes port 6010.
    return ConnectsToTcp(host, 6000 + std::stoi(number));
}

bool WaylandDisplayReachable(const std::string& display) {
    // An absolute WAYLAND_DISPLAY is the socket path itself; a bare name lives in XDG_RUNTIME_DIR.
    if (!display.empty() && display.front() == '/') {
        return ConnectsToUnixSocket(display, false);
    }
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    return !runtime.empty() && ConnectsToUnixSocket(runtime + "/" + display, false);
}

int RunRegistered(TDBToDB& app) {
    return RunMainWindow(app);
}

std::string RegisteredReason() {
    return GuiUnavailableReason();
}

// Runs during static initialisation, so TDBToDB knows the runner before main starts.
[[maybe_unused]] const bool GRegistered = [] {
    TDBToDB::SetGUIRunner(RunRegistered, RegisteredReason);
    return true;
}();

}  // namespace

std::string GuiUnavailableReason() {
    const std::string platform = Env("QT_QPA_PLATFORM");
    // A platform such as "offscreen" needs no display, so any value not starting with "xcb" or
    // "wayland" gives "".
    if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0) {
        return {};
    }
    const std::string wayland = Env("WAYLAND_DISPLAY");
    const std::string x11 = Env("DISPLAY");
    // Wayland is skipped when the platform forces xcb, and X11 is skipped when it forces wayland.
    if (!wayland.empty() && platform.rfind("xcb", 0) != 0 && WaylandDisplayReachable(wayland)) {
        return {};
    }
    if (!x11.empty() && platform.rfind("wayland", 0) != 0 && X11DisplayReachable(x11)) {
        return {};
    }
    // Only when neither variable is set is the reason "no display"; otherwise the named display
    // was unreachable.
    if (x11.empty() && wayland.empty()) {
        return "no display is available (DISPLAY and WAYLAND_DISPLAY are not set); the desktop interface "
               "cannot start.";
    }
    // The X11 name is quoted when both are set.
    return "the display \"" + (x11.empty() ? wayland : x11) +
           "\" cannot be reached; the desktop interface cannot start.";
}

int RunMainWindow(TDBToDB& app) {
    std::unique_ptr<QApplication> owned;
    // QApplication keeps references to argc and argv, so they are static and outlive the
    // application object.
    static std::vector<std::string> arguments;
    static std::vector<char*> argv;
    static int argc = 0;
    // An existing application object (as in tests) is reused and left to its owner.
    if (QApplication::instance() == nullptr) {
        arguments = TApp::ProcessArguments();
        if (arguments.empty()) {
            // Qt needs at least a program name in argv[0].
            arguments.push_back("verrandel");
        }
        argv.clear();
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        argc = static_cast<int>(arguments.size());
        // The owned object is destroyed on return, after the form's scope has ended.
        owned = std::make_unique<TVerrandelApplication>(argc, argv.data());
    }
    QApplication::setApplicationName(QString::fromLatin1(TDBToDB::kTitle));
    SetErrorReportHandler(ShowErrorReportBox);
    TAppSettings::LoadShowLaunch();
    int status = 0;
    {
        // The form lives in its own scope so it is destroyed before the application object.
        TMainForm form(app.SourceDBObjectFactory(), app.DestDBObjectFactory());
        for (TDBObjectFactory* factory : {app.SourceDBObjectFactory(), app.DestDBObjectFactory()}) {
            if (factory != nullptr) {
                // The handler captures the form by reference; it is cleared after the loop, before
                // the form is destroyed.
                factory->GetLogon()->SetMessageHandler(
                    [&form](const std::string& message) { ShowError(&form, message); });
            }
        }
        form.show();
        status = QApplication::exec();
        for (TDBObjectFactory* factory : {app.SourceDBObjectFactory(), app.DestDBObjectFactory()}) {
            if (factory != nullptr) {
                factory->GetLogon()->SetMessageHandler(nullptr);
            }
        }
    }
    // The report handler is removed so no box is attempted after the window loop ends.
    SetErrorReportHandler(nullptr);
    return status;
}

}  // namespace verrandel::ui
