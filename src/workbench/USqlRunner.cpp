/*
 * Runs the text of a SQL window on the runner's own connection. Run connects when needed, records
 * either the server's session id (MySQL) or the session to break (other providers), checks the
 * text for unterminated quotes or comments, then opens it as a query or runs it as a script by its
 * first word, turning every exception into the result's Error. Cancel, called from another thread,
 * sets FCancelled and either breaks the running call or kills it through a second connection.
 * FSessionIdLock guards FSessionId and FBreakSession, which the running thread and Cancel's thread
 * both touch.
 */
#include "workbench/USqlRunner.h"

#include <thread>

#include "app/ULog.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "dac/UUniScript.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

// Names are matched in any letter case; any other provider gets the generic dialect.
TScriptDialect DialectOfProvider(const std::string& providerName) {
    if (SameText(providerName, "MySQL")) {
        return TScriptDialect::MySQL;
    }
    if (SameText(providerName, "Oracle")) {
        return TScriptDialect::Oracle;
    }
    return TScriptDialect::Generic;
}

constexpr int64_t KProgressStep = 1000;

}  // namespace

// The split statements are discarded: only the exception thrown on bad text matters.
void CheckSqlText(const std::string& text, const std::string& providerName) {
    (void)SplitSqlScript(text, DialectOfProvider(providerName));
}

TSqlRunner::TSqlRunner(std::unique_ptr<TUniConnection> connection, TDBDictionary* dictionary)
    : FConnection(std::move(connection)), FDictionary(dictionary) {}

TSqlRunner::~TSqlRunner() = default;

// Only logon fields are copied, not the connected state, so the copy starts closed.
std::unique_ptr<TUniConnection> TSqlRunner::CopyConnection(const TUniConnection& like) {
    auto copy = std::make_unique<TUniConnection>();
    copy->ProviderName = like.ProviderName;
    copy->Server = like.Server;
    copy->Port = like.Port;
    copy->Username = like.Username;
    copy->Password = like.Password;
    copy->Database = like.Database;
    copy->SpecificOptions = like.SpecificOptions;
    return copy;
}

// Read after each new connect, since a new session has a new id; other providers leave it "", so
// Cancel never issues a kill for them.
void TSqlRunner::ReadSessionId() {
    std::string id;
    if (SameText(FConnection->ProviderName, "MySQL")) {
        TUniQuery query(FConnection.get());
        query.SetSql("select connection_id()");
        query.Open();
        if (!query.Eof()) {
            id = std::string(query.Value(0).Data);
        }
    }
    const std::lock_guard<std::mutex> lock(FSessionIdLock);
    FSessionId = id;
}

TSqlRunResult TSqlRunner::Run(const std::string& text) {
    TSqlRunResult result;
    FRunning = true;
    // Reset at the start so a Cancel aimed at an earlier run does not stop this one.
    FCancelled = false;
    try {
        if (!FConnection->Connected()) {
            FConnection->Connect();
            ReadSessionId();
        }
        if (!SameText(FConnection->ProviderName, "MySQL")) {
            // Other servers end a call through the session itself (Oracle: OCIBreak).
            const std::lock_guard<std::mutex> lock(FSessionIdLock);
            FBreakSession = &FConnection->Session();
        }
        // An unterminated quote or comment stops the text before anything runs.
        CheckSqlText(text, FConnection->ProviderName);
        // The first word picks the path: "  SELECT 1" opens as a query, while "with x as (select
        // 1) select * from x" runs as a script.
        const std::string lower = LowerCase(Trim(text));
        if (StartsText("select", lower) || StartsText("pragma", lower)) {
            RunQuery(text, result);
        } else {
            RunScript(text, result);
        }
    } catch (const std::exception& e) {
        result.Query.reset();
        result.Error = Trim(e.what());
    }
    {
        const std::lock_guard<std::mutex> lock(FSessionIdLock);
        // Cleared after every run, successful or not, so a late Cancel never breaks a session that
        // no longer runs this statement.
        FBreakSession = nullptr;
    }
    result.Cancelled = FCancelled;
    FRunning = false;
    return result;
}

void TSqlRunner::RunQuery(const std::string& text, TSqlRunResult& result) {
    const std::string lower = LowerCase(Trim(text));
    bool count = FDictionary == nullptr || FDictionary->CanCountRecords(text);
    if (StartsText("pragma", lower) || Contains(lower, " pivot")) {
        count = false;
    }
    bool retriedInvalid = false;
    while (true) {
        auto query = std::make_unique<TUniQuery>(FConnection.get());
        query->FetchRows = 50;
        query->SpecificOptions["FetchAll"] = "False";
        query->RecordCountOnOpen = count;
        query->SetSql(text);
        try {
            query->Open();
        } catch (const EVerrandelError& e) {
            const std::string message = Trim(e.Message());
            // "Invalid expression" is retried once on a fresh query with the same settings; a
            // second one is thrown.
            if (message == "Invalid expression" && !retriedInvalid) {
                retriedInvalid = true;
                continue;
            }
            // These messages, while counting, retry the open without counting; since count is then
            // false this retry happens at most once.
            if (count && (StartsText("23", message) ||
                          StartsText("Cannot access field 'count(*)' as type Integer", message))) {
                count = false;
                continue;
            }
            throw;
        }
        result.RecordCounted = count;
        result.RecordCount = count ? query->RecordCount() : 0;
        result.Query = std::move(query);
        return;
    }
}

void TSqlRunner::RunScript(const std::string& text, TSqlRunResult& result) {
    auto query = std::make_unique<TUniQuery>(FConnection.get());
    query->FetchRows = 50;
    query->SpecificOptions["FetchAll"] = "False";
    TUniScript script(FConnection.get());
    script.SQL = text;
    script.DataSet = query.get();
    size_t ran = 0;
    // After each statement the affected rows add up; progress fires when the total crosses a
    // multiple of 1,000, e.g. 950 plus 100 gives 1050, and 950/1000 is 0 while 1050/1000 is 1, so
    // OnProgress(1050) is called.
    script.AfterExecute = [&](const std::string&, int64_t affected) {
        ++ran;
        if (affected > 0) {
            const int64_t before = result.AffectedTotal;
            result.AffectedTotal += affected;
            if (result.AffectedTotal / KProgressStep != before / KProgressStep && OnProgress) {
                OnProgress(result.AffectedTotal);
            }
        }
        // A cancel stops the script before its next statement by throwing EAbort into the script,
        // which reports it through OnError.
        if (FCancelled) {
            throw EAbort();
        }
    };
    std::string error;
    script.OnError = [&](const std::string&, const std::string& message, TUniScript::TErrorAction& action) {
        action = TUniScript::TErrorAction::Abort;
        // The abort thrown above is told apart from a server error by its message, so a stop reads
        // "Execution stopped.".
        if (FCancelled && message == EAbort().Message()) {
            error = "Execution stopped.";
        } else {
            error = message;
        }
    };
    script.Execute();
    if (!error.empty()) {
        // Statements run with the session's automatic commit: what ran before the error stays.
        result.Error = error + "\r\n\r\n" + std::to_string(ran) +
                       " statement(s) ran before it and stay committed; the rest did not run.";
        return;
    }
    // The query is kept only when a statement left rows open on it.
    if (query->Active()) {
        result.Query = std::move(query);
    }
}

void TSqlRunner::Cancel() {
    // The flag is set first, so a script stops before its next statement even when no server call
    // is interrupted.
    FCancelled = true;
    std::string id;
    {
        const std::lock_guard<std::mutex> lock(FSessionIdLock);
        // The break is done under the lock so Run cannot clear the session while it is used.
        if (FBreakSession != nullptr) {
            FBreakSession->Cancel();
            return;
        }
        id = FSessionId;
    }
    // Without a session id or a running statement only the flag is set.
    if (id.empty() || !FRunning) {
        return;
    }
    // The kill needs its own session: ours is busy with the statement.
    std::shared_ptr<TUniConnection> killer = CopyConnection(*FConnection);
    // The detached thread owns the copied connection through the shared_ptr, so Cancel returns at
    // once; failures only reach the log.
    std::thread([killer, id]() {
        try {
            killer->Connect();
            killer->ExecSQL("KILL QUERY " + id);
            killer->Disconnect();
        } catch (const std::exception& e) {
            TLog::Global().Error(std::string("Stop Execute: ") + e.what());
        }
    }).detach();
}

}  // namespace verrandel
