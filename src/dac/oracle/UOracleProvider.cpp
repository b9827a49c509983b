/*
 * Implements the Oracle provider of the data-access layer on the client library. Connect makes a
 * TOciConnection on the process environment and hands it to a TOracleSession. The session's Open
 * allocates the handles, attaches to the server, begins the session, applies the call time-out and
 * the fixed NLS formats, and only then arms Cancel. Statements created by the session share that
 * connection, so its Dead and CancelRequested flags reach them. BulkLoad turns rows into batched
 * array inserts, MetaData runs dictionary queries built by OracleMetaDataQuery, and the provider
 * registers itself under "Oracle" during static initialisation.
 */
#include "dac/oracle/UOracleProvider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "app/ULog.h"
#include "dac/oracle/UOciHandles.h"
#include "dac/oracle/UOracleConnectString.h"
#include "dac/oracle/UOracleStatement.h"
#include "platform/UErrors.h"
#include "platform/UStopSignal.h"
#include "platform/UStrUtils.h"

namespace verrandel {

using namespace oci;

namespace {

// Every value arrives in one text form whatever the server's national settings are.
// Years carry their sign (SYYYY: a blank in our era, "-" before it), so that a date before the
// year 1 is never read as the same year after Christ.
constexpr const char* kSessionSetup =
    "ALTER SESSION SET NLS_DATE_FORMAT = 'SYYYY-MM-DD HH24:MI:SS' "
    "NLS_TIMESTAMP_FORMAT = 'SYYYY-MM-DD HH24:MI:SS.FF9' "
    "NLS_TIMESTAMP_TZ_FORMAT = 'SYYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM' "
    "NLS_NUMERIC_CHARACTERS = '.,'";

// Rows per array insert: 2500 rows are sent as 1000, 1000 and 500.
constexpr size_t kLoadBatchRows = 1000;

// What the user should know about a logon or a listing: in the program's log and, during a
// command-line run, in the run's own log.
void Notice(const std::string& text) {
    TLog::Global().Info(text);
    TLog::GetLogger("cmdline").Info(text);
}

// A missing option reads as "", which every caller here treats as unset.
std::string Option(const TSpecificOptions& options, const char* name) {
    auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
}

// True in any case and non-zero numbers are true; everything else is false.
bool OptionIsTrue(const std::string& text) {
    // Examples: "TRUE" and "7" are true; "0", "yes", "1x" and "" are false, because strtol must
    // consume the whole text.
    const std::string value = LowerCase(text);
    if (value == "true") {
        return true;
    }
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    return !value.empty() && end != nullptr && *end == '\0' && number != 0;
}

// Case-insensitive; any other text, including "", gives a normal logon.
ub4 SessionMode(const std::string& connectMode) {
    const std::string mode = LowerCase(connectMode);
    if (mode == "cmsysdba" || mode == "sysdba") {
        return OCI_SYSDBA;
    }
    if (mode == "cmsysoper" || mode == "sysoper") {
        return OCI_SYSOPER;
    }
    return OCI_DEFAULT;
}

// A column name as written into a load statement: plain identifiers stay unquoted (the server
// upper-cases them), anything else is quoted.
std::string LoadColumnName(const std::string& name) {
    // Examples: order_id stays as it is and lands in ORDER_ID; "Order Id" and 1st are quoted; a
    // quote inside a name is doubled, so a"b becomes "a""b".
    const bool plain = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
                       std::all_of(name.begin(), name.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '_' || c == '$' || c == '#';
                       });
    if (plain) {
        return name;
    }
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// One logon on its own TOciConnection. Open must run before any other call. Close may run more
// than once, because each step clears its flag before sending, and the destructor calls Close
// again.
class TOracleSession : public IDacSession {
public:
    explicit TOracleSession(std::shared_ptr<TOciConnection> connection) : FConn(std::move(connection)) {}
    ~TOracleSession() override {
        try {
            Close();
        } catch (...) {
            // Ending a session that is already gone (lost connection) has nothing left to do.
        }
    }

    void Open(const TDacConnectParams& params);

    void Close() override;
    bool Ping() override;
    void Cancel() override;
    std::string ServerVersion() override;
    // Oracle binds by name, so the position argument is ignored.
    std::string Placeholder(const std::string& name, size_t) const override { return ":" + name; }
    std::unique_ptr<IDacStatement> CreateStatement(const std::string& sql) override {
        FConn->RequireOpen();
        return std::make_unique<TOracleStatement>(FConn, sql);
    }
    // A query is executed without reading its rows and gives -1.
    int64_t ExecuteDirect(const std::string& sql) override {
        TOracleStatement statement(FConn, sql);
        const int64_t rows = statement.Execute();
        return statement.IsQuery() ? -1 : rows;
    }
    // Sends nothing to the server. It only sets the flag that Commit, Rollback and Close clear.
    void StartTransaction() override {
        FConn->RequireOpen();
        FConn->InTransaction = true;
    }
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return FConn->InTransaction; }
    int64_t BulkLoad(const std::string& qualifiedTable, const std::vector<TDacLoadColumn>& columns,
                     const TRowSource& rows) override;
    std::string CurrentSchema() override;
    std::vector<TSpecificOptions> MetaData(const std::string& kind,
                                           const TSpecificOptions& restrictions) override;

private:
    OCIServer* Srv() const { return FConn->Server.As<OCIServer>(); }
    // Attaches to the server text; "host:port:SID" is tried as a SID and, when the listener knows
    // no such SID (ORA-12505), as a service name. The log says which form connected.
    void Attach(const TDacConnectParams& params);
    // Shared with every statement of this session, and a statement may outlive the session.
    std::shared_ptr<TOciConnection> FConn;
    // Cancel may come from another thread (a stop signal, a window's Stop): it breaks the call
    // under this lock, only while the session is logged on, with an error handle of its own.
    std::mutex FBreakLock;
    // True only from the end of Open until Close begins; guarded by FBreakLock.
    bool FBreakable = false;
    // A separate error handle, so that a break from another thread does not write into the handle
    // of the running call.
    TOciHandle FBreakError;
    std::unique_ptr<TStopSignalHook> FStopHook;
};

// The returned owner frees the handle when it is destroyed. A failed allocation throws, naming the
// handle type and the client status.
TOciHandle AllocHandle(const TOciConnection& c, ub4 type) {
    void* p = nullptr;
    const sword rc = c.Lib().HandleAlloc(c.Env(), &p, type, 0, nullptr);
    if (rc != OCI_SUCCESS || p == nullptr) {
        throw EDatabaseError(
            fmt::format("Oracle client could not allocate a handle of type {} (status {})", type, rc));
    }
    return TOciHandle(&c.Lib(), p, type);
}

// The error handle comes first because every Check reads errors from it, and the server handle
// must exist before Attach fills it.
void TOracleSession::Open(const TDacConnectParams& params) {
    TOciConnection& c = *FConn;
    const TOciLibrary& lib = c.Lib();
    c.UseUnicode = OptionIsTrue(Option(params.Options, "UseUnicode"));
    c.Error = AllocHandle(c, OCI_HTYPE_ERROR);
    c.Server = AllocHandle(c, OCI_HTYPE_SERVER);
    // If any later step throws, the flags set so far tell Close, which the destructor runs, what
    // to undo.
    Attach(params);
    // The service context is linked to the attached server and, below, to the session handle; both
    // links must be set before OCISessionBegin.
    c.Service = AllocHandle(c, OCI_HTYPE_SVCCTX);
    c.Check(lib.AttrSet(c.Svc(), OCI_HTYPE_SVCCTX, Srv(), 0, OCI_ATTR_SERVER, c.Err()), "OCIAttrSet");
    c.Session = AllocHandle(c, OCI_HTYPE_SESSION);
    std::string user = params.Username;
    std::string password = params.Password;
    c.Check(lib.AttrSet(c.Session.Get(), OCI_HTYPE_SESSION, user.data(), ub4(user.size()), OCI_ATTR_USERNAME,
                        c.Err()),
            "OCIAttrSet");
    c.Check(lib.AttrSet(c.Session.Get(), OCI_HTYPE_SESSION, password.data(), ub4(password.size()),
                        OCI_ATTR_PASSWORD, c.Err()),
            "OCIAttrSet");
    c.Check(lib.AttrSet(c.Svc(), OCI_HTYPE_SVCCTX, c.Session.Get(), 0, OCI_ATTR_SESSION, c.Err()),
            "OCIAttrSet");
    // An empty user name asks for operating-system authentication instead of a password logon.
    const ub4 credentials =
        user.empty() ? 2 /* OCI_CRED_EXT: operating system authentication */ : OCI_CRED_RDBMS;
    c.Check(lib.SessionBegin(c.Svc(), c.Err(), c.Session.As<OCISession>(), credentials,
                             SessionMode(Option(params.Options, "ConnectMode"))),
            "OCISessionBegin");
    // Set only after SessionBegin succeeded, so Close ends a session only when one exists.
    c.LoggedOn = true;
    // A call that waits longer than this fails (ORA-03156) instead of blocking the run for good.
    const long timeoutSeconds = std::strtol(Option(params.Options, "CallTimeout").c_str(), nullptr, 10);
    // Example: "30" gives 30000 ms. A text that is not a number, 0 or a negative value leaves no
    // time-out. The cap of 4000000 seconds keeps the product, 4000000000 ms, within a ub4.
    if (timeoutSeconds > 0) {
        c.CallTimeoutMs = ub4(std::min<long>(timeoutSeconds, 4000000L) * 1000);
        c.Check(lib.AttrSet(c.Svc(), OCI_HTYPE_SVCCTX, &c.CallTimeoutMs, 0, OCI_ATTR_CALL_TIMEOUT, c.Err()),
                "OCIAttrSet");
    }
    // Runs before the break handle and the stop hook exist, so Cancel sends nothing while the
    // setup statement runs.
    ExecuteDirect(kSessionSetup);
    FBreakError = AllocHandle(c, OCI_HTYPE_ERROR);
    {
        const std::lock_guard<std::mutex> lock(FBreakLock);
        // Armed under the lock, so a concurrent Cancel sees either nothing to break or a fully
        // opened session.
        FBreakable = true;
    }
    // A stop signal of a command-line run ends the call the run waits for.
    FStopHook = std::make_unique<TStopSignalHook>([this] { Cancel(); });
}

void TOracleSession::Attach(const TDacConnectParams& params) {
    TOciConnection& c = *FConn;
    const TOciLibrary& lib = c.Lib();
    // One attach attempt on the session's server and error handles. It returns the raw status so
    // that the caller can choose between retrying and throwing.
    auto attach = [&](const std::string& dblink) {
        return lib.ServerAttach(Srv(), c.Err(), reinterpret_cast<const OraText*>(dblink.data()),
                                sb4(dblink.size()), OCI_DEFAULT);
    };
    const std::string dblink = OracleConnectString(params.Server, params.Port);
    const std::string asService = OracleServiceConnectString(params.Server, params.Port);
    const sword rc = attach(dblink);
    // Example: "db:1521:ORCL" is first attached as a SID. The error code is read only when that
    // fails and the text has a service form.
    if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO && !asService.empty()) {
        sb4 code = 0;
        const std::string sidError = OciErrorText(lib, c.Err(), OCI_HTYPE_ERROR, &code);
        // ORA-12505 means the listener knows no such SID. Any other error falls through to Check,
        // which throws it.
        if (code == 12505) {
            const sword second = attach(asService);
            if (second != OCI_SUCCESS && second != OCI_SUCCESS_WITH_INFO) {
                const std::string serviceError = OciErrorText(lib, c.Err(), OCI_HTYPE_ERROR);
                // Both failures are reported, each under the form that was tried.
                throw EDatabaseError(fmt::format("{}\n(as a SID: {})\n(as a service name: {})", params.Server,
                                                 sidError, serviceError));
            }
            Notice(
                fmt::format("Oracle: connected to {} with {} as a service name (the listener "
                            "knows no SID of that name)",
                            params.Server, SplitOracleServerText(params.Server).back()));
            c.Attached = true;
            return;
        }
    }
    // Throws for a failed attach of any form that had no retry, or whose first error was not
    // ORA-12505.
    c.Check(rc, "OCIServerAttach");
    // Only host:port:SID texts get a log line; aliases and descriptors have no SID to report.
    if (!asService.empty()) {
        Notice(fmt::format("Oracle: connected to {} with {} as a SID", params.Server,
                           SplitOracleServerText(params.Server).back()));
    }
    c.Attached = true;
}

void TOracleSession::Cancel() {
    const std::lock_guard<std::mutex> lock(FBreakLock);
    // A dead connection is sent no break, since nothing more is sent to it.
    if (FBreakable && !FConn->Dead) {
        // The session's own error handle belongs to the call being stopped.
        FConn->CancelRequested = true;
        FConn->Lib().Break(FConn->Svc(), FBreakError.As<OCIError>());
    }
}

void TOracleSession::Close() {
    // Removed first, so that a stop signal no longer calls Cancel on a session being closed.
    FStopHook.reset();
    {
        const std::lock_guard<std::mutex> lock(FBreakLock);
        // After this, under the same lock that Cancel takes, no break can reach handles that are
        // being ended.
        FBreakable = false;
    }
    TOciConnection& c = *FConn;
    if (c.Dead) {
        // Nothing is sent to a server that is gone: a call could wait for the network time-out.
        c.LoggedOn = false;
        c.Attached = false;
        c.InTransaction = false;
        return;
    }
    if (c.LoggedOn) {
        // Ending a session commits what is open; what was not committed is undone first.
        c.LoggedOn = false;
        c.InTransaction = false;
        const sword rolledBack = c.Lib().TransRollback(c.Svc(), c.Err(), OCI_DEFAULT);
        const sword ended = c.Lib().SessionEnd(c.Svc(), c.Err(), c.Session.As<OCISession>(), OCI_DEFAULT);
        (void)rolledBack;
        (void)ended;
    }
    // Detached last, after the session on this server has ended.
    if (c.Attached) {
        c.Attached = false;
        c.Lib().ServerDetach(Srv(), c.Err(), OCI_DEFAULT);
    }
}

bool TOracleSession::Ping() {
    // Reports false without a round trip when there is no session or the connection is dead.
    if (!FConn->LoggedOn || FConn->Dead) {
        return false;
    }
    return FConn->Lib().Ping(FConn->Svc(), FConn->Err(), OCI_DEFAULT) == OCI_SUCCESS;
}

std::string TOracleSession::ServerVersion() {
    FConn->RequireOpen();
    // Zeroed and passed one byte short, so the text always ends with a terminator, even when the
    // client fills the whole given length.
    unsigned char buffer[512] = {};
    FConn->Check(
        FConn->Lib().ServerVersion(FConn->Svc(), FConn->Err(), buffer, sizeof(buffer) - 1, OCI_HTYPE_SVCCTX),
        "OCIServerVersion");
    return reinterpret_cast<const char*>(buffer);
}

void TOracleSession::Commit() {
    FConn->RequireOpen();
    FConn->Check(FConn->Lib().TransCommit(FConn->Svc(), FConn->Err(), OCI_DEFAULT), "OCITransCommit");
    // Cleared only after success: Check throws first, which leaves the flag set.
    FConn->InTransaction = false;
}

void TOracleSession::Rollback() {
    FConn->RequireOpen();
    FConn->Check(FConn->Lib().TransRollback(FConn->Svc(), FConn->Err(), OCI_DEFAULT), "OCITransRollback");
    FConn->InTransaction = false;
}

std::string TOracleSession::CurrentSchema() {
    TOracleStatement statement(FConn, "SELECT SYS_CONTEXT('USERENV','CURRENT_SCHEMA') FROM DUAL");
    auto result = statement.Open(1);
    // No row gives "".
    if (!result->Fetch()) {
        return {};
    }
    return std::string(result->Value(0).Data);
}

int64_t TOracleSession::BulkLoad(const std::string& qualifiedTable,
                                 const std::vector<TDacLoadColumn>& columns, const TRowSource& rows) {
    // With no columns there would be no insert to build.
    if (columns.empty()) {
        throw EDatabaseError("Bulk load needs at least one column");
    }
    std::string names, values;
    // Example: columns Id and "Full Name" give INSERT INTO t (Id, "Full Name") VALUES (:P1, :P2).
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + LoadColumnName(columns[i].Name);
        values += fmt::format("{}:P{}", i ? ", " : "", i + 1);
    }
    TOracleStatement statement(FConn,
                               fmt::format("INSERT INTO {} ({}) VALUES ({})", qualifiedTable, names, values));
    // Column-major storage: batch[i][r] is column i of pending row r. Each source's At reads from
    // it by row index, so these vectors must outlive every execute.
    std::vector<std::vector<TDacValue>> batch(columns.size());
    std::vector<TOracleBindSource> sources(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        sources[i].Name = fmt::format("P{}", i + 1);
        sources[i].DataType = columns[i].FieldType;
        sources[i].At = [&batch, i](size_t row) { return &batch[i][row]; };
    }
    int64_t loaded = 0;
    size_t pending = 0;
    // Sends the pending rows as one array execute, rebinding first because the sizes change; an
    // empty batch sends nothing.
    auto flush = [&] {
        if (pending == 0) {
            return;
        }
        for (auto& s : sources) {
            s.Size = pending;
        }
        statement.BindSources(sources);
        try {
            loaded += statement.ExecuteArray(pending);
        } catch (const EDatabaseError& e) {
            // The array row counts from the start of this batch; name the rows of the whole load.
            throw EDatabaseError(
                fmt::format("{} in load rows {} to {}", e.what(), loaded + 1, loaded + int64_t(pending)));
        }
        // Reset only after a successful execute; on an error the exception leaves the load.
        pending = 0;
        for (auto& column : batch) {
            column.clear();
        }
    };
    std::vector<const std::string*> row(columns.size(), nullptr);
    while (true) {
        // Reset each round, so a column that the source leaves unset becomes a default TDacValue,
        // not the previous row's text.
        std::fill(row.begin(), row.end(), nullptr);
        if (!rows(row)) {
            break;
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            TDacValue v;
            // A null pointer leaves the value at its default; a set pointer has its text copied
            // into the batch.
            if (i < row.size() && row[i] != nullptr) {
                v.Kind = TDacValue::TKind::Text;
                v.Text = *row[i];
            }
            batch[i].push_back(std::move(v));
        }
        // Flushes each time exactly kLoadBatchRows rows are pending; the remainder goes in the
        // final flush after the source ends.
        if (++pending == kLoadBatchRows) {
            flush();
        }
    }
    flush();
    // The sum of the row counts that the array executes reported.
    return loaded;
}

std::vector<TSpecificOptions> TOracleSession::MetaData(const std::string& kind,
                                                       const TSpecificOptions& restrictions) {
    // Unknown kinds throw inside OracleMetaDataQuery. An empty Sql means the restrictions match
    // nothing, such as a table type other than table or view.
    const TOracleMetaDataQuery query = OracleMetaDataQuery(kind, restrictions);
    std::vector<TSpecificOptions> rows;
    if (query.Sql.empty()) {
        return rows;
    }
    TOracleStatement statement(FConn, query.Sql);
    // One value per bind, kept in this vector for the statement's whole use. At ignores the row
    // index because there is a single row of binds.
    std::vector<TDacValue> values(query.Binds.size());
    std::vector<TOracleBindSource> sources;
    for (size_t i = 0; i < query.Binds.size(); ++i) {
        values[i].Kind = TDacValue::TKind::Text;
        values[i].Text = query.Binds[i].second;
        TOracleBindSource s;
        s.Name = query.Binds[i].first;
        s.DataType = TFieldType::ftString;
        s.At = [&values, i](size_t) { return &values[i]; };
        sources.push_back(std::move(s));
    }
    statement.BindSources(std::move(sources));
    auto result = statement.Open(500);
    const bool tables = LowerCase(kind) == "tables";
    while (result->Fetch()) {
        TSpecificOptions row;
        // Values are named by the query's column list, in order, and a SQL null becomes "".
        for (size_t i = 0; i < query.Columns.size() && i < result->Columns().size(); ++i) {
            const TDacFieldView v = result->Value(i);
            row[query.Columns[i]] = v.IsNull ? std::string() : std::string(v.Data);
        }
        // Dropped tables wait in the recycle bin under system names until purged.
        if (tables && row["TABLE_NAME"].starts_with("BIN$")) {
            Notice(fmt::format("Oracle: {}.{} is in the recycle bin and is not listed", row["TABLE_SCHEMA"],
                               row["TABLE_NAME"]));
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::unique_ptr<IDacSession> TOracleProvider::Connect(const TDacConnectParams& params) {
    // Each session gets its own connection state on the one process environment.
    auto connection = std::make_shared<TOciConnection>();
    connection->Environment = TOciEnvironment::Instance();
    auto session = std::make_unique<TOracleSession>(connection);
    // If Open throws, the session is destroyed on the way out, and its destructor releases
    // whatever Open had set up.
    session->Open(params);
    return session;
}

TOracleMetaDataQuery OracleMetaDataQuery(const std::string& kind, const TSpecificOptions& restrictions) {
    TOracleMetaDataQuery q;
    // Adds one equality condition per non-empty restriction, bound under the restriction's own
    // name. An empty TABLE_SCHEMA still limits results to the current schema; other empty
    // restrictions add nothing. Example: kind columns with only TABLE_NAME=EMP gives OWNER =
    // SYS_CONTEXT(...) AND TABLE_NAME = :TABLE_NAME with one bind.
    auto restrict = [&](const char* name, const char* column) {
        const std::string value = Option(restrictions, name);
        if (value.empty()) {
            // Without a schema the session's current schema is meant, not every owner's tables.
            return std::string(name) == "TABLE_SCHEMA"
                       ? fmt::format(" AND {} = SYS_CONTEXT('USERENV','CURRENT_SCHEMA')", column)
                       : std::string();
        }
        q.Binds.emplace_back(name, value);
        return fmt::format(" AND {} = :{}", column, name);
    };
    // Kinds are matched case-insensitively.
    const std::string k = LowerCase(kind);
    if (k == "tables") {
        q.Columns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"};
        const std::string type = LowerCase(Option(restrictions, "TABLE_TYPE"));
        const std::string schema = restrict("TABLE_SCHEMA", "OWNER");
        const std::string table = Option(restrictions, "TABLE_NAME");
        // Bound once, although both parts of the union refer to :TABLE_NAME.
        if (!table.empty()) {
            q.Binds.emplace_back("TABLE_NAME", table);
        }
        std::vector<std::string> parts;
        if (type.empty() || type == "table") {
            parts.push_back(
                "SELECT NULL TABLE_CATALOG, OWNER TABLE_SCHEMA, TABLE_NAME, 'TABLE' TABLE_TYPE "
                "FROM ALL_TABLES WHERE DROPPED = 'NO'" +
                schema + (table.empty() ? "" : " AND TABLE_NAME = :TABLE_NAME"));
        }
        if (type.empty() || type == "view") {
            parts.push_back(
                "SELECT NULL TABLE_CATALOG, OWNER TABLE_SCHEMA, VIEW_NAME TABLE_NAME, 'VIEW' TABLE_TYPE "
                "FROM ALL_VIEWS WHERE 1=1" +
                schema + (table.empty() ? "" : " AND VIEW_NAME = :TABLE_NAME"));
        }
        // A table type other than table or view leaves out both parts: no Sql and no binds, so
        // MetaData returns no rows.
        if (parts.empty()) {
            q.Binds.clear();
            return q;
        }
        q.Sql = parts.size() == 2 ? parts[0] + " UNION ALL " + parts[1] : parts[0];
        // Positional, because a union takes its column names from its first part: schema, then
        // name.
        q.Sql += " ORDER BY 2, 3";
    } else if (k == "columns") {
        q.Columns = {"TABLE_SCHEMA", "TABLE_NAME",     "COLUMN_NAME", "COLUMN_POSITION", "DATA_TYPE",
                     "DATA_LENGTH",  "DATA_PRECISION", "DATA_SCALE",  "NULLABLE",        "DEFAULT_VALUE"};
        // DATA_LENGTH gives the length in characters when the column has one and in bytes
        // otherwise. NULLABLE becomes 1 unless the dictionary says N.
        q.Sql =
            "SELECT OWNER TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, COLUMN_ID COLUMN_POSITION, DATA_TYPE, "
            "DECODE(CHAR_LENGTH, 0, DATA_LENGTH, CHAR_LENGTH) DATA_LENGTH, DATA_PRECISION, DATA_SCALE, "
            "DECODE(NULLABLE, 'N', 0, 1) NULLABLE, "
            "DATA_DEFAULT DEFAULT_VALUE FROM ALL_TAB_COLUMNS WHERE 1=1" +
            restrict("TABLE_SCHEMA", "OWNER") + restrict("TABLE_NAME", "TABLE_NAME") +
            " ORDER BY OWNER, TABLE_NAME, COLUMN_ID";
    } else if (k == "indexes") {
        q.Columns = {"TABLE_SCHEMA", "TABLE_NAME", "INDEX_NAME", "UNIQUE"};
        q.Sql =
            "SELECT TABLE_OWNER TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, "
            "DECODE(UNIQUENESS, 'UNIQUE', 1, 0) \"UNIQUE\" FROM ALL_INDEXES WHERE 1=1" +
            restrict("TABLE_SCHEMA", "TABLE_OWNER") + restrict("TABLE_NAME", "TABLE_NAME") +
            restrict("INDEX_NAME", "INDEX_NAME") + " ORDER BY TABLE_OWNER, TABLE_NAME, INDEX_NAME";
    } else if (k == "indexcolumns") {
        q.Columns = {"TABLE_SCHEMA", "TABLE_NAME", "INDEX_NAME", "COLUMN_NAME", "COLUMN_POSITION"};
        q.Sql =
            "SELECT TABLE_OWNER TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, COLUMN_NAME, COLUMN_POSITION "
            "FROM ALL_IND_COLUMNS WHERE 1=1" +
            restrict("TABLE_SCHEMA", "TABLE_OWNER") + restrict("TABLE_NAME", "TABLE_NAME") +
            restrict("INDEX_NAME", "INDEX_NAME") +
            " ORDER BY TABLE_OWNER, TABLE_NAME, INDEX_NAME, COLUMN_POSITION";
    } else {
        throw EDatabaseError("Unknown metadata kind: " + kind);
    }
    return q;
}

namespace {
// The comma expression runs the registration during static initialisation; the flag itself is
// never read.
const bool kRegistered =
    (RegisterDacProvider("Oracle", [] { return std::make_unique<TOracleProvider>(); }), true);
}  // namespace

}  // namespace verrandel
