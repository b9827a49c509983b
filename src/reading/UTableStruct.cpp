/*
 * Holds a table's column names, types and per-column formats, and infers them from sample rows of
 * text or from a database. TFieldTypeMap keeps entries in insertion order with an index keyed by
 * the lowercased name, so lookups ignore case and the first spelling of a name is kept. The sample
 * routines address values by column position (the field's position in FieldNames) and check it
 * against the first sample row, throwing EVerrandelError beyond it. Date detection goes through a
 * parser chosen by DB type; TDBTableStruct sets that type from its dictionary and fills names and
 * types by opening a query that returns no rows.
 */
#include "reading/UTableStruct.h"

#include <algorithm>

#include "app/ULog.h"
#include "dac/UClassRegistry.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "formats/UFormatLocale.h"
#include "formats/UFormatText.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "reading/UDBConvertObjectFactory.h"

namespace verrandel {
namespace {

// Returns the first match found with SameText, or -1 when no name matches.
int IndexOfName(const std::vector<std::string>& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameText(names[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The failure of a sample routine whose column lies beyond the sample's columns.
[[noreturn]] void ThrowSampleColumnError(const char* routine, const std::string& name, int index,
                                         size_t columnCount) {
    throw EVerrandelError(std::string(routine) + ", FieldName: " + name +
                          " FieldIndex: " + std::to_string(index) + " > " +
                          " Source Column Count: " + std::to_string(columnCount) + " - 1");
}

// The column position a sample routine reads, checked against the first sample row.
size_t SampleColumn(const char* routine, const std::string& name, int index, const TSampleRows& rows) {
    // Only the first row sets the column count; later, shorter rows are skipped by the callers'
    // per-row size checks.
    const size_t columnCount = rows.front().size();
    if (index < 0 || static_cast<size_t>(index) >= columnCount) {
        ThrowSampleColumnError(routine, name, index, columnCount);
    }
    return static_cast<size_t>(index);
}

// Sample values that count for number tests: neither empty nor "N/A" (any case).
template <class TPredicate>
bool EverySignificantValue(const TSampleRows& rows, size_t column, bool& any, TPredicate accepts) {
    // any reports whether at least one value counted, so a column of only empty or "N/A" values
    // returns true with any false, and the callers reject it.
    any = false;
    for (const auto& row : rows) {
        if (column >= row.size()) {
            continue;
        }
        const std::string& value = row[column];
        if (value.empty() || SameText(value, "N/A")) {
            continue;
        }
        any = true;
        if (!accepts(value)) {
            return false;
        }
    }
    return true;
}

bool ReadsAsPlainNumber(const std::string& value) {
    double ignored = 0;
    // Always reads with '.' as the decimal separator, whatever the system locale.
    return formats::TryReadFloat(value, '.', ignored);
}

}  // namespace

bool TFieldTypeMap::Contains(std::string_view name) const {
    return FIndex.count(LowerCase(name)) > 0;
}

TFieldType TFieldTypeMap::Get(std::string_view name) const {
    const auto it = FIndex.find(LowerCase(name));
    return it == FIndex.end() ? TFieldType::ftUnknown : FEntries[it->second].Type;
}

void TFieldTypeMap::Set(std::string_view name, TFieldType type) {
    // Example: Set("Id", ftInteger) then Set("ID", ftString) leaves one entry named "Id" with type
    // ftString.
    const auto [it, added] = FIndex.emplace(LowerCase(name), FEntries.size());
    if (added) {
        FEntries.push_back({std::string(name), type});
    } else {
        FEntries[it->second].Type = type;
    }
}

void TFieldTypeMap::Clear() {
    FEntries.clear();
    FIndex.clear();
}

// The date parser starts as the one for an empty DB type, so the date routines work before
// SetDBType is called.
TTableStruct::TTableStruct() : FDateFormatParser(TDBConvertObjectFactory::CreateDateFormatParser("")) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Clear() {
    SchemaName.clear();
    TableName.clear();
    UpdateKey.clear();
    DateFormats.Clear();
    NullValues.Clear();
    NumberFields.clear();
    AllFieldNames.clear();
    FieldDBTypes.Clear();
    FieldNames.clear();
    FieldTypes.Clear();
    // LoadType is reset to "Replace"; the DB type and its date parser are kept.
    LoadType = "Replace";
}

void TTableStruct::SetDBType(const std::string& dbType) {
    // The parser is recreated only when the type changes, so repeated calls with the same type
    // keep the current parser.
    if (dbType == FDBType) {
        return;
    }
    FDateFormatParser = TDBConvertObjectFactory::CreateDateFormatParser(dbType);
    FDBType = dbType;
}

std::vector<std::string> TTableStruct::GetFieldTypeNames() const {
    std::vector<std::string> lines;
    lines.reserve(FieldTypes.Count());
    for (const auto& entry : FieldTypes) {
        lines.push_back(entry.Name + "=" + std::string(FieldTypeName(entry.Type)));
    }
    return lines;
}

bool TTableStruct::IsDateField(std::string_view name) const {
    return IsDateFieldType(FieldTypes.Get(name));
}

int TTableStruct::IndexOfFieldName(std::string_view name) const {
    return IndexOfName(FieldNames, name);
}

int TTableStruct::IndexOfAllFieldName(std::string_view name) const {
    return IndexOfName(AllFieldNames, name);
}

bool TTableStruct::IsNumberField(std::string_view name) const {
    return IndexOfName(NumberFields, name) >= 0;
}

bool TTableStruct::NeedReadSourceSample() const {
    return std::any_of(DateFormats.begin(), DateFormats.end(), [](const TNameValueList::TEntry& e) {
        return LowerCase(e.Value) == kAutoDetectFormat;
    });
}

void TTableStruct::ReadSourceSample(const TSampleRows& rows) {
    // Entries whose value is not the auto-detect marker keep their format; each marked entry is
    // replaced by a detected pattern or by an empty string.
    if (DateFormats.IsEmpty() || rows.empty()) {
        return;
    }
    for (size_t i = 0; i < DateFormats.Count(); ++i) {
        if (LowerCase(DateFormats.ValueFromIndex(i)) != kAutoDetectFormat) {
            continue;
        }
        const std::string& name = DateFormats.Name(i);
        const size_t column =
            SampleColumn("TTableStruct.ReadSourceSample", name, IndexOfFieldName(name), rows);
        // A column whose samples are all NULL (or empty) gets no pattern: its values then pass as
        // the database gives them, instead of by a default that may fit none of them.
        const bool sampled = std::any_of(rows.begin(), rows.end(), [column](const std::vector<std::string>& row) {
            return column < row.size() && !row[column].empty() && !SameText(row[column], "N/A");
        });
        DateFormats.SetValueFromIndex(i, sampled ? FDateFormatParser->DetectColumnFormat(rows, column) : "");
    }
}

std::string TTableStruct::DetectFileDatePattern(const TSampleRows& rows, size_t column) {
    // A pattern the parser cannot detect, one containing "EXCEL" in any case, or exactly "yyyymm"
    // or "yymmdd" gives an empty result, so the column is not treated as a date.
    const std::string pattern = FDateFormatParser->DetectColumnFormatRaw(rows, column);
    const std::string upper = UpperCase(pattern);
    if (upper == UpperCase(kCannotDetect) || upper.find("EXCEL") != std::string::npos ||
        pattern == "yyyymm" || pattern == "yymmdd") {
        return {};
    }
    return FDateFormatParser->TranslateFormat(pattern);
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& rows) {
    DateFormats.Clear();
    NumberFields.clear();
    if (rows.empty()) {
        return;
    }
    // Rebuilds both lists from scratch: a column with a usable date pattern goes into DateFormats
    // and is never tested as a number.
    for (size_t i = 0; i < FieldNames.size(); ++i) {
        const std::string& name = FieldNames[i];
        const size_t column =
            SampleColumn("TTableStruct.ReadSourceSampleForToFile", name, static_cast<int>(i), rows);
        const std::string format = DetectFileDatePattern(rows, column);
        if (!format.empty()) {
            DateFormats.SetValue(name, format);
            continue;
        }
        bool any = false;
        // Example: values "1.5", "", "N/A", "3" count as a number column; a column of only empty
        // values does not, because any stays false.
        if (EverySignificantValue(rows, column, any, ReadsAsPlainNumber) && any) {
            NumberFields.push_back(name);
        }
    }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& rows) {
    // Every field gets at least ftString, even with no sample rows; types already set are kept
    // unless a test below replaces them.
    for (const std::string& name : FieldNames) {
        if (!FieldTypes.Contains(name)) {
            FieldTypes.Set(name, TFieldType::ftString);
        }
    }
    if (rows.empty()) {
        return;
    }
    // The float test uses the system decimal separator, unlike the '.' used for file targets.
    const char separator = SystemFormatLocale().DecimalSeparator();
    for (size_t i = 0; i < FieldNames.size(); ++i) {
        const std::string& name = FieldNames[i];
        const size_t column =
            SampleColumn("TTableStruct.ReadSourceSampleForFieldTypes", name, static_cast<int>(i), rows);
        // Tests run in order: any value of 256 or more characters makes the column ftMemo before
        // any date or number test.
        const bool longText = std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::string>& row) {
            return column < row.size() && row[column].size() >= 256;
        });
        if (longText) {
            FieldTypes.Set(name, TFieldType::ftMemo);
            continue;
        }
        const std::string format = DetectFileDatePattern(rows, column);
        if (!format.empty()) {
            // A translated pattern containing "ff" marks fractional seconds and gives ftTimeStamp;
            // otherwise ftDateTime.
            FieldTypes.Set(name, format.find("ff") != std::string::npos ? TFieldType::ftTimeStamp
                                                                        : TFieldType::ftDateTime);
            continue;
        }
        // Integer is tried before float, so "1", "2" gives ftInteger while "1", "2.5" gives
        // ftFloat; when both fail the type stays as it was.
        bool any = false;
        if (EverySignificantValue(rows, column, any,
                                  [](const std::string& v) {
                                      int ignored = 0;
                                      return TryStrToInt(v, ignored);
                                  }) &&
            any) {
            FieldTypes.Set(name, TFieldType::ftInteger);
        } else if (EverySignificantValue(rows, column, any,
                                         [separator](const std::string& v) {
                                             double ignored = 0;
                                             return formats::TryReadFloat(v, separator, ignored);
                                         }) &&
                   any) {
            FieldTypes.Set(name, TFieldType::ftFloat);
        }
    }
}

// Setting a null dictionary keeps the DB type and date parser chosen before.
void TDBTableStruct::SetDictionary(TDBDictionary* dictionary) {
    FDictionary = dictionary;
    if (FDictionary != nullptr) {
        SetDBType(NormalizeDBType(FDictionary->GetProviderName()));
    }
}

// Throws EVerrandelError when either the dictionary or its connection is missing.
TUniConnection& TDBTableStruct::RequireConnection() const {
    if (FDictionary == nullptr || FDictionary->Connection() == nullptr) {
        throw EVerrandelError("TDBTableStruct: no database dictionary is set");
    }
    return *FDictionary->Connection();
}

void TDBTableStruct::FillStruct() {
    // Called first so that a missing connection throws before any dictionary call or logging.
    RequireConnection();
    TLogger& log = TLog::Global();
    log.Info("TDBTableStruct.FillStruct, DBType: " + GetDBType());
    FieldDBTypes = FDictionary->GetDBFieldTypes(SchemaName, TableName);
    log.Info("TDBTableStruct.FillStruct, GetFieldDBTypes: " + SchemaName + "." + TableName);
    // The " where 1=0" condition selects no rows, so opening the query yields only the column
    // metadata.
    const std::string sql = FDictionary->GetSelectAllSql(SchemaName, TableName) + " where 1=0";
    FetchFieldNamesAndTypes(sql);
    log.Info("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + sql);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const std::string& sql) {
    // All three lists are cleared before the query opens, so a failing query leaves them empty.
    AllFieldNames.clear();
    FieldNames.clear();
    FieldTypes.Clear();
    TUniQuery query(&RequireConnection());
    // Record counting is off, the query reads forward only and fetches one row at a time, so
    // opening it loads no data beyond the metadata.
    query.RecordCountOnOpen = false;
    query.UniDirectional = true;
    query.FetchRows = 1;
    query.SetSql(sql);
    query.Open();
    // AllFieldNames and FieldNames both receive every column in query order; columns whose names
    // differ only in case share one FieldTypes entry, which takes the last column's type.
    for (size_t i = 0; i < query.FieldCount(); ++i) {
        const TDacColumn& column = query.Column(i);
        AllFieldNames.push_back(column.Name);
        FieldNames.push_back(column.Name);
        FieldTypes.Set(column.Name, column.FieldType);
    }
}

}  // namespace verrandel
