#pragma once
// Internals of the client-library test double shared by its source files.
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dac/oracle/UOciApi.h"

namespace ocidouble {

// Loads the scripted tables named by VERRANDEL_OCI_DOUBLE_FIXTURE, once per process.
void LoadFixtureFromEnvironment();

using namespace verrandel::oci;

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
    long CallsAfterLost = 0;  // server calls made on a connection known to be lost
    // Connect identifiers the fixture's listener and naming know (upper case).
    std::set<std::string> Aliases{"SALES"}, Sids{"ORCL"}, Services{"SALES.EXAMPLE.COM"};
    // Statements containing one of these patterns return temporary LOBs.
    std::vector<std::string> TemporaryLobPatterns;
    long LiveTemporaryLobs = 0;
    // The session's NLS formats, as ALTER SESSION set them (Oracle's defaults otherwise).
    std::string DateFormat, TimestampFormat, TimestampTzFormat;
    std::atomic<bool> BreakRequested{false};
    std::string Environment;  // not reset: one environment per process
};

// Never destroyed: the provider's process environment may be freed during exit.

TState& S();
std::string Upper(std::string s);
bool Contains(const std::string& text, const std::string& pattern);
void Log(const std::string& line);
void Count(const char* function);

// ---- handles ----

struct TErrorRecord {
    int Code = 0;
    std::string Text;  // "ORA-nnnnn: message\n"
};

struct THandle {
    ub4 Type = 0;
    bool Descriptor = false;
    std::vector<TErrorRecord> Records;  // error handles: the records of the last error
    virtual ~THandle() = default;
};

inline std::set<THandle*>& Live() {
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

void Destroy(THandle* h);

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
    ub4 CallTimeoutMs = 0;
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
    bool TemporaryLobs = false;
    ub4 RowsFetched = 0;
    ub8 RowCount = 0;
    ~TStmt() override;
};

struct TParam : THandle {
    TColumn Column;
};
struct TLocator : THandle {
    int ColumnType = 0;
    std::string Data;
    bool Open = false;
    bool Temporary = false;  // holds a temporary LOB that OCILobFreeTemporary has not freed
};

// Sets the error of an error handle ("ORA-nnnnn: message") and returns OCI_ERROR.
// Further lines of message that start with "ORA-nnnnn: " become further error records, as the
// client reports a PL/SQL error with its stack.
sword Fail(void* errhp, int code, const std::string& message);
// OCI_ERROR with ORA-03114 when the connection is lost (counting the call), else OCI_SUCCESS.
sword ServerCall(void* errhp);
// Codes after which the connection is gone.
bool LosesConnection(int code);
const TFailure* FindFailure(const char* where, const std::string& text);
sword Lost(void* errhp);
ub2 StatementType(const std::string& sql);
// The table of the first route whose pattern the text contains; "a&&b" needs both parts. A
// query's text is its SQL followed by a line ":NAME=value" for each bound value.
TTable* RoutedTable(const std::string& sql);
std::string Shown(const char* data, size_t size, bool binary);
void Commit();
void Rollback();
bool Savepoints(const std::string& sql);
bool IsText(int type);
size_t Utf8Chars(const std::string& s);
size_t Utf8Offset(const std::string& s, size_t chars);
// Length in UTF-16 code units, as Oracle counts CLOB and NCLOB characters.
size_t Ucs2Units(const std::string& s);
// Byte offset of the code unit with 0-based index units; npos inside a surrogate pair.
size_t Ucs2Offset(const std::string& s, size_t units);
// Bytes of one UTF-8 character starting with lead byte c.
size_t Utf8Width(unsigned char c);
// A stored date or timestamp ("[-]YYYY-MM-DD HH24:MI:SS[.fffffffff][ +HH:MM]") in an NLS format.
std::string FormatDateTime(const std::string& stored, const std::string& format);
// Remembers the NLS formats of an ALTER SESSION statement; false for other statements.
bool AlterSession(const std::string& sql);
// Oracle's default NLS formats, as a new session has them.
void ResetNlsFormats();

}  // namespace ocidouble
