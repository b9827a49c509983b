// State, helpers and control functions of the client-library test double.
#include "OciDoubleState.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "OciDoubleControl.h"

namespace ocidouble {

TState& S() {
    // The state is created on first use and never deleted. It therefore outlives static
    // destruction, so the journal writer registered with atexit can still read it.
    static TState* state = new TState();
    return *state;
}

std::string Upper(std::string s) {
    // Bytes pass through unsigned char before toupper, which keeps the string's length. Byte
    // offsets found in an upper-cased copy are therefore valid in the original.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool Contains(const std::string& text, const std::string& pattern) {
    // Matching ignores case, and an empty pattern matches any text.
    return Upper(text).find(Upper(pattern)) != std::string::npos;
}

void Log(const std::string& line) {
    // Each journal event ends in a newline.
    S().Journal += line + "\n";
}

void Count(const char* function) {
    // The map's operator[] creates the counter at zero on a function's first call.
    ++S().Calls[function];
}

void Destroy(THandle* h) {
    // The handle leaves the live set before it is deleted, so later lookups and
    // OciDoubleLiveHandles no longer see it.
    Live().erase(h);
    delete h;
}

TStmt::~TStmt() {
    // The map's owning pointers free the defines. Here they are only removed from the live set, so
    // they are no longer counted or accepted.
    for (auto& [position, define] : Defines) {
        Live().erase(define.get());
    }
}
TSvc::~TSvc() {
    // Freeing a service context destroys every statement listed on it.
    for (TStmt* stmt : Statements) {
        Destroy(stmt);
    }
}

sword Fail(void* errhp, int code, const std::string& message) {
    if (auto* err = As<TError>(errhp, OCI_HTYPE_ERROR)) {
        // Records are replaced, not appended, so OCIErrorGet shows only the latest error. Example:
        // code 942 with message "bad\nORA-01013: cancelled\nnote" gives record 1 "ORA-00942: bad"
        // and record 2 with code 1013. The line "note" is dropped.
        err->Records.clear();
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
        size_t end = message.find('\n');
        err->Records.push_back({code, prefix + message.substr(0, end) + "\n"});
        while (end != std::string::npos) {
            const size_t begin = end + 1;
            end = message.find('\n', begin);
            const std::string line = message.substr(begin, end == std::string::npos ? end : end - begin);
            if (line.rfind("ORA-", 0) == 0) {
                err->Records.push_back({std::atoi(line.c_str() + 4), line + "\n"});
            }
        }
    }
    // Written to the journal, and Lost set, even when errhp is not a live error handle.
    Log("ERROR ORA-" + std::to_string(code));
    if (LosesConnection(code)) {
        S().Lost = true;
    }
    return OCI_ERROR;
}

bool LosesConnection(int code) {
    return code == 28 || code == 3113 || code == 3114 || code == 3135 || code == 3156;
}

sword ServerCall(void* errhp) {
    // Before any loss this costs nothing. After it, every server call is counted and fails with
    // ORA-03114.
    if (!S().Lost) {
        return OCI_SUCCESS;
    }
    ++S().CallsAfterLost;
    return Lost(errhp);
}

const TFailure* FindFailure(const char* where, const std::string& text) {
    // Failures are tried in the order they were added, and the first whose place and pattern match
    // wins.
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
    // Leading spaces and opening parentheses are skipped, so "(SELECT" and "  with" both give 1. A
    // first word not in the table gives 0.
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
    // Routes are tried in the order added, and a route wins when every "&&"-separated part occurs
    // in sql. The loop ends once begin passes the pattern's end. A winning route whose table does
    // not exist gives null without trying later routes.
    for (const auto& [pattern, table] : S().Routes) {
        bool all = true;
        for (size_t begin = 0; all && begin <= pattern.size();) {
            const size_t end = std::min(pattern.find("&&", begin), pattern.size());
            all = Contains(sql, pattern.substr(begin, end - begin));
            begin = end + 2;
        }
        if (all) {
            auto it = S().Tables.find(Upper(table));
            return it == S().Tables.end() ? nullptr : &it->second;
        }
    }
    return nullptr;
}

std::string Shown(const char* data, size_t size, bool binary) {
    std::string out;
    // At most 40 bytes are shown, two hex digits each when binary. A longer value adds its size,
    // for example "...(100 bytes)".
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
        // Rows added since the last commit are dropped.
        table.Rows.resize(table.Committed);
    }
    S().Savepoint.clear();
}

// "SAVEPOINT name" and "ROLLBACK TO [SAVEPOINT] name" (one savepoint is enough for the provider).
bool Savepoints(const std::string& sql) {
    const std::string text = Upper(sql);
    // The keyword must start the statement. The savepoint records every table's current size.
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
            // Rows are cut to the savepoint size, never below the committed count, and never
            // grown. Example: committed 3, savepoint 5, now 8 gives 5. Tables created after the
            // savepoint are not touched.
            table.Rows.resize(std::max(table.Committed, std::min(size, table.Rows.size())));
        }
        return true;
    }
    return false;
}

bool IsText(int type) {
    // LONG and CLOB count as text alongside CHAR and VARCHAR2.
    return type == SQLT_CHR || type == SQLT_AFC || type == SQLT_LNG || type == SQLT_CLOB;
}

size_t Utf8Width(unsigned char c) {
    // The byte length of a UTF-8 sequence, judged by its lead byte.
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

size_t Ucs2Units(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += Utf8Width(static_cast<unsigned char>(s[i]))) {
        // Four-byte sequences take two UTF-16 units, a surrogate pair; all others take one.
        // Example: "a", "é" and an emoji give 1 + 1 + 2 = 4.
        n += Utf8Width(static_cast<unsigned char>(s[i])) == 4 ? 2 : 1;
    }
    return n;
}

size_t Ucs2Offset(const std::string& s, size_t units) {
    size_t i = 0;
    while (i < s.size() && units > 0) {
        const size_t width = Utf8Width(static_cast<unsigned char>(s[i]));
        const size_t count = width == 4 ? 2 : 1;
        // Returns npos when units would end inside a surrogate pair. Example: for an emoji
        // followed by "x", 1 unit gives npos and 2 units give byte 4.
        if (count > units) {
            return std::string::npos;
        }
        units -= count;
        i += width;
    }
    return i;
}

namespace {

struct TStamp {
    bool Bc = false;
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    // Values without a fraction or zone keep these defaults.
    std::string Fraction = "000000000";
    std::string Zone = "+00:00";
};

TStamp ParseStored(const std::string& text) {
    TStamp t;
    size_t pos = 0;
    if (!text.empty() && text[0] == '-') {
        t.Bc = true;
        pos = 1;
    }
    // A leading "-" marks a date before Christ and is skipped before the numbers are read.
    // Example: "-0044-03-15 12:00:00" gives Bc, year 44.
    std::sscanf(text.c_str() + pos, "%d-%d-%d %d:%d:%d", &t.Year, &t.Month, &t.Day, &t.Hour, &t.Minute,
                &t.Second);
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
        t.Fraction = text.substr(dot + 1, 9);
        t.Fraction.resize(9, '0');
    }
    // The zone is searched only after the first space, so the date's own hyphens are not taken for
    // it. Example: "2024-03-15 13:05:09.123456789 -05:00" gives zone "-05:00".
    const size_t zone =
        text.find_first_of("+-", text.find(' ') == std::string::npos ? text.size() : text.find(' '));
    if (zone != std::string::npos) {
        t.Zone = text.substr(zone);
    }
    return t;
}

std::string Digits(int value, int width) {
    char buffer[16];
    // Pads with zeros to width, for example Digits(7, 2) gives "07".
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

}  // namespace

std::string FormatDateTime(const std::string& stored, const std::string& format) {
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const TStamp t = ParseStored(stored);
    const std::string f = Upper(format);
    std::string out;
    size_t i = 0;
    auto take = [&](const char* token) {
        const size_t n = std::strlen(token);
        if (f.compare(i, n, token) == 0) {
            i += n;
            return true;
        }
        return false;
    };
    // Tokens are matched without regard to case, in the order of the chain, so HH24 is tried
    // before HH. Example: "2024-03-05 14:07:09.123456789" with "DD-MON-RR HH.MI.SSXFF AM" gives
    // "05-MAR-24 02.07.09.123456789 PM".
    while (i < f.size()) {
        if (f[i] == '"') {
            const size_t end = f.find('"', i + 1);
            out += format.substr(i + 1, end - i - 1);
            // An unclosed quote copies the rest of the format unchanged.
            i = end == std::string::npos ? f.size() : end + 1;
        } else if (take("SYYYY")) {
            out += (t.Bc ? "-" : " ") + Digits(t.Year, 4);
        } else if (take("YYYY") || take("RRRR")) {
            out += Digits(t.Year, 4);
        } else if (take("RR") || take("YY")) {
            out += Digits(t.Year % 100, 2);
        } else if (take("MON")) {
            // Maps months 1 to 12 onto indexes 0 to 11.
            out += kMonths[(t.Month + 11) % 12];
        } else if (take("MM")) {
            out += Digits(t.Month, 2);
        } else if (take("DD")) {
            out += Digits(t.Day, 2);
        } else if (take("HH24")) {
            out += Digits(t.Hour, 2);
        } else if (take("HH12") || take("HH")) {
            out += Digits(t.Hour % 12 == 0 ? 12 : t.Hour % 12, 2);
        } else if (take("MI")) {
            out += Digits(t.Minute, 2);
        } else if (take("SS")) {
            out += Digits(t.Second, 2);
        } else if (take("FF")) {
            size_t digits = 9;
            // FF1 to FF9 give that many fraction digits; a bare FF gives all nine.
            if (i < f.size() && f[i] >= '1' && f[i] <= '9') {
                digits = size_t(f[i++] - '0');
            }
            out += t.Fraction.substr(0, digits);
        } else if (take("X")) {
            out += '.';
        } else if (take("AM") || take("PM")) {
            out += t.Hour < 12 ? "AM" : "PM";
        } else if (take("TZH")) {
            // Example: zone "+05:30" gives TZH "+05" and TZM "30".
            out += t.Zone.substr(0, 3);
        } else if (take("TZM")) {
            out += t.Zone.substr(4, 2);
        } else if (take("TZR")) {
            out += t.Zone;
        } else {
            out += format[i++];
        }
    }
    return out;
}

bool AlterSession(const std::string& sql) {
    const std::string text = Upper(sql);
    // Any statement starting this way is consumed and returns true, even when it names none of the
    // three parameters.
    if (text.rfind("ALTER SESSION SET", 0) != 0) {
        return false;
    }
    const struct {
        const char* Name;
        std::string TState::*Format;
    } parameters[] = {{"NLS_DATE_FORMAT", &TState::DateFormat},
                      {"NLS_TIMESTAMP_FORMAT", &TState::TimestampFormat},
                      {"NLS_TIMESTAMP_TZ_FORMAT", &TState::TimestampTzFormat}};
    // One loop serves all three parameters through member pointers, so one statement can set
    // several of them.
    for (const auto& p : parameters) {
        size_t at = text.find(std::string(p.Name) + " ");
        if (at == std::string::npos) {
            at = text.find(std::string(p.Name) + "=");
        }
        if (at == std::string::npos) {
            continue;
        }
        const size_t open = sql.find('\'', at);
        const size_t close = sql.find('\'', open + 1);
        // The value is taken from the original sql, so its case is kept. Example: "ALTER SESSION
        // SET NLS_DATE_FORMAT='YYYY-MM-DD'" sets DateFormat to YYYY-MM-DD.
        S().*p.Format = sql.substr(open + 1, close - open - 1);
    }
    return true;
}

size_t Utf8Chars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        // Counts bytes that are not continuation bytes, so "héllo" gives 5.
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// Byte offset of the character with 0-based index chars.
size_t Utf8Offset(const std::string& s, size_t chars) {
    // Example: for "héllo" with chars 2, the two-byte é is stepped over and the result is 3.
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
void ResetNlsFormats() {
    // These are Oracle's default formats.
    S().DateFormat = "DD-MON-RR";
    S().TimestampFormat = "DD-MON-RR HH.MI.SSXFF AM";
    S().TimestampTzFormat = "DD-MON-RR HH.MI.SSXFF AM TZR";
}

}  // namespace ocidouble

using namespace ocidouble;

// ---- control ----

extern "C" {

// Everything is reset except the live handles and Environment. The provider keeps its one
// environment across tests.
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
    s.CallsAfterLost = 0;
    s.Aliases = {"SALES"};
    s.Sids = {"ORCL"};
    s.Services = {"SALES.EXAMPLE.COM"};
    s.TemporaryLobPatterns.clear();
    s.LiveTemporaryLobs = 0;
    s.BreakRequested = false;
    ResetNlsFormats();
}

void OciDoubleListen(const char* kind, const char* name) {
    const std::string k = Upper(kind);
    (k == "SID" ? S().Sids : k == "SERVICE" ? S().Services : S().Aliases).insert(Upper(name));
}

void OciDoubleTemporaryLobs(const char* pattern) {
    S().TemporaryLobPatterns.emplace_back(pattern);
}

long OciDoubleLiveTemporaryLobs(void) {
    return S().LiveTemporaryLobs;
}

long OciDoubleCallsAfterLost(void) {
    return S().CallsAfterLost;
}

void OciDoubleSetLogon(const char* user, const char* password) {
    S().User = user;
    S().Password = password;
}

void OciDoubleAddColumn(const char* table, const char* name, int type, int size, int precision, int scale,
                        int charsetForm) {
    // Table names are upper-cased but column names are kept as given. Rows already present gain a
    // default cell for the new column.
    TTable& t = S().Tables[Upper(table)];
    t.Columns.push_back({name, type, size, precision, scale, charsetForm});
    for (auto& row : t.Rows) {
        row.resize(t.Columns.size());
    }
}

void OciDoubleAddRow(const char* table) {
    TTable& t = S().Tables[Upper(table)];
    t.Rows.emplace_back(t.Columns.size());
    // A scripted row counts as committed at once, so a rollback never removes it.
    t.Committed = t.Rows.size();
}

void OciDoubleSetCell(const char* table, int column, const char* data, long length) {
    TTable& t = S().Tables[Upper(table)];
    // Cells always go to the last row added, so they must follow their OciDoubleAddRow. at()
    // rejects a column index out of range.
    TCell& cell = t.Rows.back().at(size_t(column));
    cell.Null = data == nullptr;
    // Exactly length bytes are copied, so embedded NULs are kept.
    cell.Data = data ? std::string(data, size_t(length)) : std::string();
}

void OciDoubleRoute(const char* pattern, const char* table) {
    // The pattern and table name are kept as given; case is handled at match and lookup time.
    S().Routes.emplace_back(pattern, table);
}

void OciDoubleFail(const char* where, const char* pattern, int code, const char* message, long afterRows) {
    S().Failures.push_back({where, pattern, message, code, afterRows});
}

long OciDoubleRowCount(const char* table, int committedOnly) {
    auto it = S().Tables.find(Upper(table));
    if (it == S().Tables.end()) {
        // -1 for an unknown table tells it apart from an empty one.
        return -1;
    }
    return long(committedOnly ? it->second.Committed : it->second.Rows.size());
}

const char* OciDoubleJournal(void) {
    // The pointer stays valid only until the journal next changes.
    return S().Journal.c_str();
}

long OciDoubleLiveHandles(void) {
    // Environment handles are left out of the count.
    return long(
        std::count_if(Live().begin(), Live().end(), [](THandle* h) { return h->Type != OCI_HTYPE_ENV; }));
}

const char* OciDoubleEnvironment(void) {
    return S().Environment.c_str();
}

long OciDoubleCalls(const char* function) {
    // operator[] adds a zero entry for a name never counted.
    return S().Calls[function];
}

}  // extern "C"
