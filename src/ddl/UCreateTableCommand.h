#pragma once
// Opens the create-table dialog prefilled from a mapped table structure or from a list of
// columns. The dialog itself belongs to the desktop interface, which implements
// TCreateTableDialog; the dialog creates the table through the table creator.
#include <memory>
#include <string>
#include <vector>

#include "metadata/UTableInfo.h"

namespace verrandel {

class TDBDictionary;
class TTableCreator;
class TTableCreateHelper;

class TCreateTableDialog {
public:
    virtual ~TCreateTableDialog() = default;
    virtual void SetTableCreator(TTableCreator* creator) = 0;
    virtual void SetDictionary(TDBDictionary* dictionary) = 0;
    virtual void SetSchema(const std::string& schema) = 0;
    virtual void SetTableName(const std::string& name) = 0;
    // "name=type" lines, one column each.
    virtual void LoadFromFieldList(const std::vector<std::string>& fields) = 0;
    virtual void LoadFromTableInfo(const TTableInfo& info) = 0;
    // Modal; true when a table was created.
    virtual bool ShowModal() = 0;
    virtual std::string GetTableName() const = 0;
};

class TCreateTableCommand {
public:
    // Owns the dialog.
    explicit TCreateTableCommand(std::unique_ptr<TCreateTableDialog> dialog);
    ~TCreateTableCommand();

    // Not owned.
    void SetDictionary(TDBDictionary* dictionary) { FDictionary = dictionary; }
    void SetTableCreator(TTableCreator* creator) { FTableCreator = creator; }
    void SetCreateHelper(TTableCreateHelper* helper) { FCreateHelper = helper; }

    bool ShowForTableInfo(const TTableInfo& info);
    bool ShowForColumns();
    // The name the dialog created the table under.
    std::string GetCreatedTableName() const;

    // The column lines the dialog is prefilled with: the helper's typed columns when there are
    // any, otherwise its bare names with the creator's default type, an empty name becoming
    // "Field_" + its position and a repeated name getting "_2", "_3", ...
    std::vector<std::string> ColumnsForDialog() const;

private:
    std::unique_ptr<TCreateTableDialog> FDialog;
    TDBDictionary* FDictionary = nullptr;
    TTableCreator* FTableCreator = nullptr;
    TTableCreateHelper* FCreateHelper = nullptr;
};

}  // namespace verrandel
