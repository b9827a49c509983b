#pragma once
// The dictionary over the database access layer: connection names, and table and view lists
// from the catalog metadata ("Tables").
#include <memory>

#include "metadata/UDBDictionary.h"

namespace verrandel {

class TUniQuery;

class TUniDBDictionary : public TDBDictionary {
public:
    // user "@" server ":" port ":" database, each part only when set (port when above 0), without
    // a trailing ":".
    std::string GetConnectionName() const override;
    // The "TABLE" entries of the catalog metadata.
    std::vector<std::string> GetTables(const std::string& schema) override;
    // The "VIEW" entries of the catalog metadata.
    std::vector<std::string> GetViews(const std::string& schema) override;

    // A new query on the connection; the caller owns it.
    std::unique_ptr<TUniQuery> NewQuery() const;
    // Table names of one metadata table type, in the order the catalog returns them.
    std::vector<std::string> GetTableNamesOfType(const std::string& schema, const std::string& tableType);
};

}  // namespace verrandel
