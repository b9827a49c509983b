#pragma once
// Creates a missing destination table during a conversion, without user interaction: from a
// source table's structure (indexes later, after the data) or from a list of columns.
#include <memory>
#include <string>
#include <vector>

#include "ddl/UTableInfoMapper.h"

namespace verrandel {

class TDBDictionary;
class TSqlExecutor;
class TTableCreator;

class TCreateDestTableCommand {
public:
    // The executor runs in the destination database (not owned); the table creator is the one
    // registered for destDBType; the mapper reads from sourceDictionary (not owned).
    TCreateDestTableCommand(TSqlExecutor* executor, const std::string& destDBType,
                            TDBDictionary* sourceDictionary);
    ~TCreateDestTableCommand();
    TCreateDestTableCommand(const TCreateDestTableCommand&) = delete;
    TCreateDestTableCommand& operator=(const TCreateDestTableCommand&) = delete;

    // Maps the source table and runs its CREATE TABLE statement only; the index statements are
    // kept for CreateIndexes. Returns the created table's name. Dictionary and statement errors
    // propagate; the indexes kept from an earlier table are dropped either way.
    std::string CreateFromSourceTable(const std::string& sourceType, const std::string& sourceSchema,
                                      const std::string& sourceTable, const std::string& destType,
                                      const std::string& destSchema, const std::string& destTable);

    // Runs the index statements kept by the last CreateFromSourceTable, once: a later call (after
    // an item whose table already existed) runs nothing. Every statement is tried; when any
    // failed, throws EVerrandelError "Create index failed (<n> of <m>): " + each statement and
    // its error.
    void CreateIndexes();
    bool HasPendingIndexes() const { return !FPendingIndexSqls.empty(); }

    // Creates a table from "name=type" or bare "name" lines (an empty type takes the creator's
    // default type); table and column names are cleaned first. Returns the cleaned table name.
    std::string CreateFromColumns(const std::string& schema, const std::string& tableName,
                                  const std::vector<std::string>& columns);

    TTableCreator& TableCreator() { return *FTableCreator; }
    TTableInfoMapper& Mapper() { return FMapper; }

private:
    TSqlExecutor* FSqlExecutor;
    std::unique_ptr<TTableCreator> FTableCreator;
    TTableInfoMapper FMapper;
    std::vector<std::string> FPendingIndexSqls;
};

}  // namespace verrandel
