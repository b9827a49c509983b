#pragma once
// The destination of an item that is one table of the target database: schema, table, load type
// and update key, an optional SQL script file that receives the rows instead of the database,
// and the mapped destination fields with their date formats and NULLIF texts. Refresh reads the
// table's structure from the target database; ConfigWriter picks the writer.
#include <memory>
#include <string>

#include "session/UDestOptions.h"

namespace verrandel {

class TDBTableStruct;
class TTableDateFormatMatcher;
class TDateFormatMatcher;
class TSqlWriter;
class TUniDBWriter;

// The schema of a destination table (key "DestSchema"); at creation the current schema of the
// target database when it is connected.
class TDestSchemaOptions : public TDataConvertModel {
public:
    TDestSchemaOptions();

    std::string DestSchema;

    std::string ClassName() const override { return "TDestSchemaOptions"; }
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // "DestSchema", else the older key "Schema".
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
};

// Table, load type, update key and SQL script file of a destination table.
class TDestTableOptions : public TDataConvertModel {
public:
    std::string DestSchema;        // copy of the schema part; not saved here
    std::string DestTable;         // key "DestTable" (older key "Table")
    std::string LoadType;          // "Append", "Replace", "Update", "Upsert" or "Struct Only"
    std::string UpdateKey;         // key column of "Update" and "Upsert"
    std::string SaveToSqlFile;     // rows go to this SQL script file when not empty
    std::string SqlToSqlEncoding;  // encoding of that file

    std::string ClassName() const override { return "TDestTableOptions"; }

    // "DestTable", "LoadType" (0 Append, 1 Replace, 2 Update, 3 Upsert; none for another load
    // type), "UpdateKey" (only for Update and Upsert), "SaveToSqlFile", "SqlToSqlEncoding".
    // An empty load type is written as Append: a Replace would empty the target on the next run.
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // A missing "LoadType" reads as Append; an unknown number leaves the load type as it is.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    // Compares the load type as EffectiveLoadType.
    bool IsSame(const TDataConvertModel& other) const override;

    // The load type with an empty one taken as "Append".
    std::string EffectiveLoadType() const;
    // Load type as stored in one-table session files: 0..3, -1 for any other load type.
    static int LoadTypeCode(const std::string& loadType);
    // The load type of a stored number; "" for a number outside 0..3.
    static std::string LoadTypeOfCode(int code);
    static bool UsesUpdateKey(const std::string& loadType);
};

class TTableDestOptions : public TDestOptions {
public:
    TTableDestOptions();
    ~TTableDestOptions() override;

    std::string ClassName() const override { return "TTableDestOptions"; }

    TDestSchemaOptions& DestSchemaOptions() { return *FSchemaOptions; }
    const TDestSchemaOptions& DestSchemaOptions() const { return *FSchemaOptions; }
    TDestTableOptions& DestTableOptions() { return *FTableOptions; }
    const TDestTableOptions& DestTableOptions() const { return *FTableOptions; }
    // The structure of the destination table as the last Refresh read it.
    TDBTableStruct& TableStruct() const { return *FTableStruct; }
    // Proposes date formats for date columns of the destination structure.
    TDateFormatMatcher& DateFormatMatcher() const;

    // Sets the schema of both parts.
    void SetSchemaName(const std::string& schema);
    const std::string& SchemaName() const;
    void SetTableName(const std::string& table);
    const std::string& TableName() const;

    // Schema keys, table keys, then "DestFields": per field name;database type;date format;NULLIF
    // joined with "|".
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // Throws EVerrandelError "TTableDestOptions.LoadFromFile, Parse Fields Error." for a field
    // entry of fewer than three parts; the field lists are then left unchanged.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    // Reads the table's structure from the target database and restricts it to the mapped
    // fields. A table that does not exist leaves the structure without fields. Throws
    // EVerrandelError when there is no target database.
    void Refresh() override;
    void GetDescription(std::string& text) const override;

    void CreateDataWriters() override;
    void FreeDataWriters() override;
    // The SQL script writer when a file is named, else the target database's writer.
    void ConfigWriter() override;
    bool LoadsData() const override;
    std::string GetDestName() const override;
    std::string GetItemName() const override;
    // The field lists become every field of the structure in its order, with "auto detect" as
    // the date format of its date columns.
    void MapAllFields() override;

    // The DestFields text of the current fields.
    std::string FieldsText() const;
    // Replaces the field lists from a DestFields text; an empty text changes nothing.
    void ParseFieldsText(const std::string& text);

protected:
    // Only date columns of the destination structure take a date format.
    bool AcceptsDateFormat(const std::string& fieldName) const override;

private:
    std::unique_ptr<TDestSchemaOptions> FSchemaOptions;
    std::unique_ptr<TDestTableOptions> FTableOptions;
    std::unique_ptr<TDBTableStruct> FTableStruct;
    std::unique_ptr<TTableDateFormatMatcher> FDateFormatMatcher;
    // Declared after the structure they point to, so they go first.
    std::unique_ptr<TUniDBWriter> FDBWriter;
    std::unique_ptr<TSqlWriter> FSqlWriter;
};

}  // namespace verrandel
