#pragma once
// Statements and forward-only results of the Oracle provider.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dac/UDacProvider.h"
#include "dac/oracle/UOciHandles.h"

namespace verrandel {

// A parameter as the statement binds it: one value per array row.
struct TOracleBindSource {
    std::string Name;  // without the leading ":"
    TFieldType DataType = TFieldType::ftUnknown;
    size_t Size = 1;                                 // array elements available
    std::function<const TDacValue*(size_t row)> At;  // nullptr for NULL
};

// A prepared statement handle, shared by a statement and the results opened from it.
struct TOciStatementHandle {
    std::shared_ptr<oci::TOciConnection> Connection;
    oci::OCIStmt* Stmt = nullptr;
    ~TOciStatementHandle();
};

class TOracleStatement : public IDacStatement {
public:
    TOracleStatement(std::shared_ptr<oci::TOciConnection> connection, std::string sql);

    void Prepare() override;
    bool Prepared() const override { return FHandle != nullptr; }
    void Bind(const std::vector<const TDacParam*>& occurrences) override;
    int64_t Execute() override;
    // Runs as a whole or not at all: a failing row undoes the rows before it (inside a transaction
    // back to a savepoint). The error text ends with " (array row N)", N counted from 1.
    int64_t ExecuteArray(size_t rows) override;
    std::unique_ptr<IDacResult> Open(int fetchRows) override;

    // Binds values the caller keeps alive until the statement runs (catalog queries, loads).
    void BindSources(std::vector<TOracleBindSource> sources) { FSources = std::move(sources); }
    bool IsQuery();

private:
    int64_t Run(size_t iterations);

    std::shared_ptr<oci::TOciConnection> FConnection;
    std::string FSql;
    std::shared_ptr<TOciStatementHandle> FHandle;
    std::vector<TOracleBindSource> FSources;
};

// Parses the session's standard date texts "YYYY-MM-DD HH24:MI:SS[.fraction][ +HH:MM]"; false
// when the text has another form.
bool ParseOracleDateTimeText(std::string_view text, TDacDateTime& value);

}  // namespace verrandel
