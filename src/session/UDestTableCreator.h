#pragma once
// Creating a destination table through the create-table dialog, where the user can still edit the
// columns: from the source of a conversion item (the wizard's "create table" button) or empty
// (a new table from the object tree). The dialog belongs to the desktop interface and is handed
// in; it creates the table itself through the table creator.
//
// They live with the session options because the item's source options say what to prefill.
#include <memory>
#include <string>

#include "ddl/UCreateTableCommand.h"
#include "ddl/UTableCreateHelper.h"
#include "ddl/UTableCreator.h"

namespace verrandel {

class TDBObjectFactory;
class TSourceOptions;

class TDestTableCreator {
public:
    // destType: the target's database type ("Mysql"); destSchema: where the table goes. The table
    // creator of that type runs its statements through the target's SQL executor
    // (GDestDBObjectFactory) and the mapping reads the source dictionary (GSourceDBObjectFactory).
    TDestTableCreator(std::unique_ptr<TCreateTableDialog> dialog, const std::string& destType,
                      const std::string& destSchema);
    ~TDestTableCreator();

    // The item's source options (not owned).
    void SetSourceOptions(TSourceOptions* options) { FSourceOptions = options; }
    // A table source: its table mapped for the target (types, defaults, keys, indexes), named
    // after the source table. A query source: its result columns' field types converted for the
    // target. Then the dialog; true when it created a table.
    bool Execute();
    std::string GetCreatedTableName() const { return FCommand.GetCreatedTableName(); }

private:
    std::string FDestType;
    std::string FDestSchema;
    TSourceOptions* FSourceOptions = nullptr;
    TCreateTableCommand FCommand;
    std::unique_ptr<TTableCreator> FTableCreator;
    TTableCreateHelper FCreateHelper;
};

class TNewTableCreator {
public:
    // The database factory of the side the table goes to (not owned).
    explicit TNewTableCreator(TDBObjectFactory* factory) : FFactory(factory) {}

    // The dialog with no columns and no name; true when it created a table.
    bool Execute(std::unique_ptr<TCreateTableDialog> dialog);
    const std::string& CreatedTableName() const { return FCreatedTableName; }

private:
    TDBObjectFactory* FFactory;
    std::string FCreatedTableName;
};

}  // namespace verrandel
