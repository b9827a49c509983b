#pragma once
// What became of one row handed to a database writer. A writer that reports outcomes gives each
// row exactly one, once it is final: "written" only after the row's transaction committed.
#include <cstdint>
#include <string>

#include "platform/UErrors.h"

namespace verrandel {

enum class TRowResult {
    rrWritten,    // in the target, committed
    rrFailed,     // not in the target (or not known to be: see MaybeCommitted)
    rrSkipped,    // Append/Replace: its key is already in the target or earlier in the run
    rrUnmatched,  // Update: no target row has its key
};

struct TRowOutcome {
    int64_t Row = 0;  // the writer's 0-based row index since its BeforeWork
    TRowResult Result = TRowResult::rrWritten;
    std::string Reason;  // failed: the error; skipped and unmatched: why
    // Failed because the answer to its commit was lost: the row may or may not be in the target.
    bool MaybeCommitted = false;
};

// The item cannot go on: the connection is gone, the transaction was rolled back, or a lock was
// not granted in time. Every row the writer held is reported failed before this is thrown.
class ETransactionLost : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

}  // namespace verrandel
