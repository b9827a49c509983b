#pragma once
// A table of the source database as the source of a conversion item: the schema part (schema,
// whether views are listed, the schema's table list), the table part (table name) and the
// column selection of TSourceOptions. Reads through "select <columns> from <schema>.<table>".
#include <memory>
#include <string>
#include <vector>

#include "session/USourceOptions.h"

namespace verrandel {

class TDBHelper;

// Keys "SourceSchema" (older "Schema") and "ShowViews".
class TSourceSchemaOptions : public TDataConvertModel {
public:
    // The schema is the source dictionary's default schema, and its table list is read, when
    // the source connection is open; otherwise both stay empty.
    TSourceSchemaOptions();

    std::string ClassName() const override { return "TSourceSchemaOptions"; }

    std::string SchemaName;
    bool ShowViews = false;
    // The schema's tables, followed by its views when ShowViews is set.
    std::vector<std::string> Tables;

    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // Reads both keys, then refills the table list.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;

    // Refills Tables from the source dictionary; nothing while the source connection is closed.
    void RefreshTables();
};

// Key "SourceTable" (older "Table").
class TSourceTableOptions : public TDataConvertModel {
public:
    std::string ClassName() const override { return "TSourceTableOptions"; }

    std::string TableName;
    // Copies of the schema part, taken after every load.
    std::string SchemaName;
    bool ShowViews = false;

    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;

    void TakeSchema(const TSourceSchemaOptions& schema);
};

class TTableSourceOptions : public TSourceOptions {
public:
    TTableSourceOptions();
    ~TTableSourceOptions() override;

    std::string ClassName() const override { return "TTableSourceOptions"; }

    // Column keys, then "SourceSchema", "ShowViews", then "SourceTable".
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // The three parts; the table part takes the schema part's schema; a section named "Unload"
    // whose SelectedColumnNames is empty reads the older field lists "SelectedFields" or
    // "UnloadFields" (comma separated, each name without one pair of double quotes).
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    // The source description, then the field types and database types of the structure record.
    void GetDescription(std::string& text) const override;

    // A structure record of the source database.
    std::unique_ptr<TTableStruct> CreateTableStruct() override;
    // A database reader on the source connection.
    std::unique_ptr<TDataReader> CreateDataReader() override;
    // Kind "Table", schema, table, GetSelectSql.
    void ConfigReaderForConvert() override;
    // Kind "Table", schema, table, "select * from " + the qualified table name.
    void ConfigReaderForStructure() override;
    // Cleared, aimed at schema and table, filled from the database, then (once the columns are
    // known) restricted to the selected columns.
    void LoadTableStruct() override;
    // The older field list when one was read, else the names at ColumnIndexes.
    std::vector<std::string> GetSelectedColumnNames() const override;
    // "DB: <connection>, Table: <schema>.<table>" (no schema and dot when the schema is empty).
    std::string GetSourceName() const override;
    std::string GetItemName() const override;
    void SetItemName(const std::string& name) override;
    // The selected columns once configured for the conversion, every column before.
    std::vector<std::string> RowSourceColumnNames() const override;

    // "select " + the quoted selected columns joined with "," + " from " + the qualified name.
    std::string GetSelectSql();

    // The schema of both parts (a set choice aims the options at its schema).
    const std::string& GetSchemaName() const { return FSchema.SchemaName; }
    void SetSchemaName(const std::string& schema);
    TSourceSchemaOptions& SchemaOptions() { return FSchema; }
    TSourceTableOptions& TableOptions() { return FTable; }

private:
    // The dialect helper of the source database, made on first use.
    const TDBHelper& Helper();

    TSourceSchemaOptions FSchema;
    TSourceTableOptions FTable;
    std::unique_ptr<TDBHelper> FHelper;
    // The older "SelectedFields" / "UnloadFields" list of an "Unload" section, when one was read.
    std::vector<std::string> FLegacyFieldNames;
    bool FUseLegacyFieldNames = false;
    // The columns of the last conversion statement; empty while the reader reads every column.
    std::vector<std::string> FConvertColumns;
    bool FReadsSelectedColumns = false;
};

}  // namespace verrandel
