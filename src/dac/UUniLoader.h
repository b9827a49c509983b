#pragma once
// Bulk loading of rows into one table, in the provider's fastest way (MySQL: LOAD DATA LOCAL
// INFILE fed from memory). Rows are buffered and sent by Load.
#include <optional>
#include <string>
#include <vector>

#include "dac/UDacProvider.h"

namespace verrandel {

class TUniConnection;

class TUniLoader {
public:
    explicit TUniLoader(TUniConnection* connection = nullptr) : FConnection(connection) {}
    void SetConnection(TUniConnection* connection) { FConnection = connection; }

    std::string TableName;                 // qualified as the SQL must name it
    std::vector<TDacLoadColumn> Columns;

    // Appends one row; values in column order, std::nullopt for NULL.
    void AddRow(std::vector<std::optional<std::string>> values);
    size_t PendingRows() const { return FRows.size(); }
    // Sends the buffered rows and empties the buffer; returns the rows the server loaded.
    int64_t Load();
    void Clear() { FRows.clear(); }

private:
    TUniConnection* FConnection = nullptr;  // not owned
    std::vector<std::vector<std::optional<std::string>>> FRows;
};

}  // namespace verrandel
