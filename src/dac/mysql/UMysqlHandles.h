#pragma once
// Owning wrappers of MariaDB Connector/C handles and the state the session shares with its
// statements and results. Internal to the MySQL provider.
#include <mysql.h>

#include <exception>
#include <memory>
#include <string>

#include "dac/UDacProvider.h"

namespace verrandel::mysqlprov {

struct TMysqlCloser {
    void operator()(MYSQL* m) const { mysql_close(m); }
};
struct TMysqlStmtCloser {
    void operator()(MYSQL_STMT* s) const { mysql_stmt_close(s); }
};
struct TMysqlResCloser {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using TMysqlHandle = std::unique_ptr<MYSQL, TMysqlCloser>;
using TMysqlStmtHandle = std::unique_ptr<MYSQL_STMT, TMysqlStmtCloser>;
using TMysqlResHandle = std::unique_ptr<MYSQL_RES, TMysqlResCloser>;

// Rows fed to the server while a LOAD DATA LOCAL INFILE runs. The infile handler serves only
// this feed, never a file the server names.
struct TInfileFeed {
    const IDacSession::TRowSource* Rows = nullptr;
    size_t ColumnCount = 0;
    const void* Format = nullptr;  // the load's per-column binary flags (std::vector<bool>)
    size_t RowsSent = 0;
    std::string Pending;  // escaped bytes not yet handed to the connector
    size_t PendingPos = 0;
    bool Done = false;
    std::exception_ptr Failure;  // an exception of the row source, rethrown after the load
    std::string ErrorText;
};

// A result whose rows still arrive unbuffered: the connection is its own until the last row.
class IMysqlStream {
public:
    // Frees the connection: keepRows reads the rest of the rows into memory for the result to
    // deliver later (an error on the way is delivered after the rows before it); otherwise the
    // rest is read and dropped and the result ends. Never throws.
    virtual void Release(bool keepRows) noexcept = 0;
    virtual MYSQL_STMT* Statement() const = 0;

protected:
    ~IMysqlStream() = default;
};

// Shared by the session and everything made from it: statements and results keep it alive so
// that they fail cleanly (instead of touching freed memory) once the session is closed.
struct TMysqlConnection {
    TMysqlHandle Handle;
    bool UseUnicode = false;
    bool ArrayBinding = true;    // provider option "ArrayBinding": bulk array execution wanted
    bool BulkSupported = false;  // the server offers bulk array execution (MariaDB 10.2+)
    TInfileFeed Feed;
    IMysqlStream* Stream = nullptr;  // the streaming result holding the connection, if any

    // The handle for an exchange with the server. A streaming result still holding the
    // connection first takes the rest of its rows into memory.
    MYSQL* Get() {
        MYSQL* mysql = Peek();
        if (Stream != nullptr)
            Stream->Release(true);
        return mysql;
    }
    // The handle without an exchange (escaping, reading the client's own state).
    MYSQL* Peek() const {
        if (!Handle)
            throw EDatabaseError("Connection is not open");
        return Handle.get();
    }
    void Close() {
        Stream = nullptr;
        Handle.reset();
    }
    [[noreturn]] void Fail() const;  // throws mysql_error of the handle
};

[[noreturn]] void ThrowStmtError(MYSQL_STMT* stmt);

// Runs SQL text on the text protocol; results are read and dropped. -1 when it returned rows.
int64_t RunDirect(TMysqlConnection& connection, const std::string& sql);

}  // namespace verrandel::mysqlprov
