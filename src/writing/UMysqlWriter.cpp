#include "writing/UMysqlWriter.h"

#include "app/ULog.h"
#include "dac/UUniQuery.h"
#include "metadata/UMysqlDBDictionary.h"
#include "platform/UStrUtils.h"
#include "reading/UTableStruct.h"

namespace verrandel {
namespace {

const TClassRegistrar<TMysqlWriter> kRegistrar("UMysqlWriter.TMysqlWriter");

bool IsBinaryFieldType(TFieldType type) {
    return type == TFieldType::ftBytes || type == TFieldType::ftVarBytes || IsBlobFieldType(type) ||
           type == TFieldType::ftTypedBinary;
}

// The value without the " +hh:mm" / " -hh:mm" offset that ends the readers' standard text of a
// time stamp with time zone; other texts unchanged.
std::string_view WithoutTrailingOffset(std::string_view value) {
    const auto digit = [&value](size_t i) { return value[i] >= '0' && value[i] <= '9'; };
    const size_t n = value.size();
    if (n < 8 || value[n - 7] != ' ' || (value[n - 6] != '+' && value[n - 6] != '-') || !digit(n - 5) ||
        !digit(n - 4) || value[n - 3] != ':' || !digit(n - 2) || !digit(n - 1))
        return value;
    return value.substr(0, n - 7);
}

// Whether a date format reads a time zone offset or the ISO "Z" (the formats that do drop it).
bool FormatReadsOffset(const std::string& format) {
    const std::string upper = UpperCase(format);
    return upper.find("TZ") != std::string::npos || upper.ends_with("Z") || upper == "ISODATE";
}

}  // namespace

void TMysqlWriter::InitBySourceTableStruct(TTableStruct& source) {
    FSourceTypes.clear();
    for (const std::string& name : source.FieldNames) FSourceTypes.push_back(source.FieldTypes.Get(name));
    FSqlCreator->SetSourceFieldTypes(FSourceTypes);
}

void TMysqlWriter::InitWriteMethod() {
    // A time stamp with time zone bound for a date column keeps its own date, time and fraction;
    // a format that reads no offset (the default that sampling falls back on for such values)
    // could read neither, so the value goes in the server's own text without its offset.
    for (size_t i = 0; i < FSourceTypes.size() && i < FTableStruct->FieldNames.size(); ++i) {
        const std::string& name = FTableStruct->FieldNames[i];
        if (FSourceTypes[i] == TFieldType::ftTimeStampOffset && FTableStruct->IsDateField(name) &&
            !FormatReadsOffset(FTableStruct->DateFormats.Value(name)))
            FTableStruct->DateFormats.SetValue(name, "");
    }
    FSqlCreator->Prepare();
    const std::string load = LowerCase(FTableStruct->LoadType);
    const bool keyed = load == "update" || load == "upsert";
    const bool onlyKey = load == "upsert" && UpdateKeyIsTheOnlyUniqueKey();
    if (load == "upsert" && !onlyKey) {
        // INSERT ... ON DUPLICATE KEY UPDATE finds the existing row by whichever unique key the
        // new row collides with: without a unique index on the update key it inserts a second
        // row, and with another unique key it may change a different row. Each row is updated by
        // its key instead, and inserted when no row has it.
        TLog::Global().Info("Upsert into " + FTableStruct->TableName + " by " + FTableStruct->UpdateKey +
                            ": the update key is not the table's only unique key on whole values; rows are "
                            "updated by the key and inserted when no row has it.");
        WriteMethod = "simple_upsert";
    } else if (FSqlCreator->HasBinaryLob()) {
        WriteMethod = "one_by_one";
    } else if (load == "append" || load == "replace") {
        WriteMethod = "values_array";
    } else {
        WriteMethod = "one_by_one";
    }
    // Update and Upsert go in batches when the table has no binary large object: an Upsert by
    // the only unique key as one INSERT ... ON DUPLICATE KEY UPDATE per batch, the others through
    // a temporary table, where the user may create one.
    if (keyed && !FSqlCreator->HasBinaryLob()) {
        if (onlyKey) {
            WriteMethod = "values_upsert";
        } else if (CanCreateTemporaryTables()) {
            WriteMethod = "staged_merge";
        }
    }
    // Database readers give binary columns (ftBytes, ftVarBytes) as hexadecimal text, and time
    // stamps with time zone with their offset, which no MySQL date column takes: without a date
    // format of its own the value keeps its date and time as written and drops the offset, as
    // the date formats with a time zone do.
    FFromHex.assign(FSqlCreator->ColumnCount(), false);
    FDropOffset.assign(FSqlCreator->ColumnCount(), false);
    for (size_t i = 0; i < FFromHex.size() && i < FSourceTypes.size(); ++i) {
        FFromHex[i] = (FSourceTypes[i] == TFieldType::ftBytes || FSourceTypes[i] == TFieldType::ftVarBytes) &&
                      IsBinaryFieldType(FSqlCreator->GetFieldType(i));
        FDropOffset[i] = FSourceTypes[i] == TFieldType::ftTimeStampOffset && FSqlCreator->IsDateColumn(i) &&
                         FSqlCreator->GetDateFormat(i).empty();
    }
}

bool TMysqlWriter::UpdateKeyIsTheOnlyUniqueKey() {
    TUniConnection* connection = Query().Connection();
    if (connection == nullptr)
        return true;
    TMysqlDBDictionary dictionary;
    dictionary.SetConnection(connection);
    const std::string& schema = FTableStruct->SchemaName;
    const auto info = dictionary.GetTableInfo(schema.empty() ? dictionary.GetDefaultSchema() : schema,
                                              FTableStruct->TableName);
    // The primary key and every unique index, each as its columns joined by ",".
    std::vector<std::string> uniqueKeys;
    std::string primary;
    for (const auto& entry : info->PrimaryKeys) primary += (primary.empty() ? "" : ",") + entry.Name;
    if (!primary.empty())
        uniqueKeys.push_back(primary);
    for (const auto& index : info->IndexKinds)
        if (index.Value == "UNIQUE")
            uniqueKeys.push_back(info->IndexColumns.Value(index.Name));
    if (uniqueKeys.size() != 1 || !SameText(uniqueKeys.front(), FTableStruct->UpdateKey))
        return false;
    // A unique index on the first characters of the key makes rows collide whose keys only begin
    // alike: ON DUPLICATE KEY UPDATE would then change the row of another key.
    const TDBHelper& helper = FSqlCreator->Helper();
    TUniQuery q(connection);
    q.SetSql("select count(*) from information_schema.statistics where table_schema = " +
             (schema.empty() ? std::string("database()") : "'" + helper.EscapeString(schema) + "'") +
             " and table_name = '" + helper.EscapeString(FTableStruct->TableName) +
             "' and non_unique = 0 and sub_part is not null");
    q.Open();
    return !q.Eof() && q.Value(0).Data == "0";
}

bool TMysqlWriter::CanCreateTemporaryTables() {
    TUniConnection* connection = Query().Connection();
    if (connection == nullptr)
        return false;
    const std::string probe =
        FSqlCreator->Helper().GetQualifiedName(FTableStruct->SchemaName, "verrandel_probe");
    try {
        connection->ExecSQL("create temporary table " + probe + " (i int)");
        connection->ExecSQL("drop temporary table " + probe);
        return true;
    } catch (const EDatabaseError& e) {
        TLog::Global().Log(llWarn, FTableStruct->LoadType + " of " + FTableStruct->TableName +
                                       ": the user may not create temporary tables here (" + e.what() +
                                       "); rows are written one by one.");
        return false;
    }
}

void TMysqlWriter::DoBeforeWork() {
    FSqlModeSet = false;
    TUniConnection* connection = Query().Connection();
    if (connection == nullptr)
        return;
    // The session's mode is kept in a variable of its own, so no statement reads it.
    connection->ExecSQL(
        "SET @verrandel_writer_sql_mode = @@SESSION.sql_mode, SESSION sql_mode = CONCAT_WS(',', "
        "NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES')");
    FSqlModeSet = true;
}

void TMysqlWriter::DoAfterWork() {
    TUniConnection* connection = Query().Connection();
    if (!FSqlModeSet || connection == nullptr)
        return;
    FSqlModeSet = false;
    try {
        connection->ExecSQL("SET SESSION sql_mode = @verrandel_writer_sql_mode");
    } catch (const EDatabaseError&) {
        // a lost connection has no mode to give back; the run's own error is the one to report
    }
}

void TMysqlWriter::SetValue(size_t column, std::string_view value) {
    if (column < FFromHex.size() && FFromHex[column] && HexToBytes(value, FBytes)) {
        TUniDBWriter::SetValue(column, FBytes);
        return;
    }
    if (column < FDropOffset.size() && FDropOffset[column]) {
        TUniDBWriter::SetValue(column, WithoutTrailingOffset(value));
        return;
    }
    TUniDBWriter::SetValue(column, value);
}

}  // namespace verrandel
