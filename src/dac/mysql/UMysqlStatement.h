#pragma once
// Prepared statements and result sets of the MySQL provider. Internal.
#include <memory>
#include <string>
#include <vector>

#include "dac/UDacProvider.h"
#include "dac/mysql/UMysqlHandles.h"

namespace verrandel::mysqlprov {

// The prepared handle, shared with the results opened on it. Execution bumps Serial so that a
// result left open from an earlier execution fails instead of reading the new one.
struct TStmtState {
    explicit TStmtState(std::shared_ptr<TMysqlConnection> connection) : Connection(std::move(connection)) {}
    TStmtState(const TStmtState&) = delete;
    TStmtState& operator=(const TStmtState&) = delete;
    // Closing the handle is an exchange with the server: a streaming result of another statement
    // takes the rest of its rows first.
    ~TStmtState() {
        if (Connection->Handle && Connection->Stream != nullptr)
            Connection->Stream->Release(true);
    }

    std::shared_ptr<TMysqlConnection> Connection;
    TMysqlStmtHandle Stmt;  // declared after Connection: closed while the connection is alive
    uint64_t Serial = 0;
};

class TMysqlStatement : public IDacStatement {
public:
    TMysqlStatement(std::shared_ptr<TMysqlConnection> connection, std::string sql);
    void Prepare() override;
    bool Prepared() const override { return FPrepared; }
    void Bind(const std::vector<const TDacParam*>& occurrences) override { FParams = occurrences; }
    int64_t Execute() override;
    int64_t ExecuteArray(size_t rows) override;
    std::unique_ptr<IDacResult> Open(int fetchRows) override;
    bool StreamsRows() override;
    std::unique_ptr<IDacResult> OpenStreaming(int fetchRows) override;

private:
    // Makes the connection free for an execution of this statement.
    void ClaimConnection();
    // Executes element `element` of every parameter on the prepared handle.
    void ExecutePrepared(size_t element, bool cursor, int fetchRows);
    int64_t ExecuteBulk(size_t first, size_t rows);
    std::string DirectSql(size_t element) const;

    std::shared_ptr<TMysqlConnection> FConnection;
    std::string FSql;
    std::shared_ptr<TStmtState> FState;
    bool FPrepared = false;
    bool FDirect = false;  // the server cannot prepare it: text protocol with literals
    bool FCursor = false;  // results read through a server-side cursor
    std::vector<const TDacParam*> FParams;
};

}  // namespace verrandel::mysqlprov
