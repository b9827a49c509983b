// State, helpers and control functions of the client-library test double.
#include "OciDoubleState.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "OciDoubleControl.h"

namespace ocidouble {

TState& S() {
    static TState* state = new TState();
    return *state;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool Contains(const std::string& text, const std::string& pattern) {
    return Upper(text).find(Upper(pattern)) != std::string::npos;
}

void Log(const std::string& line) {
    S().Journal += line + "\n";
}

void Count(const char* function) {
    ++S().Calls[function];
}

void Destroy(THandle* h) {
    Live().erase(h);
    delete h;
}

TStmt::~TStmt() {
    for (auto& [position, define] : Defines) {
        Live().erase(define.get());
    }
}
TSvc::~TSvc() {
    for (TStmt* stmt : Statements) {
        Destroy(stmt);
    }
}

sword Fail(void* errhp, int code, const std::string& message) {
    if (auto* err = As<TError>(errhp, OCI_HTYPE_ERROR)) {
        err->ErrorCode = code;
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
        err->ErrorText = prefix + message + "\n";
    }
    Log("ERROR ORA-" + std::to_string(code));
    return OCI_ERROR;
}

const TFailure* FindFailure(const char* where, const std::string& text) {
    for (const TFailure& f : S().Failures) {
        if (f.Where == where && Contains(text, f.Pattern)) {
            return &f;
        }
    }
    return nullptr;
}

sword Lost(void* errhp) {
    return Fail(errhp, 3114, "not connected to ORACLE");
}

ub2 StatementType(const std::string& sql) {
    size_t i = 0;
    while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '(')) {
        ++i;
    }
    size_t j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) {
        ++j;
    }
    const std::string word = Upper(sql.substr(i, j - i));
    static const std::map<std::string, ub2> types = {
        {"SELECT", 1}, {"WITH", 1},  {"UPDATE", 2}, {"DELETE", 3},  {"INSERT", 4}, {"CREATE", 5},
        {"DROP", 6},   {"ALTER", 7}, {"BEGIN", 8},  {"DECLARE", 9}, {"CALL", 10},  {"MERGE", 16}};
    auto it = types.find(word);
    return it == types.end() ? 0 : it->second;
}

TTable* RoutedTable(const std::string& sql) {
    for (const auto& [pattern, table] : S().Routes) {
        if (Contains(sql, pattern)) {
            auto it = S().Tables.find(Upper(table));
            return it == S().Tables.end() ? nullptr : &it->second;
        }
    }
    return nullptr;
}

std::string Shown(const char* data, size_t size, bool binary) {
    std::string out;
    const size_t shown = std::min<size_t>(size, 40);
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (binary) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    if (shown < size) {
        out += "...(" + std::to_string(size) + " bytes)";
    }
    return out;
}

void Commit() {
    for (auto& [name, table] : S().Tables) {
        table.Committed = table.Rows.size();
    }
}

void Rollback() {
    for (auto& [name, table] : S().Tables) {
        table.Rows.resize(table.Committed);
    }
    S().Savepoint.clear();
}

// "SAVEPOINT name" and "ROLLBACK TO [SAVEPOINT] name" (one savepoint is enough for the provider).
bool Savepoints(const std::string& sql) {
    const std::string text = Upper(sql);
    if (text.rfind("SAVEPOINT ", 0) == 0) {
        S().Savepoint.clear();
        for (auto& [name, table] : S().Tables) {
            S().Savepoint[name] = table.Rows.size();
        }
        return true;
    }
    if (text.rfind("ROLLBACK TO ", 0) == 0) {
        for (auto& [name, size] : S().Savepoint) {
            TTable& table = S().Tables[name];
            table.Rows.resize(std::max(table.Committed, std::min(size, table.Rows.size())));
        }
        return true;
    }
    return false;
}

bool IsText(int type) {
    return type == SQLT_CHR || type == SQLT_AFC || type == SQLT_LNG || type == SQLT_CLOB;
}

size_t Utf8Chars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// Byte offset of the character with 0-based index chars.
size_t Utf8Offset(const std::string& s, size_t chars) {
    size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
        --chars;
    }
    return i;
}
}  // namespace ocidouble

using namespace ocidouble;

// ---- control ----

extern "C" {

void OciDoubleReset(void) {
    TState& s = S();
    s.Tables.clear();
    s.Routes.clear();
    s.Failures.clear();
    s.User = "scott";
    s.Password = "tiger";
    s.Journal.clear();
    s.Calls.clear();
    s.Savepoint.clear();
    s.Lost = false;
}

void OciDoubleSetLogon(const char* user, const char* password) {
    S().User = user;
    S().Password = password;
}

void OciDoubleAddColumn(const char* table, const char* name, int type, int size, int precision, int scale,
                        int charsetForm) {
    TTable& t = S().Tables[Upper(table)];
    t.Columns.push_back({name, type, size, precision, scale, charsetForm});
    for (auto& row : t.Rows) {
        row.resize(t.Columns.size());
    }
}

void OciDoubleAddRow(const char* table) {
    TTable& t = S().Tables[Upper(table)];
    t.Rows.emplace_back(t.Columns.size());
    t.Committed = t.Rows.size();
}

void OciDoubleSetCell(const char* table, int column, const char* data, long length) {
    TTable& t = S().Tables[Upper(table)];
    TCell& cell = t.Rows.back().at(size_t(column));
    cell.Null = data == nullptr;
    cell.Data = data ? std::string(data, size_t(length)) : std::string();
}

void OciDoubleRoute(const char* pattern, const char* table) {
    S().Routes.emplace_back(pattern, table);
}

void OciDoubleFail(const char* where, const char* pattern, int code, const char* message, long afterRows) {
    S().Failures.push_back({where, pattern, message, code, afterRows});
}

long OciDoubleRowCount(const char* table, int committedOnly) {
    auto it = S().Tables.find(Upper(table));
    if (it == S().Tables.end()) {
        return -1;
    }
    return long(committedOnly ? it->second.Committed : it->second.Rows.size());
}

const char* OciDoubleJournal(void) {
    return S().Journal.c_str();
}

long OciDoubleLiveHandles(void) {
    return long(
        std::count_if(Live().begin(), Live().end(), [](THandle* h) { return h->Type != OCI_HTYPE_ENV; }));
}

const char* OciDoubleEnvironment(void) {
    return S().Environment.c_str();
}

long OciDoubleCalls(const char* function) {
    return S().Calls[function];
}

}  // extern "C"
