/*
 * Builds and runs a create-table command. At construction, TDestTableCreator wires a command for
 * the target type to the target's SQL executor and dictionary, its own table creator and its own
 * create helper. At Execute it prefills the command from the item's source: a mapped table
 * description for a table source, or converted column types for any other source. TNewTableCreator
 * assembles the same parts locally for a given factory and shows the dialog empty.
 */
#include "session/UDestTableCreator.h"

#include "app/UGlobals.h"
#include "connect/UDBObjectFactory.h"
#include "connect/USqlExecutor.h"
#include "ddl/UTableInfoMapper.h"
#include "platform/UErrors.h"
#include "reading/UTableStruct.h"
#include "session/UTableSourceOptions.h"

namespace verrandel {
namespace {

// side: "source ", "target " or "" (the text goes before "database").
TDBObjectFactory& RequireFactory(TDBObjectFactory* factory, const char* side) {
    if (factory == nullptr) {
        // Example: side "target " gives "No target database is set up.", and side "" gives "No
        // database is set up.".
        throw EVerrandelError(std::string("No ") + side + "database is set up.");
    }
    return *factory;
}

}  // namespace

TDestTableCreator::TDestTableCreator(std::unique_ptr<TCreateTableDialog> dialog, const std::string& destType,
                                     const std::string& destSchema)
    : FDestType(destType),
      FDestSchema(destSchema),
      FCommand(std::move(dialog)),
      FTableCreator(TDBObjectFactory::CreateTableCreator(destType)) {
    // Throws when no target factory exists, so a constructed creator always has its executor and
    // dictionary set.
    TDBObjectFactory& dest = RequireFactory(GDestDBObjectFactory, "target ");
    FTableCreator->SetSqlExecutor(dest.GetSqlExecutor());
    FCommand.SetDictionary(dest.GetDictionary());
    FCommand.SetTableCreator(FTableCreator.get());
    FCommand.SetCreateHelper(&FCreateHelper);
}

TDestTableCreator::~TDestTableCreator() = default;

bool TDestTableCreator::Execute() {
    if (FSourceOptions == nullptr) {
        throw EVerrandelError("TDestTableCreator: no source options.");
    }
    // Table sources take the mapping path and return at once; every other source kind falls
    // through to the column path.
    if (auto* table = dynamic_cast<TTableSourceOptions*>(FSourceOptions)) {
        TDBObjectFactory& source = RequireFactory(GSourceDBObjectFactory, "source ");
        TTableInfoMapper mapper(source.GetDictionary());
        const std::string sourceTable = table->GetItemName();
        const std::unique_ptr<TTableInfo> info = mapper.Map(source.GetDBType(),
                                                            table->GetSchemaName(), sourceTable, FDestType,
                                                            FDestSchema, sourceTable);
        return FCommand.ShowForTableInfo(*info);
    }
    // A query: the columns and field types of its result.
    FSourceOptions->PrepareConvert();
    std::string lines;
    for (const std::string& line : FSourceOptions->TableStruct().GetFieldTypeNames()) {
        lines += line + "\r\n";
    }
    TNameValueList kinds;
    // The field type names are joined with CRLF and loaded as list text, one entry per line,
    // before they are converted for the destination type.
    kinds.SetText(lines);
    FCreateHelper.ConvertFieldTypes(kinds, FDestType);
    FCreateHelper.DestSchema = FDestSchema;
    FCreateHelper.TableName = FSourceOptions->GetItemName();
    return FCommand.ShowForColumns();
}

bool TNewTableCreator::Execute(std::unique_ptr<TCreateTableDialog> dialog) {
    TDBObjectFactory& factory = RequireFactory(FFactory, "");
    std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(factory.GetDBType());
    creator->SetSqlExecutor(factory.GetSqlExecutor());
    TTableCreateHelper helper;  // no columns, no table name
    TCreateTableCommand command(std::move(dialog));
    command.SetDictionary(factory.GetDictionary());
    command.SetTableCreator(creator.get());
    command.SetCreateHelper(&helper);
    const bool created = command.ShowForColumns();
    // The created name is stored even when the dialog returns false.
    FCreatedTableName = command.GetCreatedTableName();
    return created;
}

}  // namespace verrandel
