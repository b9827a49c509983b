#pragma once
// Write executors: the ways a database writer sends rows to the destination. The writer makes
// one per write run (SetDataSet, Init, BeforeWork, per row SetValue... Write, AfterWork).
//
// Every row handed to Write gets exactly one outcome (TakeOutcomes), once it is final: a row is
// "written" only after its transaction committed. Rows sent but not yet committed are held; when
// the connection is lost, a lock is not granted in time or the transaction is otherwise gone,
// every held and pending row is reported failed with that error and ETransactionLost is thrown:
// the item must end. Where the answer to a commit was lost, those rows are marked as maybe
// committed. No statement is larger than the session's max_allowed_packet: batches end before
// it, and a row that cannot fit alone fails alone without being sent.
#include <cstdint>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "platform/UErrors.h"
#include "writing/URowOutcome.h"
#include "writing/USqlCreator.h"

namespace verrandel {

// MySQL: the number of warnings the last statement raised, from the statement's own answer;
// "SELECT @@warning_count" only when the answer cannot hold the count (the warning list itself
// cannot be read through the access layer's prepared statements).
int64_t ReadWarningCount(TUniConnection& connection);

// Error kinds the executors tell apart (MySQL error numbers).
bool IsDuplicateKeyError(const EDatabaseError& e);
bool IsLockWaitError(const EDatabaseError& e);
// The session is gone: the error says so, or the server no longer answers.
bool IsConnectionLost(const EDatabaseError& e, TUniConnection& connection);

// The reason given for a row skipped because its key is taken.
inline constexpr const char* kDuplicateReason =
    "duplicate key: the key is already in the target or earlier in the run";
// The reason given for an Update row that matches no target row.
inline constexpr const char* kUnmatchedReason = "no target row has this key";

class TDBWriteExecutor {
public:
    virtual ~TDBWriteExecutor() = default;

    virtual void BeforeWork() = 0;
    // Flushes what is pending and commits; the executor is then released.
    virtual void AfterWork() = 0;
    // Sends and commits what is pending; more rows may follow.
    virtual void Flush() = 0;
    // A new row begins (its values may not all arrive: a value that fails ends it early).
    virtual void StartRow() {}
    virtual void Write(int row) = 0;
    virtual void SetValue(int row, size_t column, std::string_view value) = 0;
    // The source value is SQL NULL: the column is stored as NULL whatever its type.
    virtual void SetNull(int row, size_t column) = 0;
    // The writer's statement object, bound to the destination connection (not owned).
    virtual void SetDataSet(TUniQuery* query) { FQuery = query; }

    // The writer's creator and destination column names (not owned).
    void Init(TSqlCreator* creator, std::vector<std::string> fieldNames) {
        FSqlCreator = creator;
        FFieldNames = std::move(fieldNames);
    }
    // Moves the outcomes that became final to the end of out.
    void TakeOutcomes(std::vector<TRowOutcome>& out);
    int BatchSize() const { return FBatchSize; }
    // The largest statement this executor sends, in bytes (0: no limit known).
    int64_t PacketLimit() const { return FPacketLimit; }
    // Overrides the limit read from the server (tests).
    void SetPacketLimit(int64_t bytes) { FPacketLimit = bytes; }

protected:
    TUniConnection& Connection() const;
    bool IsMysql() const;
    // MySQL: reads the session's max_allowed_packet and lock wait time-out.
    void ReadSessionLimits();

    // A row's final outcome.
    void Settle(int64_t row, TRowResult result, std::string reason = {}, bool maybeCommitted = false);
    // A row sent in the open transaction: its outcome holds once the transaction commits.
    void Hold(int64_t row, TRowResult result = TRowResult::rrWritten, std::string reason = {});
    // The open transaction committed: the held rows' outcomes are final.
    void ConfirmHeld();
    // Every held row fails with reason.
    void FailHeld(const std::string& reason, bool maybeCommitted = false);
    // Fails every held row, rolls back what can be rolled back and throws ETransactionLost.
    [[noreturn]] void Abort(const std::string& reason, bool maybeCommitted = false);
    // Handles an error that ends the item (lost connection, lock wait, transaction gone): aborts
    // with the error's message. Returns for any other error.
    void AbortOnFatal(const EDatabaseError& e, const std::string& context, bool duringCommit);
    // The message of a row larger than the session's max_allowed_packet.
    std::string PacketMessage(int64_t bytes) const;
    // Whether a statement of this many bytes fits the session's max_allowed_packet.
    bool Fits(int64_t bytes) const { return FPacketLimit <= 0 || bytes <= FPacketLimit; }

    // Checked batches (MySQL) run in a transaction that a batch opens when none is open: a
    // batch that passes its check is committed together with the opening of the next
    // transaction ("COMMIT AND CHAIN", one round trip; the last batch commits plainly); one
    // that fails it is rolled back, which ends the transaction. A failed commit aborts.
    void OpenBatchTransaction();
    void CommitBatch(bool last);
    void RollbackBatch();

    // Runs a one-row INSERT IGNORE in its own transaction and settles the row: written, skipped
    // as a duplicate key, or failed when the server refused or altered it (rolled back). Aborts
    // on an error that ends the item.
    void RunCheckedRow(int64_t row, const std::string& sql);
    // Commits the transaction that holds only this row and settles it with result.
    void CommitRow(int64_t row, TRowResult result, std::string reason);
    // The message of a row the server altered or skipped.
    static std::string WarningText(int64_t warnings);

    TUniQuery* FQuery = nullptr;         // not owned
    TSqlCreator* FSqlCreator = nullptr;  // not owned
    std::vector<std::string> FFieldNames;
    int FBatchSize = 1;
    int64_t FPacketLimit = 0;
    int64_t FLockWaitSeconds = 0;

private:
    struct THeldRow {
        TRowOutcome Outcome;
        bool Settled = false;  // settled on its own since it was held
    };
    // The held row, nullptr when the row is not held.
    THeldRow* FindHeld(int64_t row);

    std::vector<TRowOutcome> FOutcomes;
    std::vector<THeldRow> FHeld;  // by row, as rows are held in the order they are written
};

// An executor that sends its rows in batches. Where batches are checked (MySQL), each one is sent
// and committed on a thread of its own while the next one is built: the connection, and what the
// send reads, belong to that thread until the batch is collected (before the next batch is sent,
// at the last one and when the executor is destroyed), and every outcome is settled on the
// caller's thread. The thread opens the transaction when none is open and commits a batch that
// passed its check ("COMMIT AND CHAIN"; COMMIT for the last batch); a batch that failed its check
// is rolled back and its rows are retried one by one. Elsewhere a batch is sent and settled at
// once, its rows given their own outcomes when it fails.
class TOverlappedBatchExecutor : public TDBWriteExecutor {
protected:
    // Sends the batch being built after collecting the one before it; the last batch ends the
    // checked transaction (also when nothing is left to send) and is collected at once.
    void SendBatch(bool last);
    // SendBatch(false) before row is added: when that ends the item, row fails with it.
    void SendBatchBefore(int64_t row);
    // Waits for the batch in flight, if any, and settles its rows.
    void CollectBatch();
    // Waits for the batch in flight without settling it. A derived destructor calls it first,
    // since the sending thread reads the derived class's members; the rows of that batch then
    // have no outcome, which the engine reports as failed.
    void AwaitBatch() noexcept;

    // Row joins the batch being built.
    void AddToBatch(int64_t row) { FBuildingRows.push_back(row); }
    // The rows of the batch being built, and of the batch in flight, in the order they came.
    size_t BatchRows() const { return FBuildingRows.size(); }
    const std::vector<int64_t>& InFlightRows() const { return FInFlightRows; }

    // What the derived class keeps of a batch besides its rows. ShiftBatch makes what was built
    // the batch in flight and starts an empty one.
    virtual void ShiftBatch() = 0;
    // Sends the batch in flight (on the sending thread where batches are checked): true when it
    // passed its check, always true unchecked. Throws EDatabaseError.
    virtual bool SendShifted(TUniConnection& connection) = 0;
    // Gives every row of the batch in flight an outcome of its own: after a failed check (the
    // batch rolled back; error empty) or, unchecked, after the batch failed with error.
    virtual void RetryShifted(const std::string& error) = 0;
    // Empties what is kept of the batch being built (its rows have failed, or have left for the
    // batch in flight).
    virtual void ClearBuilding() = 0;
    // Called on the caller's thread once the batch in flight is committed, before its rows are
    // confirmed as written: a row the batch did not write is held again with its own outcome.
    virtual void SettleCommitted() {}

    bool FChecked = false;
    std::string FBatchContext;  // names the batch's statement in messages, "" for none

private:
    // What became of a batch on the sending thread.
    struct TSent {
        bool Committed = false;
        bool DuringCommit = false;  // Error was raised by the commit
        std::exception_ptr Error;
    };
    // Runs on the sending thread: touches only the connection and the batch in flight.
    TSent SendChecked(TUniConnection& connection, bool last);
    // The rows being built fail with reason.
    void FailBuilding(const std::string& reason);

    std::vector<int64_t> FBuildingRows;
    std::vector<int64_t> FInFlightRows;
    std::future<TSent> FSending;
};

// Makes the executor for a write method name ("one_by_one", "values_array", "loader",
// "batch_operate", "simple_upsert", "values_upsert", "staged_merge"); any other name gives the one-by-one
// executor.
std::unique_ptr<TDBWriteExecutor> CreateWriteExecutor(const std::string& writeMethod);

}  // namespace verrandel
