/*
 * Holds the write executors' shared bookkeeping and MySQL error handling, the overlapped batch
 * pipeline, and the factory that picks an executor by method name. A row sent in an open
 * transaction is held in FHeld, which is kept sorted by row; Settle gives a row its final outcome
 * and flags any held copy so it is not reported twice. ConfirmHeld or FailHeld turns the remaining
 * held rows into outcomes once the transaction commits or is lost. AbortOnFatal sorts out database
 * errors: a lock wait, a MySQL deadlock or a lost connection fails the held rows, rolls back and
 * throws ETransactionLost, while any other error returns to the caller. SendBatch collects the
 * previous asynchronous send before it shifts the next batch, so the connection is in use by one
 * batch at a time.
 */
#include "writing/UDBWriteExecutor.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/ULog.h"
#include "platform/UStrUtils.h"
#include "writing/UWriteExecutors.h"

namespace verrandel {
namespace {

// Room left in a packet for the command byte and the protocol's own fields.
constexpr int64_t kPacketOverhead = 1024;

}  // namespace

int64_t ReadWarningCount(TUniConnection& connection) {
    // The statement's answer carries the count in 16 bits: a full count may stand for more.
    const int64_t reported = connection.Session().LastWarningCount();
    // A negative count, or one of 0xFFFF, is read again with a query. The last row read wins, and
    // a value that does not parse leaves 0; a reported count of 3, for example, is returned
    // without any query.
    if (reported >= 0 && reported < 0xFFFF)
        return reported;
    TUniQuery query(&connection);
    query.SetSql("SELECT @@warning_count");
    query.Open();
    int64_t count = 0;
    while (!query.Eof()) {
        long long value = 0;
        if (TryStrToInt64(query.Value(0).Data, value))
            count = value;
        query.Next();
    }
    return count;
}

bool IsDuplicateKeyError(const EDatabaseError& e) {
    return e.Code == 1062 || e.Code == 1586;  // ER_DUP_ENTRY, ER_DUP_ENTRY_WITH_KEY_NAME
}

bool IsLockWaitError(const EDatabaseError& e) {
    return e.Code == 1205;  // ER_LOCK_WAIT_TIMEOUT: row locks and metadata locks alike
}

bool IsConnectionLost(const EDatabaseError& e, TUniConnection& connection) {
    switch (e.Code) {
        case 2006:  // CR_SERVER_GONE_ERROR
        case 2013:  // CR_SERVER_LOST
        case 2055:  // CR_SERVER_LOST_EXTENDED
        case 1927:  // ER_CONNECTION_KILLED
        case 1053:  // ER_SERVER_SHUTDOWN
        case 1153:  // ER_NET_PACKET_TOO_LARGE: the server closes the session
        case 4031:  // ER_CLIENT_INTERACTION_TIMEOUT
            return true;
        default:
            break;
    }
    // For any other code the server is pinged. A failed ping, or one that throws, counts as lost,
    // so an unknown error on a dead session still ends the item.
    try {
        return !connection.Ping();
    } catch (const std::exception&) {
        return true;
    }
}

TUniConnection& TDBWriteExecutor::Connection() const {
    // Throws instead of returning a null reference, so each caller fails with this message when no
    // statement is bound.
    if (FQuery == nullptr || FQuery->Connection() == nullptr)
        throw EDatabaseError("The writer's statement is not bound to a connection");
    return *FQuery->Connection();
}

bool TDBWriteExecutor::IsMysql() const {
    return SameText(Connection().ProviderName, "mysql");
}

void TDBWriteExecutor::ReadSessionLimits() {
    if (!IsMysql())
        return;
    TUniQuery query(&Connection());
    query.SetSql("SELECT @@SESSION.max_allowed_packet, @@SESSION.innodb_lock_wait_timeout");
    query.Open();
    if (!query.Eof()) {
        long long packet = 0, wait = 0;
        // A limit already set through SetPacketLimit is kept. Otherwise the usable limit is
        // max_allowed_packet less kPacketOverhead: 67108864 gives 67107840. A value at or below
        // the overhead leaves 0, which Fits treats as no limit.
        if (FPacketLimit <= 0 && TryStrToInt64(query.Value(0).Data, packet) && packet > kPacketOverhead)
            FPacketLimit = packet - kPacketOverhead;
        if (TryStrToInt64(query.Value(1).Data, wait))
            FLockWaitSeconds = wait;
    }
    TLog::Global().Debug(fmt::format("Write executor: statements up to {} bytes, lock wait up to {} s",
                                     FPacketLimit, FLockWaitSeconds));
}

void TDBWriteExecutor::TakeOutcomes(std::vector<TRowOutcome>& out) {
    if (FOutcomes.empty())
        return;
    // When out is empty the two vectors are swapped, handing over the storage without moving
    // elements. Otherwise the outcomes are appended by move and FOutcomes is cleared, so no
    // outcome is taken twice.
    if (out.empty()) {
        out.swap(FOutcomes);
        return;
    }
    out.insert(out.end(), std::make_move_iterator(FOutcomes.begin()),
               std::make_move_iterator(FOutcomes.end()));
    FOutcomes.clear();
}

TDBWriteExecutor::THeldRow* TDBWriteExecutor::FindHeld(int64_t row) {
    // The binary search depends on FHeld being sorted ascending by row, which Hold keeps true.
    const auto at = std::lower_bound(FHeld.begin(), FHeld.end(), row,
                                     [](const THeldRow& held, int64_t r) { return held.Outcome.Row < r; });
    return at != FHeld.end() && at->Outcome.Row == row ? &*at : nullptr;
}

void TDBWriteExecutor::Settle(int64_t row, TRowResult result, std::string reason, bool maybeCommitted) {
    // A held row that is settled on its own, such as a retried row, is flagged so ConfirmHeld and
    // FailHeld skip it; this outcome is then the only one the row gets.
    if (THeldRow* held = FindHeld(row))
        held->Settled = true;
    FOutcomes.push_back(TRowOutcome{row, result, std::move(reason), maybeCommitted});
}

void TDBWriteExecutor::Hold(int64_t row, TRowResult result, std::string reason) {
    TRowOutcome outcome{row, result, std::move(reason), false};
    // Rows usually arrive in ascending order, so appending is the common path. A row held again
    // replaces its entry and clears Settled; an out-of-order row is inserted at its sorted place.
    if (FHeld.empty() || FHeld.back().Outcome.Row < row) {
        FHeld.push_back(THeldRow{std::move(outcome), false});
    } else if (THeldRow* held = FindHeld(row)) {
        *held = THeldRow{std::move(outcome), false};
    } else {
        const auto at = std::lower_bound(FHeld.begin(), FHeld.end(), row,
                                         [](const THeldRow& h, int64_t r) { return h.Outcome.Row < r; });
        FHeld.insert(at, THeldRow{std::move(outcome), false});
    }
}

void TDBWriteExecutor::ConfirmHeld() {
    // Held rows that were not settled become final outcomes in row order. FHeld is emptied so the
    // next transaction starts with no held rows.
    for (THeldRow& held : FHeld) {
        if (!held.Settled)
            FOutcomes.push_back(std::move(held.Outcome));
    }
    FHeld.clear();
}

void TDBWriteExecutor::FailHeld(const std::string& reason, bool maybeCommitted) {
    for (const THeldRow& held : FHeld) {
        if (!held.Settled)
            FOutcomes.push_back(TRowOutcome{held.Outcome.Row, TRowResult::rrFailed, reason, maybeCommitted});
    }
    FHeld.clear();
}

void TDBWriteExecutor::Abort(const std::string& reason, bool maybeCommitted) {
    // Held rows are failed before the rollback, so they have outcomes even when the rollback
    // throws.
    FailHeld(reason, maybeCommitted);
    try {
        // A rollback error is swallowed, so ETransactionLost with the given reason is thrown in
        // every case.
        if (Connection().Connected() && Connection().InTransaction())
            Connection().Rollback();
    } catch (const std::exception&) {
        // the session is gone; the server rolled the transaction back
    }
    throw ETransactionLost(reason);
}

void TDBWriteExecutor::AbortOnFatal(const EDatabaseError& e, const std::string& context, bool duringCommit) {
    const std::string where = context.empty() ? std::string() : context + "\r\n";
    // The checks run in this order: lock wait, then deadlock (MySQL only), then lost connection.
    // Each Abort throws, so at most one message is produced. The lock-wait message names the table
    // and the seconds read by ReadSessionLimits.
    if (IsLockWaitError(e)) {
        Abort(
            fmt::format("{}{}\r\nThe table {} is locked by another session: the lock was not granted within "
                        "{} s (the session's lock_wait_timeout and innodb_lock_wait_timeout, set by "
                        "[DBWrite] LockWaitTimeout in config.ini). The rows of this batch are not written.",
                        where, e.what(), FSqlCreator->GetQualifiedTableName(), FLockWaitSeconds));
    }
    if (e.Code == 1213 && IsMysql())  // ER_LOCK_DEADLOCK: the server rolled the transaction back
        Abort(where + e.what() + "\r\nThe transaction was rolled back.");
    if (IsConnectionLost(e, Connection())) {
        // Only a connection lost during a commit marks the rows as maybe committed.
        if (duringCommit)
            Abort(where + e.what() +
                      "\r\nThe connection was lost while committing: the rows of this batch may or "
                      "may not be committed.",
                  true);
        Abort(where + e.what() + "\r\nThe connection was lost; the rows of this batch are not committed.");
    }
}

std::string TDBWriteExecutor::PacketMessage(int64_t bytes) const {
    return fmt::format(
        "The row needs a statement of {} bytes, more than the server's max_allowed_packet allows ({} bytes "
        "usable). Raise max_allowed_packet on the server (SET GLOBAL max_allowed_packet = ..., or "
        "max_allowed_packet in the server's configuration), or set RaiseServerPacketLimit=1 in section "
        "[DBWrite] of config.ini.",
        bytes, FPacketLimit);
}

std::string TDBWriteExecutor::WarningText(int64_t warnings) {
    return "The server altered or skipped the row (" + std::to_string(warnings) + " warning(s))";
}

void TDBWriteExecutor::OpenBatchTransaction() {
    // The error goes through AbortOnFatal first; a non-fatal one is rethrown to the caller
    // unchanged.
    try {
        Connection().StartTransaction();
    } catch (const EDatabaseError& e) {
        AbortOnFatal(e, "START TRANSACTION", false);
        throw;
    }
}

void TDBWriteExecutor::CommitBatch(bool last) {
    try {
        if (last) {
            Connection().Commit();
        } else {
            // COMMIT AND CHAIN opens the next transaction in the same round trip.
            Connection().ExecSQL("COMMIT AND CHAIN");
        }
    } catch (const EDatabaseError& e) {
        // A fatal commit error aborts with its own message. Any other commit error aborts as well,
        // so ConfirmHeld is reached only after a successful commit.
        AbortOnFatal(e, "COMMIT", true);
        // A commit the server refused leaves nothing of the batch.
        Abort(std::string("COMMIT\r\n") + e.what() + "\r\nThe rows of this batch are not committed.");
    }
    ConfirmHeld();
}

void TDBWriteExecutor::RollbackBatch() {
    try {
        Connection().Rollback();
    } catch (const EDatabaseError& e) {
        AbortOnFatal(e, "ROLLBACK", false);
    }
}

void TDBWriteExecutor::CommitRow(int64_t row, TRowResult result, std::string reason) {
    try {
        Connection().Commit();
    } catch (const EDatabaseError& e) {
        const std::string message = std::string("COMMIT\r\n") + e.what();
        // The row is settled as failed and maybe committed before AbortOnFatal and Abort throw, so
        // it keeps an outcome. The Settle at the end is reached only when the commit succeeds.
        Settle(row, TRowResult::rrFailed,
               message + "\r\nThe connection was lost while committing: the row may or may not be committed.",
               true);
        AbortOnFatal(e, "COMMIT", false);
        Abort(message);
    }
    Settle(row, result, std::move(reason));
}

void TDBWriteExecutor::RunCheckedRow(int64_t row, const std::string& sql) {
    TUniConnection& connection = Connection();
    OpenBatchTransaction();
    int64_t affected = 0;
    int64_t warnings = 0;
    try {
        affected = connection.ExecSQL(sql);
        warnings = ReadWarningCount(connection);
    } catch (const EDatabaseError& e) {
        // The row is settled with this statement's error before AbortOnFatal can throw. A
        // non-fatal error then rolls back this row alone.
        Settle(row, TRowResult::rrFailed, sql + "\r\n" + e.what());
        AbortOnFatal(e, "", false);
        RollbackBatch();
        return;
    }
    // With 1 row affected and 0 warnings the row is written; with 0 affected and 1 warning it is
    // skipped as a duplicate; with 1 affected and 2 warnings it is rolled back and failed.
    if (affected == 1 && warnings == 0) {
        CommitRow(row, TRowResult::rrWritten, {});
    } else if (affected == 0 && warnings == 1) {
        // A row skipped with one warning is a duplicate of a unique key.
        CommitRow(row, TRowResult::rrSkipped, kDuplicateReason);
    } else {
        RollbackBatch();
        Settle(row, TRowResult::rrFailed, sql + "\r\n" + WarningText(warnings));
    }
}

void TOverlappedBatchExecutor::SendBatch(bool last) {
    try {
        // Collecting first means only one batch uses the connection at a time. If collecting ends
        // the item, the rows being built fail with its message too.
        CollectBatch();
    } catch (const ETransactionLost& e) {
        FailBuilding(e.what());
        throw;
    }
    if (FBuildingRows.empty()) {
        // With nothing left to send, the last call still commits a checked transaction that an
        // earlier COMMIT AND CHAIN left open.
        if (last && FChecked && Connection().InTransaction())
            CommitBatch(true);
        return;
    }
    // The batch leaves the builder first, so an error below never sends its rows twice.
    std::swap(FBuildingRows, FInFlightRows);
    FBuildingRows.clear();
    ShiftBatch();
    // Rows are held before sending, so each gets its outcome through ConfirmHeld, through its own
    // Settle during a retry, or through FailHeld.
    for (int64_t row : FInFlightRows) Hold(row);
    if (!FChecked) {
        try {
            // Without a check the batch is sent on this thread. A failing batch goes to
            // RetryShifted, which settles each row, so ConfirmHeld is skipped on that path.
            SendShifted(Connection());
        } catch (const EDatabaseError& e) {
            RetryShifted(e.what());
            return;
        }
        ConfirmHeld();
        return;
    }
    // SendChecked gets a reference to the connection on another thread. This thread goes back to
    // building rows and does not use the connection until CollectBatch; the last batch is
    // collected at once.
    FSending = std::async(std::launch::async, &TOverlappedBatchExecutor::SendChecked, this,
                          std::ref(Connection()), last);
    if (last)
        CollectBatch();
}

void TOverlappedBatchExecutor::SendBatchBefore(int64_t row) {
    try {
        SendBatch(false);
    } catch (const ETransactionLost& e) {
        Settle(row, TRowResult::rrFailed, e.what());
        throw;
    }
}

TOverlappedBatchExecutor::TSent TOverlappedBatchExecutor::SendChecked(TUniConnection& connection, bool last) {
    TSent sent;
    try {
        // A transaction is opened only when none is open; after COMMIT AND CHAIN one already is.
        if (!connection.InTransaction())
            connection.StartTransaction();
        // A failed check returns with neither Committed nor Error set, which CollectBatch treats
        // as rollback and retry.
        if (!SendShifted(connection))
            return sent;
    } catch (...) {
        sent.Error = std::current_exception();
        return sent;
    }
    try {
        if (last) {
            connection.Commit();
        } else {
            connection.ExecSQL("COMMIT AND CHAIN");
        }
        sent.Committed = true;
    } catch (...) {
        sent.Error = std::current_exception();
        sent.DuringCommit = true;
    }
    return sent;
}

void TOverlappedBatchExecutor::CollectBatch() {
    if (!FSending.valid())
        return;
    // get() blocks until the send finishes and leaves the future invalid, so a second call returns
    // at once.
    const TSent sent = FSending.get();
    if (sent.Committed) {
        // SettleCommitted runs before ConfirmHeld, so a derived class can hold again, with their
        // own outcomes, the rows the batch did not write.
        SettleCommitted();
        ConfirmHeld();
        return;
    }
    if (sent.Error) {
        try {
            std::rethrow_exception(sent.Error);
        } catch (const EDatabaseError& e) {
            if (sent.DuringCommit) {
                AbortOnFatal(e, "COMMIT", true);
                // A commit the server refused leaves nothing of the batch.
                Abort(std::string("COMMIT\r\n") + e.what() + "\r\nThe rows of this batch are not committed.");
            }
            // A non-fatal send error falls through to the rollback and the row-by-row retry, the
            // same as a failed check.
            AbortOnFatal(e, FBatchContext, false);
        } catch (const std::exception& e) {
            // An error that is not an EDatabaseError always ends the item.
            Abort(e.what());
        }
    }
    RollbackBatch();
    RetryShifted({});
}

void TOverlappedBatchExecutor::FailBuilding(const std::string& reason) {
    for (int64_t row : FBuildingRows) Settle(row, TRowResult::rrFailed, reason);
    FBuildingRows.clear();
    ClearBuilding();
}

void TOverlappedBatchExecutor::AwaitBatch() noexcept {
    // wait() does not take the result, so the future stays valid for a later CollectBatch.
    if (FSending.valid())
        FSending.wait();
}

std::unique_ptr<TDBWriteExecutor> CreateWriteExecutor(const std::string& writeMethod) {
    // Names are compared exactly, and any other name, including an empty one, gives the one-by-one
    // executor. values_upsert and staged_merge share one class and differ only in the constructor
    // flag.
    if (writeMethod == "loader")
        return std::make_unique<TLoaderExecutor>();
    if (writeMethod == "batch_operate")
        return std::make_unique<TBatchOperateExecutor>();
    if (writeMethod == "values_array")
        return std::make_unique<TValuesArrayExecutor>();
    if (writeMethod == "values_upsert")
        return std::make_unique<TKeyedBatchExecutor>(false);
    if (writeMethod == "staged_merge")
        return std::make_unique<TKeyedBatchExecutor>(true);
    if (writeMethod == "simple_upsert")
        return std::make_unique<TSimpleUpsertExecutor>();
    return std::make_unique<TOneByOneExecutor>();
}

}  // namespace verrandel
