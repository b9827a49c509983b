#pragma once
// Runs the text of a SQL window on the window's own session: a text that starts with "select"
// or "pragma" opens as a query (the result stays open for the grid to read), anything else runs
// as a script statement by statement, stopping at the first error. No Qt: the window calls Run
// on a worker thread and Cancel from the GUI thread.
//
// Threading: Run is called from one thread at a time; Cancel may be called from any thread while
// Run is running. The open query of a result is used by the GUI thread after Run returned.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace verrandel {

class IDacSession;
class TUniConnection;
class TUniQuery;
class TDBDictionary;

struct TSqlRunResult {
    // An open query for the grid (owned by the result, on the runner's connection); null when
    // the text ran as a script without a row-returning statement, or failed.
    std::unique_ptr<TUniQuery> Query;
    bool RecordCounted = false;
    int64_t RecordCount = 0;
    int64_t AffectedTotal = 0;
    // The error text as the information box shows it; empty on success.
    std::string Error;
    bool Cancelled = false;
};

class TSqlRunner {
public:
    // `connection`: the session the window's statements run on (the runner owns it; it is
    // opened on the first run). `dictionary` answers whether a statement's rows can be counted;
    // not owned, may be null (then rows are always counted).
    TSqlRunner(std::unique_ptr<TUniConnection> connection, TDBDictionary* dictionary);
    ~TSqlRunner();

    // A connection with the same provider, server, user and options as `like`, closed.
    static std::unique_ptr<TUniConnection> CopyConnection(const TUniConnection& like);

    // Called on the running thread each time the affected total passes a multiple of 1,000.
    std::function<void(int64_t affectedTotal)> OnProgress;

    // Runs `text` (substitution already done). Never throws: every failure ends in Error.
    TSqlRunResult Run(const std::string& text);
    // Asks the server to stop the statement that runs now (MySQL: KILL QUERY on a second
    // session, run on a thread of its own; Oracle: a break of the running call, which then fails
    // with ORA-01013) and stops a script before its next statement. Returns at once.
    void Cancel();
    bool Running() const { return FRunning; }

    TUniConnection& Connection() { return *FConnection; }

private:
    void RunQuery(const std::string& text, TSqlRunResult& result);
    void RunScript(const std::string& text, TSqlRunResult& result);
    void ReadSessionId();

    std::unique_ptr<TUniConnection> FConnection;
    TDBDictionary* FDictionary = nullptr;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FCancelled{false};
    std::mutex FSessionIdLock;
    std::string FSessionId;  // the server's id of FConnection's session, "" when unknown
    // The session a Run uses while it runs, for servers whose own session ends a call from
    // another thread (Oracle); null otherwise. Guarded by FSessionIdLock.
    IDacSession* FBreakSession = nullptr;
};

// Checks a text before any of it runs: throws EDatabaseError naming the line where an
// unterminated quote or comment starts.
void CheckSqlText(const std::string& text, const std::string& providerName);

}  // namespace verrandel
