// A stand-in for Oracle's client library, built only for tests: it exports the entry points the
// Oracle provider calls, with their documented signatures, return codes and buffer conventions,
// and serves scripted tables instead of a server. It parses no SQL beyond the statement's first
// keyword; routes decide which table a statement reads or fills.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "OciDoubleControl.h"
#include "dac/oracle/UOciApi.h"

using namespace verrandel::oci;

namespace {

struct TCell {
    bool Null = true;
    std::string Data;
};

struct TColumn {
    std::string Name;
    int Type = SQLT_CHR;
    int Size = 0;
    int Precision = 0;
    int Scale = 0;
    int CharsetForm = SQLCS_IMPLICIT;
};

struct TTable {
    std::vector<TColumn> Columns;
    std::vector<std::vector<TCell>> Rows;
    size_t Committed = 0;  // rows [0, Committed) are committed
};

struct TFailure {
    std::string Where, Pattern, Message;
    int Code = 0;
    long After = -1;
};

struct TState {
    std::map<std::string, TTable> Tables;
    std::vector<std::pair<std::string, std::string>> Routes;
    std::vector<TFailure> Failures;
    std::string User = "scott", Password = "tiger";
    std::string Journal;
    std::map<std::string, long> Calls;
    std::map<std::string, size_t> Savepoint;  // table sizes when the savepoint was set
    bool Lost = false;
};

// Never destroyed: the provider's process environment may be freed during exit.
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

// ---- handles ----

struct THandle {
    ub4 Type = 0;
    bool Descriptor = false;
    int ErrorCode = 0;  // error handles: the last error
    std::string ErrorText;
    virtual ~THandle() = default;
};

std::set<THandle*>& Live() {
    static auto* live = new std::set<THandle*>();
    return *live;
}

template <typename T>
T* Make(ub4 type, bool descriptor = false) {
    auto* h = new T();
    h->Type = type;
    h->Descriptor = descriptor;
    Live().insert(h);
    return h;
}

void Destroy(THandle* h) {
    Live().erase(h);
    delete h;
}

template <typename T>
T* As(const void* p, ub4 type) {
    auto* h = static_cast<THandle*>(const_cast<void*>(p));
    if (p == nullptr || Live().count(h) == 0 || h->Type != type) {
        return nullptr;
    }
    return static_cast<T*>(h);
}

struct TEnv : THandle {};
struct TError : THandle {};
struct TServer : THandle {
    bool Attached = false;
};
struct TSession : THandle {
    std::string User, Password;
    bool Begun = false;
};
struct TStmt;
struct TSvc : THandle {
    TServer* Server = nullptr;
    TSession* Session = nullptr;
    std::set<TStmt*> Statements;
    ~TSvc() override;
};
struct TBind : THandle {
    std::string Name;
    char* Value = nullptr;
    sb8 Width = 0;
    ub2 Dty = 0;
    sb2* Ind = nullptr;
    ub4* Len = nullptr;
};
struct TDefine : THandle {
    char* Value = nullptr;
    sb8 Width = 0;
    ub2 Dty = 0;
    sb2* Ind = nullptr;
    ub4* Len = nullptr;
    ub2* Code = nullptr;
};
struct TStmt : THandle {
    TSvc* Svc = nullptr;
    std::string Sql;
    ub2 StmtType = 0;
    std::vector<std::unique_ptr<TBind>> Binds;
    std::map<ub4, std::unique_ptr<TDefine>> Defines;
    bool Executed = false;
    std::vector<TColumn> Columns;
    std::vector<std::vector<TCell>> Rows;
    size_t Position = 0;
    ub4 RowsFetched = 0;
    ub8 RowCount = 0;
    ~TStmt() override;
};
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
struct TParam : THandle {
    TColumn Column;
};
struct TLocator : THandle {
    int ColumnType = 0;
    std::string Data;
    bool Open = false;
};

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

}  // namespace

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

long OciDoubleCalls(const char* function) {
    return S().Calls[function];
}

// ---- the client library's entry points ----

void OCIClientVersion(sword* major, sword* minor, sword* update, sword* patch, sword* port) {
    *major = 19;
    *minor = 3;
    *update = 0;
    *patch = 0;
    *port = 0;
}

void OCIThreadProcessInit(void) {}

sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, void*, void* (*)(void*, size_t),
                      void* (*)(void*, void*, size_t), void (*)(void*, void*), size_t, void**, ub2 charset,
                      ub2 ncharset) {
    Count("OCIEnvNlsCreate");
    *envhpp = reinterpret_cast<OCIEnv*>(static_cast<THandle*>(Make<TEnv>(OCI_HTYPE_ENV)));
    Log("ENV mode=" + std::to_string(mode) + " charset=" + std::to_string(charset) +
        " ncharset=" + std::to_string(ncharset));
    return OCI_SUCCESS;
}

sword OCIHandleAlloc(const void* parenth, void** hndlpp, const ub4 type, const size_t, void**) {
    if (As<TEnv>(parenth, OCI_HTYPE_ENV) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    THandle* h = nullptr;
    switch (type) {
        case OCI_HTYPE_ERROR:
            h = Make<TError>(type);
            break;
        case OCI_HTYPE_SERVER:
            h = Make<TServer>(type);
            break;
        case OCI_HTYPE_SVCCTX:
            h = Make<TSvc>(type);
            break;
        case OCI_HTYPE_SESSION:
            h = Make<TSession>(type);
            break;
        default:
            return OCI_INVALID_HANDLE;
    }
    *hndlpp = h;
    return OCI_SUCCESS;
}

sword OCIHandleFree(void* hndlp, const ub4 type) {
    auto* h = static_cast<THandle*>(hndlp);
    if (Live().count(h) == 0 || h->Type != type || h->Descriptor) {
        return OCI_INVALID_HANDLE;
    }
    Destroy(h);
    return OCI_SUCCESS;
}

sword OCIDescriptorAlloc(const void* parenth, void** descpp, const ub4 type, const size_t, void**) {
    if (As<TEnv>(parenth, OCI_HTYPE_ENV) == nullptr || (type != OCI_DTYPE_LOB && type != OCI_DTYPE_FILE)) {
        return OCI_INVALID_HANDLE;
    }
    *descpp = Make<TLocator>(type, true);
    return OCI_SUCCESS;
}

sword OCIDescriptorFree(void* descp, const ub4 type) {
    auto* h = static_cast<THandle*>(descp);
    if (Live().count(h) == 0 || h->Type != type || !h->Descriptor) {
        return OCI_INVALID_HANDLE;
    }
    Destroy(h);
    return OCI_SUCCESS;
}

sword OCIErrorGet(void* hndlp, ub4 recordno, OraText*, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type) {
    auto* h = static_cast<THandle*>(hndlp);
    if (Live().count(h) == 0 || h->Type != type) {
        return OCI_INVALID_HANDLE;
    }
    if (recordno != 1 || h->ErrorCode == 0) {
        return OCI_NO_DATA;
    }
    *errcodep = h->ErrorCode;
    std::snprintf(reinterpret_cast<char*>(bufp), bufsiz, "%s", h->ErrorText.c_str());
    return OCI_SUCCESS;
}

sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp) {
    if (auto* svc = As<TSvc>(trgthndlp, OCI_HTYPE_SVCCTX); svc && trghndltyp == OCI_HTYPE_SVCCTX) {
        if (attrtype == OCI_ATTR_SERVER) {
            svc->Server = As<TServer>(attributep, OCI_HTYPE_SERVER);
            return svc->Server ? OCI_SUCCESS : OCI_INVALID_HANDLE;
        }
        if (attrtype == OCI_ATTR_SESSION) {
            svc->Session = As<TSession>(attributep, OCI_HTYPE_SESSION);
            return svc->Session ? OCI_SUCCESS : OCI_INVALID_HANDLE;
        }
    } else if (auto* ses = As<TSession>(trgthndlp, OCI_HTYPE_SESSION);
               ses && trghndltyp == OCI_HTYPE_SESSION) {
        if (attrtype == OCI_ATTR_USERNAME || attrtype == OCI_ATTR_PASSWORD) {
            (attrtype == OCI_ATTR_USERNAME ? ses->User : ses->Password) =
                std::string(static_cast<const char*>(attributep), size);
            return OCI_SUCCESS;
        }
    } else if (auto* stmt = As<TStmt>(trgthndlp, OCI_HTYPE_STMT); stmt && trghndltyp == OCI_HTYPE_STMT) {
        if (attrtype == OCI_ATTR_PREFETCH_ROWS) {
            Log("PREFETCH " + std::to_string(*static_cast<ub4*>(attributep)));
            return OCI_SUCCESS;
        }
    } else if (auto* def = As<TDefine>(trgthndlp, OCI_HTYPE_DEFINE); def && trghndltyp == OCI_HTYPE_DEFINE) {
        if (attrtype == OCI_ATTR_LOBPREFETCH_SIZE || attrtype == OCI_ATTR_LOBPREFETCH_LENGTH) {
            return OCI_SUCCESS;
        }
    } else {
        return OCI_INVALID_HANDLE;
    }
    return Fail(errhp, 24315, "illegal attribute type");
}

sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                 OCIError* errhp) {
    if (auto* stmt = As<TStmt>(trgthndlp, OCI_HTYPE_STMT); stmt && trghndltyp == OCI_HTYPE_STMT) {
        switch (attrtype) {
            case OCI_ATTR_STMT_TYPE:
                *static_cast<ub2*>(attributep) = stmt->StmtType;
                return OCI_SUCCESS;
            case OCI_ATTR_PARAM_COUNT:
                if (!stmt->Executed) {
                    return Fail(errhp, 24338, "statement handle not executed");
                }
                *static_cast<ub4*>(attributep) = ub4(stmt->Columns.size());
                return OCI_SUCCESS;
            case OCI_ATTR_ROW_COUNT:
                *static_cast<ub4*>(attributep) = ub4(stmt->RowCount);
                return OCI_SUCCESS;
            case OCI_ATTR_UB8_ROW_COUNT:
                *static_cast<ub8*>(attributep) = stmt->RowCount;
                return OCI_SUCCESS;
            case OCI_ATTR_ROWS_FETCHED:
                *static_cast<ub4*>(attributep) = stmt->RowsFetched;
                return OCI_SUCCESS;
        }
    } else if (auto* p = As<TParam>(trgthndlp, OCI_DTYPE_PARAM); p && trghndltyp == OCI_DTYPE_PARAM) {
        const TColumn& c = p->Column;
        switch (attrtype) {
            case OCI_ATTR_DATA_SIZE: {
                int size = c.Size;
                if (c.Type == SQLT_NUM)
                    size = 22;
                if (c.Type == SQLT_DAT)
                    size = 7;
                if (c.Type == SQLT_CLOB || c.Type == SQLT_BLOB || c.Type == SQLT_BFILE)
                    size = 4000;
                *static_cast<ub2*>(attributep) = ub2(size);
                return OCI_SUCCESS;
            }
            case OCI_ATTR_DATA_TYPE:
                *static_cast<ub2*>(attributep) = ub2(c.Type);
                return OCI_SUCCESS;
            case OCI_ATTR_NAME:
                *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(c.Name.c_str());
                *sizep = ub4(c.Name.size());
                return OCI_SUCCESS;
            case OCI_ATTR_PRECISION:
                *static_cast<sb2*>(attributep) = sb2(c.Precision);
                return OCI_SUCCESS;
            case OCI_ATTR_SCALE:
                *static_cast<sb1*>(attributep) = sb1(c.Scale);
                return OCI_SUCCESS;
            case OCI_ATTR_IS_NULL:
                *static_cast<ub1*>(attributep) = 1;
                return OCI_SUCCESS;
            case OCI_ATTR_CHARSET_FORM:
                *static_cast<ub1*>(attributep) = ub1(c.CharsetForm);
                return OCI_SUCCESS;
            case OCI_ATTR_CHAR_SIZE:
                *static_cast<ub2*>(attributep) = IsText(c.Type) && c.Type != SQLT_LNG ? ub2(c.Size) : 0;
                return OCI_SUCCESS;
        }
    } else if (auto* ses = As<TSession>(trgthndlp, OCI_HTYPE_SESSION);
               ses && trghndltyp == OCI_HTYPE_SESSION) {
        if (attrtype == OCI_ATTR_TRANSACTION_IN_PROGRESS) {
            bool open = false;
            for (auto& [name, t] : S().Tables) {
                open = open || t.Rows.size() != t.Committed;
            }
            *static_cast<boolean*>(attributep) = open ? 1 : 0;
            return OCI_SUCCESS;
        }
    } else {
        return OCI_INVALID_HANDLE;
    }
    return Fail(errhp, 24315, "illegal attribute type");
}

sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos) {
    auto* stmt = As<TStmt>(hndlp, OCI_HTYPE_STMT);
    if (stmt == nullptr || htype != OCI_HTYPE_STMT) {
        return OCI_INVALID_HANDLE;
    }
    if (!stmt->Executed) {
        return Fail(errhp, 24338, "statement handle not executed");
    }
    if (pos < 1 || pos > stmt->Columns.size()) {
        return Fail(errhp, 24334, "no descriptor for this position");
    }
    auto* p = Make<TParam>(OCI_DTYPE_PARAM, true);
    p->Column = stmt->Columns[pos - 1];
    *parmdpp = p;
    return OCI_SUCCESS;
}

sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4) {
    auto* srv = As<TServer>(srvhp, OCI_HTYPE_SERVER);
    if (srv == nullptr || As<TError>(errhp, OCI_HTYPE_ERROR) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    const std::string link(reinterpret_cast<const char*>(dblink), size_t(dblink_len));
    Log("ATTACH " + link);
    if (const TFailure* f = FindFailure("attach", link)) {
        return Fail(errhp, f->Code, f->Message);
    }
    srv->Attached = true;
    S().Lost = false;
    return OCI_SUCCESS;
}

sword OCIServerDetach(OCIServer* srvhp, OCIError*, ub4) {
    auto* srv = As<TServer>(srvhp, OCI_HTYPE_SERVER);
    if (srv == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    srv->Attached = false;
    Log("DETACH");
    return OCI_SUCCESS;
}

sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode) {
    auto* svc = As<TSvc>(svchp, OCI_HTYPE_SVCCTX);
    auto* ses = As<TSession>(usrhp, OCI_HTYPE_SESSION);
    if (svc == nullptr || ses == nullptr || svc->Session != ses) {
        return OCI_INVALID_HANDLE;
    }
    if (svc->Server == nullptr || !svc->Server->Attached) {
        return Fail(errhp, 3114, "not connected to ORACLE");
    }
    Log("LOGON " + ses->User + " credentials=" + std::to_string(credt) + " mode=" + std::to_string(mode));
    if (Upper(ses->User) != Upper(S().User) || ses->Password != S().Password) {
        return Fail(errhp, 1017, "invalid username/password; logon denied");
    }
    ses->Begun = true;
    return OCI_SUCCESS;
}

sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4) {
    auto* svc = As<TSvc>(svchp, OCI_HTYPE_SVCCTX);
    auto* ses = As<TSession>(usrhp, OCI_HTYPE_SESSION);
    if (svc == nullptr || ses == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (S().Lost) {
        return Lost(errhp);
    }
    // Ending a session commits its open transaction.
    Commit();
    ses->Begun = false;
    Log("LOGOFF");
    return OCI_SUCCESS;
}

sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp, const OraText* stmttext,
                      ub4 stmt_len, const OraText*, ub4, ub4 language, ub4) {
    auto* svc = As<TSvc>(svchp, OCI_HTYPE_SVCCTX);
    if (svc == nullptr || As<TError>(errhp, OCI_HTYPE_ERROR) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (language != OCI_NTV_SYNTAX) {
        return Fail(errhp, 1002, "unsupported language");
    }
    auto* stmt = Make<TStmt>(OCI_HTYPE_STMT);
    stmt->Svc = svc;
    stmt->Sql.assign(reinterpret_cast<const char*>(stmttext), stmt_len);
    stmt->StmtType = StatementType(stmt->Sql);
    svc->Statements.insert(stmt);
    *stmthp = reinterpret_cast<OCIStmt*>(static_cast<THandle*>(stmt));
    Log("PREPARE " + stmt->Sql);
    return OCI_SUCCESS;
}

sword OCIStmtRelease(OCIStmt* stmthp, OCIError*, const OraText*, ub4, ub4) {
    auto* stmt = As<TStmt>(stmthp, OCI_HTYPE_STMT);
    if (stmt == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    stmt->Svc->Statements.erase(stmt);
    Destroy(stmt);
    return OCI_SUCCESS;
}

sword OCIBindByName2(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder,
                     sb4 placeh_len, void* valuep, sb8 value_sz, ub2 dty, void* indp, ub4* alenp, ub2*,
                     ub4 maxarr_len, ub4* curelep, ub4) {
    auto* stmt = As<TStmt>(stmtp, OCI_HTYPE_STMT);
    if (stmt == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    const std::string name(reinterpret_cast<const char*>(placeholder), size_t(placeh_len));
    if (name.size() < 2 || name[0] != ':' || !Contains(stmt->Sql, name) || maxarr_len != 0 ||
        curelep != nullptr) {
        return Fail(errhp, 1036, "illegal variable name/number");
    }
    if (dty != SQLT_CHR && dty != SQLT_LNG && dty != SQLT_BIN && dty != SQLT_LBI) {
        return Fail(errhp, 3115, "unsupported network datatype or representation");
    }
    auto bind = std::make_unique<TBind>();
    bind->Type = OCI_HTYPE_BIND;
    bind->Name = Upper(name);
    bind->Value = static_cast<char*>(valuep);
    bind->Width = value_sz;
    bind->Dty = dty;
    bind->Ind = static_cast<sb2*>(indp);
    bind->Len = alenp;
    auto same =
        std::find_if(stmt->Binds.begin(), stmt->Binds.end(), [&](auto& b) { return b->Name == bind->Name; });
    if (same != stmt->Binds.end()) {
        *same = std::move(bind);
        *bindpp = reinterpret_cast<OCIBind*>(static_cast<THandle*>(same->get()));
    } else {
        *bindpp = reinterpret_cast<OCIBind*>(static_cast<THandle*>(bind.get()));
        stmt->Binds.push_back(std::move(bind));
    }
    return OCI_SUCCESS;
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                     const OCISnapshot*, OCISnapshot*, ub4 mode) {
    Count("OCIStmtExecute");
    auto* svc = As<TSvc>(svchp, OCI_HTYPE_SVCCTX);
    auto* stmt = As<TStmt>(stmtp, OCI_HTYPE_STMT);
    if (svc == nullptr || stmt == nullptr || stmt->Svc != svc) {
        return OCI_INVALID_HANDLE;
    }
    if (S().Lost) {
        return Lost(errhp);
    }
    if (svc->Session == nullptr || !svc->Session->Begun) {
        return Fail(errhp, 1012, "not logged on");
    }
    Log("EXECUTE iters=" + std::to_string(iters) + " mode=" + std::to_string(mode));
    const bool query = stmt->StmtType == OCI_STMT_SELECT;
    const ub4 rows = query ? 1 : iters;
    for (const auto& b : stmt->Binds) {
        for (ub4 r = 0; r < rows; ++r) {
            const char* v = b->Value + size_t(b->Width) * r;
            const bool null = b->Ind && b->Ind[r] == OCI_IND_NULL;
            const size_t len = b->Len ? b->Len[r] : size_t(b->Width);
            Log("BIND " + b->Name + "[" + std::to_string(r) + "]=" +
                (null ? std::string("NULL") : Shown(v, len, b->Dty == SQLT_BIN || b->Dty == SQLT_LBI)));
        }
    }
    stmt->RowCount = 0;
    stmt->Executed = false;
    if (const TFailure* f = FindFailure("execute", stmt->Sql)) {
        return Fail(errhp, f->Code, f->Message);
    }
    if (query) {
        if (iters != 0) {
            return Fail(errhp, 24333, "zero iteration count expected by this test double for queries");
        }
        TTable* table = RoutedTable(stmt->Sql);
        if (table == nullptr) {
            return Fail(errhp, 942, "table or view does not exist");
        }
        stmt->Columns = table->Columns;
        stmt->Rows = table->Rows;
        stmt->Position = 0;
        stmt->RowsFetched = 0;
        stmt->Executed = true;
        return OCI_SUCCESS;
    }
    if (iters == 0) {
        return Fail(errhp, 24333, "zero iteration count");
    }
    stmt->Executed = true;
    Savepoints(stmt->Sql);
    if (stmt->StmtType == 4 /* INSERT */) {
        TTable* table = RoutedTable(stmt->Sql);
        if (table == nullptr) {
            return Fail(errhp, 942, "table or view does not exist");
        }
        const TFailure* rowFailure = FindFailure("row", stmt->Sql);
        for (ub4 r = rowoff; r < iters; ++r) {
            if (rowFailure && long(r) == rowFailure->After) {
                return Fail(errhp, rowFailure->Code, rowFailure->Message);
            }
            std::vector<TCell> row(table->Columns.size());
            for (size_t c = 0; c < row.size() && c < stmt->Binds.size(); ++c) {
                const TBind& b = *stmt->Binds[c];
                if (b.Ind && b.Ind[r] == OCI_IND_NULL) {
                    continue;
                }
                row[c].Null = false;
                row[c].Data.assign(b.Value + size_t(b.Width) * r, b.Len ? b.Len[r] : size_t(b.Width));
            }
            table->Rows.push_back(std::move(row));
            ++stmt->RowCount;
        }
    }
    if (mode & OCI_COMMIT_ON_SUCCESS) {
        Commit();
    }
    return OCI_SUCCESS;
}

sword OCIDefineByPos2(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position, void* valuep,
                      sb8 value_sz, ub2 dty, void* indp, ub4* rlenp, ub2* rcodep, ub4 mode) {
    auto* stmt = As<TStmt>(stmtp, OCI_HTYPE_STMT);
    if (stmt == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (position == 0 || mode != OCI_DEFAULT || value_sz <= 0) {
        return Fail(errhp, 24301, "define position, mode or size not valid for this test double");
    }
    auto def = std::make_unique<TDefine>();
    def->Type = OCI_HTYPE_DEFINE;
    def->Value = static_cast<char*>(valuep);
    def->Width = value_sz;
    def->Dty = dty;
    def->Ind = static_cast<sb2*>(indp);
    def->Len = rlenp;
    def->Code = rcodep;
    *defnpp = reinterpret_cast<OCIDefine*>(static_cast<THandle*>(def.get()));
    Live().insert(def.get());
    if (auto old = stmt->Defines.find(position); old != stmt->Defines.end()) {
        Live().erase(old->second.get());
    }
    stmt->Defines[position] = std::move(def);
    return OCI_SUCCESS;
}

namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", c);
        out += hex;
    }
    return out;
}

// Converts one cell into one element of a define. 0: stored; 1: truncated; -1: type mismatch.
int Deliver(const TColumn& column, const TCell& cell, TDefine& d, size_t r) {
    char* target = d.Value + size_t(d.Width) * r;
    if (d.Code)
        d.Code[r] = 0;
    if (cell.Null) {
        if (d.Ind)
            d.Ind[r] = OCI_IND_NULL;
        return d.Ind ? 0 : -2;
    }
    const bool lobColumn = column.Type == SQLT_CLOB || column.Type == SQLT_BLOB || column.Type == SQLT_BFILE;
    const bool binaryColumn = column.Type == SQLT_BIN || column.Type == SQLT_LBI ||
                              column.Type == SQLT_BLOB || column.Type == SQLT_BFILE;
    if (d.Dty == SQLT_CLOB || d.Dty == SQLT_BLOB || d.Dty == SQLT_BFILE) {
        if (d.Dty != column.Type) {
            return -1;
        }
        auto* locator = As<TLocator>(reinterpret_cast<void**>(d.Value)[r],
                                     d.Dty == SQLT_BFILE ? OCI_DTYPE_FILE : OCI_DTYPE_LOB);
        if (locator == nullptr) {
            return -1;
        }
        locator->ColumnType = column.Type;
        locator->Data = cell.Data;
        locator->Open = false;
        if (d.Ind)
            d.Ind[r] = OCI_IND_NOTNULL;
        return 0;
    }
    std::string bytes;
    if (d.Dty == SQLT_BDOUBLE) {
        if (column.Type != SQLT_IBDOUBLE && column.Type != SQLT_IBFLOAT && column.Type != SQLT_NUM) {
            return -1;
        }
        const double value = std::strtod(cell.Data.c_str(), nullptr);
        bytes.assign(reinterpret_cast<const char*>(&value), sizeof value);
    } else if (d.Dty == SQLT_CHR || d.Dty == SQLT_LNG) {
        if (lobColumn && column.Type != SQLT_CLOB) {
            return -1;
        }
        bytes = binaryColumn ? Hex(cell.Data) : cell.Data;
    } else if (d.Dty == SQLT_BIN || d.Dty == SQLT_LBI) {
        if (!binaryColumn || lobColumn) {
            return -1;
        }
        bytes = cell.Data;
    } else {
        return -1;
    }
    const size_t width = size_t(d.Width);
    const size_t stored = std::min(bytes.size(), width);
    std::memcpy(target, bytes.data(), stored);
    if (d.Len)
        d.Len[r] = ub4(stored);
    if (stored < bytes.size()) {
        if (d.Ind)
            d.Ind[r] = bytes.size() > 32767 ? -2 : sb2(bytes.size());
        if (d.Code)
            d.Code[r] = 1406;
        return 1;
    }
    if (d.Ind)
        d.Ind[r] = OCI_IND_NOTNULL;
    return 0;
}

}  // namespace

sword OCIStmtFetch2(OCIStmt* stmthp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4 fetchOffset, ub4 mode) {
    Count("OCIStmtFetch2");
    auto* stmt = As<TStmt>(stmthp, OCI_HTYPE_STMT);
    if (stmt == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (S().Lost) {
        return Lost(errhp);
    }
    if (!stmt->Executed || stmt->StmtType != OCI_STMT_SELECT) {
        return Fail(errhp, 24338, "statement handle not executed");
    }
    if (orientation != OCI_FETCH_NEXT || fetchOffset != 0 || mode != OCI_DEFAULT || nrows == 0) {
        return Fail(errhp, 24391, "invalid fetch operation");
    }
    for (ub4 c = 1; c <= stmt->Columns.size(); ++c) {
        if (stmt->Defines.count(c) == 0) {
            return Fail(errhp, 24374, "define not done before fetch or execute and fetch");
        }
    }
    const size_t remaining = stmt->Rows.size() - stmt->Position;
    const size_t n = std::min<size_t>(nrows, remaining);
    stmt->RowsFetched = 0;
    if (const TFailure* f = FindFailure("fetch", stmt->Sql); f && long(stmt->Position + n) > f->After) {
        if (f->Code == 3113) {
            S().Lost = true;
        }
        return Fail(errhp, f->Code, f->Message);
    }
    bool truncated = false;
    for (size_t r = 0; r < n; ++r) {
        const auto& row = stmt->Rows[stmt->Position + r];
        for (ub4 c = 1; c <= stmt->Columns.size(); ++c) {
            const int rc = Deliver(stmt->Columns[c - 1], row[c - 1], *stmt->Defines[c], r);
            if (rc == -1) {
                return Fail(errhp, 932, "inconsistent datatypes");
            }
            if (rc == -2) {
                return Fail(errhp, 1405, "fetched column value is NULL");
            }
            truncated = truncated || rc == 1;
        }
    }
    stmt->Position += n;
    stmt->RowsFetched = ub4(n);
    stmt->RowCount += n;
    Log("FETCH " + std::to_string(nrows) + " got=" + std::to_string(n));
    if (n < nrows) {
        return OCI_NO_DATA;
    }
    if (truncated) {
        Fail(errhp, 24345, "A Truncation or null fetch error occurred");
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4) {
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (S().Lost) {
        return Lost(errhp);
    }
    Commit();
    S().Savepoint.clear();
    Log("COMMIT");
    return OCI_SUCCESS;
}

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4) {
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (S().Lost) {
        return Lost(errhp);
    }
    Rollback();
    Log("ROLLBACK");
    return OCI_SUCCESS;
}

sword OCIPing(OCISvcCtx* svchp, OCIError* errhp, ub4) {
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    return S().Lost ? Lost(errhp) : OCI_SUCCESS;
}

sword OCIServerVersion(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype) {
    if (As<TSvc>(hndlp, hndltype) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (S().Lost) {
        return Lost(errhp);
    }
    std::snprintf(reinterpret_cast<char*>(bufp), bufsz, "Oracle client test double 19.3.0.0.0");
    return OCI_SUCCESS;
}

sword OCILobGetLength2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub8* lenp) {
    Count("OCILobGetLength2");
    auto* loc = As<TLocator>(locp, OCI_DTYPE_LOB);
    if (loc == nullptr) {
        loc = As<TLocator>(locp, OCI_DTYPE_FILE);
    }
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (loc->ColumnType == SQLT_BFILE && !loc->Open) {
        return Fail(errhp, 22289, "cannot perform operation on an unopened file or LOB");
    }
    *lenp = loc->ColumnType == SQLT_CLOB ? Utf8Chars(loc->Data) : loc->Data.size();
    return OCI_SUCCESS;
}

sword OCILobRead2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub8* byte_amtp, ub8* char_amtp,
                  ub8 offset, void* bufp, ub8 bufl, ub1 piece, void* ctxp,
                  sb4 (*cbfp)(void*, const void*, ub8, ub1, void**, ub8*), ub2 csid, ub1 csfrm) {
    Count("OCILobRead2");
    auto* loc = As<TLocator>(locp, OCI_DTYPE_LOB);
    if (loc == nullptr) {
        loc = As<TLocator>(locp, OCI_DTYPE_FILE);
    }
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (piece != OCI_ONE_PIECE || ctxp != nullptr || cbfp != nullptr || offset == 0) {
        return Fail(errhp, 24801, "illegal parameter value in OCI lob function");
    }
    if (loc->ColumnType == SQLT_BFILE && !loc->Open) {
        return Fail(errhp, 22289, "cannot perform operation on an unopened file or LOB");
    }
    if (loc->ColumnType == SQLT_CLOB) {
        if (csid != OCI_AL32UTF8 || csfrm == 0) {
            return Fail(errhp, 24801, "illegal parameter value in OCI lob function");
        }
        const size_t begin = Utf8Offset(loc->Data, offset - 1);
        size_t end = Utf8Offset(loc->Data, offset - 1 + (*char_amtp ? *char_amtp : loc->Data.size()));
        // Whole characters that fit into the buffer.
        while (end > begin && end - begin > bufl) {
            end = Utf8Offset(loc->Data, Utf8Chars(loc->Data.substr(0, end)) - 1);
        }
        std::memcpy(bufp, loc->Data.data() + begin, end - begin);
        *byte_amtp = end - begin;
        *char_amtp = Utf8Chars(loc->Data.substr(begin, end - begin));
        return OCI_SUCCESS;
    }
    const size_t begin = std::min<size_t>(offset - 1, loc->Data.size());
    const size_t amount = std::min<size_t>(
        {size_t(*byte_amtp ? *byte_amtp : loc->Data.size()), size_t(bufl), loc->Data.size() - begin});
    std::memcpy(bufp, loc->Data.data() + begin, amount);
    *byte_amtp = amount;
    return OCI_SUCCESS;
}

sword OCILobFileOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep, ub1 mode) {
    auto* loc = As<TLocator>(filep, OCI_DTYPE_FILE);
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (mode != OCI_FILE_READONLY) {
        return Fail(errhp, 22286,
                    "insufficient privileges on file or directory to perform FILEOPEN operation");
    }
    loc->Open = true;
    return OCI_SUCCESS;
}

sword OCILobFileClose(OCISvcCtx* svchp, OCIError*, OCILobLocator* filep) {
    auto* loc = As<TLocator>(filep, OCI_DTYPE_FILE);
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    loc->Open = false;
    return OCI_SUCCESS;
}

}  // extern "C"
