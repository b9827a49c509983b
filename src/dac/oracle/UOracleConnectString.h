#pragma once
// How the server text of an Oracle connection becomes the connect string given to the client.
#include <string>
#include <vector>

namespace verrandel {

// "host:port:SID" (host or port may be empty: host defaults to localhost, port to the port
// argument or 1521) becomes a SID connect descriptor, because Easy Connect cannot name a SID;
// "::NAME" (no host and no port) is the net service alias NAME. Everything else is passed on
// unchanged: a net service alias looked up in tnsnames.ora (TNS_ADMIN, then
// $ORACLE_HOME/network/admin), Easy Connect "host[:port]/service", or a full descriptor "(...)".
// Throws EDatabaseError for a text with more than two ":" outside brackets or with "(", ")" or
// "=" inside a SID part.
std::string OracleConnectString(const std::string& server, int port = 0);

// For a "host:port:SID" server text, the descriptor that names the same text as a service name
// (a pluggable database is known to the listener only by its service); "" for other texts.
std::string OracleServiceConnectString(const std::string& server, int port = 0);

// The text split at every ":" outside square brackets (an IPv6 host is written in brackets), so
// "[::1]:1521:ORCL" gives "[::1]", "1521" and "ORCL".
std::vector<std::string> SplitOracleServerText(const std::string& text);

}  // namespace verrandel
