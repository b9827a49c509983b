#pragma once
// The interface each database provider implements (dac/mysql, dac/oracle). Generic classes
// (TUniConnection, TUniQuery, TUniScript, TUniLoader, TUniMetaData) work only through it.
//
// Threading: a session and its statements are used from one thread at a time.
// Errors: every operation throws EDatabaseError carrying the server's or client library's own
// message text; callers add their context.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dac/UDacTypes.h"

namespace verrandel {

struct TDacConnectParams {
    std::string Server;  // host name, or for Oracle a TNS alias or host:port:sid / EZConnect
    int Port = 0;        // 0: provider default
    std::string Username;
    std::string Password;
    std::string Database;      // schema (MySQL); unused by Oracle
    TSpecificOptions Options;  // provider options ("UseUnicode", "Direct", "ConnectMode", ...)
};

// An open result set read forward in blocks of the fetch size.
class IDacResult {
public:
    virtual ~IDacResult() = default;
    virtual const std::vector<TDacColumn>& Columns() const = 0;
    // Moves to the next row; false at the end. The first call moves to the first row.
    virtual bool Fetch() = 0;
    virtual TDacFieldView Value(size_t column) const = 0;
    // As Value, for a reader that uses only DateTime of a date kind column: Data may then be
    // left empty (a provider that renders it for every Value call skips that here).
    virtual TDacFieldView DateTimeValue(size_t column) const { return Value(column); }
};

// A statement with positional parameters. The SQL given to the provider has the named
// parameters of the user text already replaced by the provider's placeholder at each occurrence;
// Bind receives one value per occurrence in order.
class IDacStatement {
public:
    virtual ~IDacStatement() = default;
    virtual void Prepare() = 0;  // may be called again; no-op when prepared
    virtual bool Prepared() const = 0;
    // Binds one value per placeholder occurrence, with the field type to bind as.
    virtual void Bind(const std::vector<const TDacParam*>& occurrences) = 0;
    // Runs a statement that returns no rows; the result is the number of affected rows.
    virtual int64_t Execute() = 0;
    // Runs it once per array element 0..rows-1 of every bound parameter, in as few round trips
    // as the provider can; returns the total affected rows.
    virtual int64_t ExecuteArray(size_t rows) = 0;
    // Runs a statement that returns rows; fetchRows is the block size of each round trip.
    // Other statements of the same session may run while the result is open.
    virtual std::unique_ptr<IDacResult> Open(int fetchRows) = 0;
    // Whether OpenStreaming streams this statement's rows (prepares it first). Providers and
    // statements without a streaming read answer false.
    virtual bool StreamsRows() { return false; }
    // Opens the rows for one read from first to last, as fast as the provider can deliver them:
    // where StreamsRows() is true the rows stream as they are read, and the session belongs to
    // the result until its last row is read or it is closed. A statement run on the session
    // before that first takes the rest of the rows into memory, so it runs correctly but memory
    // is no longer flat. Closing early reads the rest of the rows and drops them. An error of a
    // stream may surface long after the open, so its message names the statement. Otherwise as
    // Open.
    virtual std::unique_ptr<IDacResult> OpenStreaming(int fetchRows) { return Open(fetchRows); }
};

// Columns of a bulk load, in the order rows give their values.
struct TDacLoadColumn {
    std::string Name;
    TFieldType FieldType = TFieldType::ftString;
};

// One open database session.
class IDacSession {
public:
    virtual ~IDacSession() = default;
    virtual void Close() = 0;
    virtual bool Ping() = 0;
    // Asks the server to stop the call that is running on this session; the call then fails.
    // The one operation that may be called from another thread. No-op where unsupported.
    virtual void Cancel() {}
    virtual std::string ServerVersion() = 0;
    // The provider's placeholder for occurrence n (0-based, counted per name) of a named
    // parameter: "?" for MySQL,
    // ":name" is kept by Oracle (the provider receives the name).
    virtual std::string Placeholder(const std::string& name, size_t occurrence) const = 0;
    virtual std::unique_ptr<IDacStatement> CreateStatement(const std::string& sql) = 0;
    // Runs SQL text unprepared (DDL, session commands, statements the server cannot prepare).
    // Returns the affected rows; -1 when the statement returned rows (they are read and dropped).
    virtual int64_t ExecuteDirect(const std::string& sql) = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    // The number of warnings the last statement raised, as the server reported it with the
    // statement's own answer (no round trip); -1 when the provider cannot tell.
    virtual int64_t LastWarningCount() const { return -1; }
    // Loads rows into a table in the provider's fastest way. rows(values) is called until it
    // returns false; each call fills one value per column (nullptr for NULL). Returns rows loaded.
    using TRowSource = std::function<bool(std::vector<const std::string*>& values)>;
    virtual int64_t BulkLoad(const std::string& qualifiedTable, const std::vector<TDacLoadColumn>& columns,
                             const TRowSource& rows) = 0;
    // The schema (MySQL database, Oracle user) the session works in.
    virtual std::string CurrentSchema() = 0;
    // Catalog rows of one metadata kind ("Tables", "Columns", "Indexes", "IndexColumns") with the
    // columns and restrictions listed in dac/UUniMetaData.h; throws for an unknown kind.
    virtual std::vector<TSpecificOptions> MetaData(const std::string& kind,
                                                   const TSpecificOptions& restrictions) = 0;
};

class IDacProvider {
public:
    virtual ~IDacProvider() = default;
    virtual std::string Name() const = 0;  // "MySQL", "Oracle"
    virtual std::unique_ptr<IDacSession> Connect(const TDacConnectParams& params) = 0;
};

// Providers register themselves by name at start-up (a static registrar object in the provider's
// source file; the core library is linked whole so registrars are never dropped). Lookups ignore
// case.
void RegisterDacProvider(const std::string& name, std::function<std::unique_ptr<IDacProvider>()> factory);
// Throws EDatabaseError "Provider is not registered: <name>" when none matches.
std::unique_ptr<IDacProvider> CreateDacProvider(const std::string& name);

}  // namespace verrandel
