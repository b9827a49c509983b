/*
 * Turns the user's Oracle server text into the connect string given to the client. A host:port:SID
 * text becomes a full TCP descriptor that names either a SID or a service. Aliases, Easy Connect
 * texts and descriptors pass through trimmed.
 */
#include "dac/oracle/UOracleConnectString.h"

#include <fmt/format.h>

#include <vector>

#include "platform/UErrors.h"

namespace verrandel {

namespace {

// Returns "" for an all-blank text; otherwise it strips spaces, tabs and line breaks at both ends.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// These characters would close or nest a descriptor clause, so they are refused in any part placed
// into one.
void CheckDescriptorPart(const std::string& part, const std::string& server) {
    if (part.find_first_of("()=") != std::string::npos) {
        throw EDatabaseError(
            fmt::format("Invalid Oracle server \"{}\": \"(\", \")\" and \"=\" are not allowed "
                        "in host, port or SID",
                        server));
    }
}

// Declared ahead so that the public functions defined before it can call it.
std::string ConnectString(const std::string& server, int port, const char* nameKey);

}  // namespace

std::string OracleConnectString(const std::string& server, int port) {
    return ConnectString(server, port, "SID");
}

std::string OracleServiceConnectString(const std::string& server, int port) {
    const std::string descriptor = ConnectString(server, port, "SERVICE_NAME");
    // A server text that already is a descriptor comes back equal to the trimmed text, so it gets
    // no service form. "::NAME" returns NAME, which fails the prefix test.
    return descriptor.starts_with("(DESCRIPTION=") && descriptor != Trim(server) ? descriptor : std::string();
}

namespace {

std::string ConnectString(const std::string& server, int port, const char* nameKey) {
    const std::string text = Trim(server);
    // A descriptor, or an Easy Connect text containing "/", is passed on as it is.
    if (text.empty() || text.front() == '(' || text.find('/') != std::string::npos) {
        return text;
    }
    const std::vector<std::string> parts = SplitOracleServerText(text);
    // One or two parts, such as "db" or "db:1521", are an alias or an Easy Connect text.
    if (parts.size() < 3) {
        return text;
    }
    if (parts.size() > 3) {
        throw EDatabaseError(fmt::format("Invalid Oracle server \"{}\": expected host:port:SID", server));
    }
    std::string host = Trim(parts[0]);
    std::string portText = Trim(parts[1]);
    const std::string sid = Trim(parts[2]);
    if (host.empty() && portText.empty()) {
        return sid;
    }
    if (sid.empty()) {
        throw EDatabaseError(fmt::format("Invalid Oracle server \"{}\": the SID is missing", server));
    }
    if (host.empty()) {
        host = "localhost";
    }
    // The brackets of an IPv6 host are removed: "[::1]" gives ::1.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (portText.empty()) {
        // Example: "db::ORCL" with port 0 gives PORT=1521; with port 1600 it gives PORT=1600.
        portText = std::to_string(port > 0 ? port : 1521);
    }
    CheckDescriptorPart(host, server);
    CheckDescriptorPart(portText, server);
    CheckDescriptorPart(sid, server);
    return fmt::format("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST={})(PORT={}))(CONNECT_DATA=({}={})))", host,
                       portText, nameKey, sid);
}

}  // namespace

std::vector<std::string> SplitOracleServerText(const std::string& text) {
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : text) {
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        }
        if (c == ':' && depth == 0) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

}  // namespace verrandel
