#pragma once
// Runs of the executable whose Oracle side is the client-library test double: the double reads
// its scripted tables from home/fixture.txt and journals its calls to home/journal.txt; MySQL is
// the test server; both log on from the command line and the run logs to home/r.log.
#include <filesystem>
#include <fstream>
#include <string>

#include "RunProgram.h"
#include "dac/MysqlTestSchema.h"
#include "platform/UStrUtils.h"

namespace verrandel::test {

// Describe codes the Oracle server reports, and the national character set form.
constexpr int kOraVarchar = 1, kOraNumber = 2, kOraDate = 12, kOraRaw = 23, kOraChar = 96,
              kOraBinaryFloat = 100, kOraBinaryDouble = 101, kOraClob = 112, kOraBlob = 113,
              kOraTimestamp = 187, kOraTimestampTz = 188, kOraIntervalYM = 189, kOraIntervalDS = 190,
              kOraTimestampLtz = 232;
constexpr int kOraNational = 2;

// A cell value in the fixture's line format: tab, line feed, carriage return and backslash
// escaped.
inline std::string FixtureText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Bytes as upper-case hexadecimal, as MariaDB's HEX() shows them.
inline std::string HexText(const std::string& bytes) {
    std::string out;
    AppendHex(bytes, out);
    return out;
}

// unit repeated until the text has at least bytes bytes.
inline std::string RepeatText(const std::string& unit, size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        text += unit;
    }
    return text;
}

// config.ini of a run from Oracle into MySQL.
inline void WriteOracleToMysqlConfig(const std::filesystem::path& home) {
    std::filesystem::create_directories(home / "config" / "Verrandel");
    std::ofstream(home / "config" / "Verrandel" / "config.ini")
        << "[Databases]\r\nSourceDBType=Oracle\r\nDestDBType=Mysql\r\n";
}

// Runs the session file home/session into the test server's schema. library: the client library
// the program loads (a file, or a folder laid out like Instant Client).
inline TRunResult RunOracleToMysql(const std::filesystem::path& home, const std::string& session,
                                   const std::string& schema,
                                   const std::string& library = VERRANDEL_OCI_DOUBLE) {
    const auto& s = MysqlTestServer();
    return RunProgram(
        kVerrandelBinary,
        {"session=" + (home / session).string(), "logfile=" + (home / "r.log").string(),
         "oracle_username=scott", "oracle_database=SALES", "mysql_server=" + s.Host,
         "mysql_port=" + std::to_string(s.Port), "mysql_username=" + s.User, "mysql_database=" + schema},
        home,
        {"VERRANDEL_MYSQL_PASSWORD=" + s.Password, "VERRANDEL_ORACLE_PASSWORD=tiger",
         "VERRANDEL_OCI_LIBRARY=" + library,
         "VERRANDEL_OCI_DOUBLE_FIXTURE=" + (home / "fixture.txt").string(),
         "VERRANDEL_OCI_DOUBLE_JOURNAL=" + (home / "journal.txt").string()});
}

// The run's log and the double's journal.
inline std::string OracleRunLog(const std::filesystem::path& home) {
    return ReadTextFile(home / "r.log") + ReadTextFile(home / "journal.txt");
}

}  // namespace verrandel::test
