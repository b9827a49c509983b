// Scripted tables for a process that cannot call the control functions itself (the program run
// from the command line): when VERRANDEL_OCI_DOUBLE_FIXTURE names a file, the double loads it on
// the first client environment. One record a line, fields separated by tabs:
//   logon   <user> <password>
//   column  <table> <name> <type> <size> <precision> <scale> <charset form>
//   row     <table>
//   cell    <table> <column> <data>     (\N alone is NULL; \t \n \r \\ are escapes)
//   route   <pattern> <table>
//   listen  <alias|sid|service> <name>
//   temporary <pattern>          (statements that return temporary LOBs)
//   fail    <where> <pattern> <code> <after rows> <message>
// When VERRANDEL_OCI_DOUBLE_JOURNAL names a file, the journal is written there at exit.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OciDoubleControl.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == '\t') {
        fields.emplace_back();
    }
    return fields;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

void WriteJournal() {
    if (const char* path = std::getenv("VERRANDEL_OCI_DOUBLE_JOURNAL")) {
        std::ofstream(path, std::ios::binary) << OciDoubleJournal();
    }
}

}  // namespace

namespace ocidouble {

void LoadFixtureFromEnvironment() {
    static bool loaded = false;
    const char* path = std::getenv("VERRANDEL_OCI_DOUBLE_FIXTURE");
    if (loaded || path == nullptr) {
        return;
    }
    loaded = true;
    std::atexit(WriteJournal);
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::vector<std::string> f = Fields(line);
        if (f.empty()) {
            continue;
        }
        if (f[0] == "logon" && f.size() >= 3) {
            OciDoubleSetLogon(f[1].c_str(), f[2].c_str());
        } else if (f[0] == "column" && f.size() >= 8) {
            OciDoubleAddColumn(f[1].c_str(), f[2].c_str(), std::atoi(f[3].c_str()), std::atoi(f[4].c_str()),
                               std::atoi(f[5].c_str()), std::atoi(f[6].c_str()), std::atoi(f[7].c_str()));
        } else if (f[0] == "row" && f.size() >= 2) {
            OciDoubleAddRow(f[1].c_str());
        } else if (f[0] == "cell" && f.size() >= 4) {
            if (f[3] == "\\N") {
                OciDoubleSetCell(f[1].c_str(), std::atoi(f[2].c_str()), nullptr, 0);
            } else {
                const std::string data = Unescape(f[3]);
                OciDoubleSetCell(f[1].c_str(), std::atoi(f[2].c_str()), data.data(),
                                 static_cast<long>(data.size()));
            }
        } else if (f[0] == "route" && f.size() >= 3) {
            OciDoubleRoute(f[1].c_str(), f[2].c_str());
        } else if (f[0] == "listen" && f.size() >= 3) {
            OciDoubleListen(f[1].c_str(), f[2].c_str());
        } else if (f[0] == "temporary" && f.size() >= 2) {
            OciDoubleTemporaryLobs(f[1].c_str());
        } else if (f[0] == "fail" && f.size() >= 6) {
            OciDoubleFail(f[1].c_str(), f[2].c_str(), std::atoi(f[3].c_str()), Unescape(f[5]).c_str(),
                          std::atol(f[4].c_str()));
        }
    }
}

}  // namespace ocidouble
