/*
 * Describes a database table as a conversion destination. Schema options and table options (load
 * type, update key, SQL output file) share one ini section with a field list. That list stores,
 * for each field, its name, database type, date format and null-if value. Refresh fills a database
 * structure record from the target's catalog and then applies the chosen fields. A table that does
 * not exist yet is tolerated there. ConfigWriter picks an SQL-file writer or a database writer
 * over that structure. The date format matcher reads field types and the parser from the same
 * structure at each use.
 */
#include "session/UTableDestOptions.h"

#include "app/UGlobals.h"
#include "app/ULog.h"
#include "app/UMyIniFile.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "formats/UDateFormatMatcher.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "reading/UDBConvertObjectFactory.h"
#include "reading/UTableStruct.h"
#include "session/UDestTarget.h"
#include "writing/USqlWriter.h"
#include "writing/UUniDBWriter.h"

namespace verrandel {
namespace {

const TClassRegistrar<TTableDestOptions> kRegistrar("TTableDestOptions");

// The array index is the code stored under "LoadType": 0 Append, 1 Replace, 2 Update, 3 Upsert.
const char* const kLoadTypes[] = {"Append", "Replace", "Update", "Upsert"};

// Cuts at every separator, keeping empty parts and the blanks around each part.
std::vector<std::string> SplitParts(const std::string& text, char separator) {
    // Example: SplitParts("a;;b ", ';') gives {"a","","b "}, and an empty text gives {""}.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// ";" when the text has one; else the first of ",", "#", "*" found in it; else ";".
char FieldPartSeparator(const std::string& text) {
    // ";" is checked first, so a text that holds any ";" splits on it even when its date formats
    // contain ",". Example: "N,,x" splits on ','.
    if (text.find(';') != std::string::npos)
        return ';';
    for (char candidate : {',', '#', '*'}) {
        if (text.find(candidate) != std::string::npos)
            return candidate;
    }
    return ';';
}

// The matcher over the destination structure; the structure's parser is taken at each use
// because it is replaced when the database type changes.
class TTableDestDateFormatMatcher : public TTableDateFormatMatcher {
public:
    // The constructor passes no parser and relies on the GetParser override. The type lookup
    // captures the structure by reference, so the structure must outlive the matcher.
    explicit TTableDestDateFormatMatcher(const TTableStruct& tableStruct)
        : TTableDateFormatMatcher(
              nullptr, [&tableStruct](std::string_view name) { return tableStruct.GetFieldType(name); }),
          FTableStruct(tableStruct) {}

    TDateFormatParser* GetParser() const override { return &FTableStruct.DateFormatParser(); }

private:
    const TTableStruct& FTableStruct;
};

}  // namespace

// --- TDestSchemaOptions ---

TDestSchemaOptions::TDestSchemaOptions() : DestSchema(ConnectedTargetDefaultSchema()) {}

void TDestSchemaOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    // Only the schema name is written here.
    ini.WriteString(section, "DestSchema", DestSchema);
    ini.EndUpdate();
}

void TDestSchemaOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    DestSchema = ini.ReadString(section, "DestSchema", "");
    // When "DestSchema" is empty, the key "Schema" is read instead.
    if (DestSchema.empty())
        DestSchema = ini.ReadString(section, "Schema", "");
}

bool TDestSchemaOptions::IsSame(const TDataConvertModel& other) const {
    return DestSchema == dynamic_cast<const TDestSchemaOptions&>(other).DestSchema;
}

// --- TDestTableOptions ---

int TDestTableOptions::LoadTypeCode(const std::string& loadType) {
    // The match ignores letter case: "upsert" gives 3, and any name outside the four gives -1.
    for (int code = 0; code < 4; ++code) {
        if (SameText(loadType, kLoadTypes[code]))
            return code;
    }
    return -1;
}

std::string TDestTableOptions::LoadTypeOfCode(int code) {
    // A code outside 0..3 gives "", which LoadFromFile treats as an unknown value.
    return code >= 0 && code < 4 ? kLoadTypes[code] : "";
}

bool TDestTableOptions::UsesUpdateKey(const std::string& loadType) {
    return SameText(loadType, "Update") || SameText(loadType, "Upsert");
}

std::string TDestTableOptions::EffectiveLoadType() const {
    // An empty load type counts as "Append", so IsSame treats "" and "Append" as equal.
    return LoadType.empty() ? "Append" : LoadType;
}

void TDestTableOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    const std::string loadType = EffectiveLoadType();
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, "DestTable", DestTable);
    const int code = LoadTypeCode(loadType);
    // A load type outside the four has code -1, and then no "LoadType" key is written.
    if (code >= 0)
        ini.WriteInteger(section, "LoadType", code);
    // "UpdateKey" is written only for Update and Upsert, though LoadFromFile reads it for every
    // load type.
    if (UsesUpdateKey(loadType))
        ini.WriteString(section, "UpdateKey", UpdateKey);
    ini.WriteString(section, "SaveToSqlFile", SaveToSqlFile);
    ini.WriteString(section, "SqlToSqlEncoding", SqlToSqlEncoding);
    ini.EndUpdate();
}

void TDestTableOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    DestTable = ini.ReadString(section, "DestTable", "");
    if (DestTable.empty())
        DestTable = ini.ReadString(section, "Table", "");
    // A number 0 to 3 (or a load type's name); missing or empty reads as 0 "Append".
    const std::string loadTypeText = ini.ReadString(section, "LoadType", "");
    int code = 0;
    // Examples: "2" gives Update. "upsert" is not an integer, so it is looked up by name and gives
    // 3. "7" gives "" and throws.
    if (!loadTypeText.empty() && !TryStrToInt(loadTypeText, code))
        code = LoadTypeCode(loadTypeText);
    const std::string loadType = LoadTypeOfCode(code);
    if (loadType.empty())
        ThrowUnknownSessionValue(fileName, section, "LoadType", loadTypeText);
    LoadType = loadType;
    UpdateKey = ini.ReadString(section, "UpdateKey", "");
    SaveToSqlFile = ini.ReadString(section, "SaveToSqlFile", "");
    SqlToSqlEncoding = ini.ReadString(section, "SqlToSqlEncoding", "");
}

bool TDestTableOptions::IsSame(const TDataConvertModel& other) const {
    const auto& o = dynamic_cast<const TDestTableOptions&>(other);
    return DestTable == o.DestTable && EffectiveLoadType() == o.EffectiveLoadType() &&
           UpdateKey == o.UpdateKey && SaveToSqlFile == o.SaveToSqlFile &&
           SqlToSqlEncoding == o.SqlToSqlEncoding;
}

// --- TTableDestOptions ---

TTableDestOptions::TTableDestOptions()
    : FSchemaOptions(std::make_unique<TDestSchemaOptions>()),
      FTableOptions(std::make_unique<TDestTableOptions>()),
      FTableStruct(std::make_unique<TDBTableStruct>()),
      FDateFormatMatcher(std::make_unique<TTableDestDateFormatMatcher>(*FTableStruct)) {
    // The table options keep their own copy of the schema. SetSchemaName, LoadFromFile and Refresh
    // all copy it again to keep the two in step.
    FTableOptions->DestSchema = FSchemaOptions->DestSchema;
}

TTableDestOptions::~TTableDestOptions() {
    // Named with its class: during destruction the call resolves to this class's version in any
    // case.
    TTableDestOptions::FreeDataWriters();
}

TDateFormatMatcher& TTableDestOptions::DateFormatMatcher() const {
    return *FDateFormatMatcher;
}

void TTableDestOptions::SetSchemaName(const std::string& schema) {
    FSchemaOptions->DestSchema = schema;
    FTableOptions->DestSchema = schema;
}

const std::string& TTableDestOptions::SchemaName() const {
    return FSchemaOptions->DestSchema;
}

void TTableDestOptions::SetTableName(const std::string& table) {
    FTableOptions->DestTable = table;
}

const std::string& TTableDestOptions::TableName() const {
    return FTableOptions->DestTable;
}

std::string TTableDestOptions::FieldsText() const {
    std::string text;
    for (size_t i = 0; i < FieldNames.size(); ++i) {
        if (i > 0)
            text += '|';
        const std::string& name = FieldNames[i];
        // Example: field "D" with database type DATE, date format "yyyy-mm-dd" and null-if "NA"
        // becomes "D;DATE;yyyy-mm-dd;NA".
        text += name + ';' + FTableStruct->FieldDBTypes.Value(name) + ';' + DateFormats.Value(name) + ';' +
                NullIfValues.Value(name);
    }
    return text;
}

void TTableDestOptions::ParseFieldsText(const std::string& text) {
    if (text.empty())
        return;
    // One separator is chosen for the whole text and used for every entry.
    const char separator = FieldPartSeparator(text);
    std::vector<TDestItemInfo> fields;
    for (const std::string& entry : SplitNameList(text)) {
        const std::vector<std::string> parts = SplitParts(entry, separator);
        // The database type in parts[1] is never read back. It comes from the catalog when Refresh
        // runs.
        if (parts.size() < 3)
            throw EVerrandelError("TTableDestOptions.LoadFromFile, Parse Fields Error.");
        TDestItemInfo info;
        info.Name = parts[0];
        // Three parts mean name;type;null-if. Four or more put the date format at 2 and the
        // null-if at 3, and ignore any further parts.
        if (parts.size() == 3) {
            info.NullIf = parts[2];
        } else {
            info.DateFormat = parts[2];
            info.NullIf = parts[3];
        }
        fields.push_back(std::move(info));
    }
    // Every entry is parsed before the current fields are cleared, so a malformed entry throws and
    // the old fields stay.
    ClearFields();
    for (const TDestItemInfo& info : fields) AddFieldAsRead(info);
}

void TTableDestOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    FSchemaOptions->SaveToFile(fileName, section);
    FTableOptions->SaveToFile(fileName, section);
    TIniFile ini(fileName);
    ini.BeginUpdate();
    // The field list is written after the schema and table keys, in the same section.
    ini.WriteString(section, "DestFields", FieldsText());
    ini.EndUpdate();
}

void TTableDestOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    FSchemaOptions->LoadFromFile(fileName, section);
    FTableOptions->LoadFromFile(fileName, section);
    FTableOptions->DestSchema = FSchemaOptions->DestSchema;
    const TMyIniFile ini(SessionFilePath(fileName));
    std::string fields = ini.ReadString(section, "DestFields", "");
    // When "DestFields" is empty, the key "Fields" is read instead.
    if (fields.empty())
        fields = ini.ReadString(section, "Fields", "");
    // An empty text returns early and keeps the current fields.
    ParseFieldsText(fields);
}

bool TTableDestOptions::IsSame(const TDataConvertModel& other) const {
    const auto& o = dynamic_cast<const TTableDestOptions&>(other);
    return FSchemaOptions->IsSame(*o.FSchemaOptions) && FTableOptions->IsSame(*o.FTableOptions) &&
           FieldNames == o.FieldNames && DateFormats == o.DateFormats && NullIfValues == o.NullIfValues;
}

void TTableDestOptions::Refresh() {
    TDBTableStruct& ts = *FTableStruct;
    // The structure is cleared first. An empty table name then returns without touching the target
    // database and leaves the structure empty.
    ts.Clear();
    FTableOptions->DestSchema = FSchemaOptions->DestSchema;
    const std::string table = Trim(FTableOptions->DestTable);
    if (table.empty())
        return;
    TDBObjectFactory& target = RequireTargetDB("TTableDestOptions.Refresh");
    ts.SetDictionary(target.GetDictionary());
    ts.SchemaName = Trim(FSchemaOptions->DestSchema);
    ts.TableName = table;
    ts.LoadType = FTableOptions->EffectiveLoadType();
    ts.UpdateKey = FTableOptions->UpdateKey;
    try {
        ts.FillStruct();
    } catch (const EDatabaseError& e) {
        // The catalog knows no column of the table: it does not exist (yet), and the structure
        // stays without fields. Any other failure is the caller's.
        TUniConnection* connection = target.GetConnection();
        // The error is rethrown when the catalog did return column types, or when there is no
        // connected connection. In those cases the failure is not a missing table.
        if (!ts.FieldDBTypes.IsEmpty() || connection == nullptr || !connection->Connected())
            throw;
        TLog::Global().Info("TTableDestOptions.Refresh, table " + ts.SchemaName + "." + table +
                            " not found: " + e.what());
        // The field lists stay empty, so a table that does not exist yet is written from the
        // chosen fields only.
        ts.AllFieldNames.clear();
        ts.FieldNames.clear();
        ts.FieldTypes.Clear();
    }
    // Chosen fields replace the catalog's selection, together with their date formats and null-if
    // values. Without chosen fields, the catalog's field names stay.
    if (!FieldNames.empty()) {
        ts.SetFieldNames(FieldNames);
        ts.DateFormats = DateFormats;
        ts.NullValues = NullIfValues;
    }
}

void TTableDestOptions::GetDescription(std::string& text) const {
    TDataConvertModel::GetDescription(text);
    text += "\r\nDest Selected Field Type:\r\n";
    // The selected field types come first, then every field's database type as "name=type", one
    // per CR LF line.
    text += Join(FTableStruct->GetFieldTypeNames(), "\r\n");
    text += "\r\nDest All Field DB Type:\r\n";
    std::vector<std::string> dbTypes;
    for (const auto& entry : FTableStruct->FieldDBTypes) dbTypes.push_back(entry.Name + "=" + entry.Value);
    text += Join(dbTypes, "\r\n");
}

void TTableDestOptions::CreateDataWriters() {
    // Old writers are freed first. The SQL writer is always created, and the database writer comes
    // from the target.
    FreeDataWriters();
    FSqlWriter = std::make_unique<TSqlWriter>();
    FDBWriter = RequireTargetWriters("TTableDestOptions.CreateDataWriters").CreateDataWriter<TUniDBWriter>();
}

void TTableDestOptions::FreeDataWriters() {
    // The base version runs first, then both owned writers are released.
    TDestOptions::FreeDataWriters();
    FDBWriter.reset();
    FSqlWriter.reset();
}

void TTableDestOptions::ConfigWriter() {
    // A non-empty SaveToSqlFile selects the SQL writer, and otherwise the database writer is used.
    // A missing writer is created, then both kinds point at the structure. FDataWriter points at
    // the chosen writer, which these options own.
    if (!FTableOptions->SaveToSqlFile.empty()) {
        if (!FSqlWriter)
            FSqlWriter = std::make_unique<TSqlWriter>();
        FSqlWriter->SetFileName(FTableOptions->SaveToSqlFile);
        FSqlWriter->SetEncoding(FTableOptions->SqlToSqlEncoding);
        FSqlWriter->SetTableStruct(FTableStruct.get());
        FDataWriter = FSqlWriter.get();
    } else {
        if (!FDBWriter)
            FDBWriter =
                RequireTargetWriters("TTableDestOptions.ConfigWriter").CreateDataWriter<TUniDBWriter>();
        FDBWriter->SetTableStruct(FTableStruct.get());
        FDataWriter = FDBWriter.get();
    }
}

bool TTableDestOptions::LoadsData() const {
    // The comparison ignores letter case. Any other load type, including "", counts as loading
    // data.
    return !SameText(FTableOptions->LoadType, "Struct Only");
}

std::string TTableDestOptions::GetDestName() const {
    const std::string schema = Trim(FSchemaOptions->DestSchema);
    const std::string table = Trim(FTableOptions->DestTable);
    // Example: schema "dbo" and table "Orders" give "DB: <target>, Table: dbo.Orders". An empty
    // schema gives the table name alone.
    return "DB: " + TargetDisplayName() + ", Table: " + (schema.empty() ? table : schema + "." + table);
}

std::string TTableDestOptions::GetItemName() const {
    return Trim(FTableOptions->DestTable);
}

void TTableDestOptions::MapAllFields() {
    ClearFields();
    // A copy of the catalog's names is iterated, and each field is added with the auto-detect date
    // format.
    const std::vector<std::string> names = FTableStruct->AllFieldNames;
    for (const std::string& name : names) AddField({name, std::string(kAutoDetectFormat), "", false});
}

bool TTableDestOptions::AcceptsDateFormat(const std::string& fieldName) const {
    // A field accepts a date format only when the matcher is enabled and it also reports the field
    // as a date column.
    return FDateFormatMatcher->IsEnabled() && FDateFormatMatcher->IsDateColumn(fieldName);
}

}  // namespace verrandel
