#pragma once
// Internals of the client-library test double shared by its source files.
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
    std::string Environment;  // not reset: one environment per process
};

// Never destroyed: the provider's process environment may be freed during exit.

TState& S();
std::string Upper(std::string s);
bool Contains(const std::string& text, const std::string& pattern);
void Log(const std::string& line);
void Count(const char* function);

// ---- handles ----

struct THandle {
    ub4 Type = 0;
    bool Descriptor = false;
    int ErrorCode = 0;  // error handles: the last error
    std::string ErrorText;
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

struct TParam : THandle {
    TColumn Column;
};
struct TLocator : THandle {
    int ColumnType = 0;
    std::string Data;
    bool Open = false;
};

// Sets the error of an error handle ("ORA-nnnnn: message") and returns OCI_ERROR.
sword Fail(void* errhp, int code, const std::string& message);
const TFailure* FindFailure(const char* where, const std::string& text);
sword Lost(void* errhp);
ub2 StatementType(const std::string& sql);
TTable* RoutedTable(const std::string& sql);
std::string Shown(const char* data, size_t size, bool binary);
void Commit();
void Rollback();
bool Savepoints(const std::string& sql);
bool IsText(int type);
size_t Utf8Chars(const std::string& s);
size_t Utf8Offset(const std::string& s, size_t chars);

}  // namespace ocidouble
