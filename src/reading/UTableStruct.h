#pragma once
// The column structure of one side of a conversion item: column names and order, field types,
// database type texts, per-column date pattern and null text, and for a destination the load
// type and update key. TDBTableStruct fills one from a live database. The structure also runs
// the sample-based detections (date patterns, number columns, field types).
//
// Every name lookup ignores case. The structure owns its date format parser; it is replaced
// when the database type changes. Not thread-safe (the parser is not).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/UDateFormatParser.h"
#include "platform/UFieldType.h"
#include "platform/UNameValueList.h"

namespace verrandel {

class TDBDictionary;
class TUniConnection;

// The date pattern value that asks for detection from sample rows.
inline constexpr std::string_view kAutoDetectFormat = "auto detect";

// Column name -> field type, in the order the columns were added; lookups ignore case.
class TFieldTypeMap {
public:
    struct TEntry {
        std::string Name;
        TFieldType Type = TFieldType::ftUnknown;
    };

    size_t Count() const { return FEntries.size(); }
    bool IsEmpty() const { return FEntries.empty(); }
    const std::vector<TEntry>& Entries() const { return FEntries; }
    std::vector<TEntry>::const_iterator begin() const { return FEntries.begin(); }
    std::vector<TEntry>::const_iterator end() const { return FEntries.end(); }

    bool Contains(std::string_view name) const;
    // ftUnknown when absent.
    TFieldType Get(std::string_view name) const;
    // Replaces the type of an existing name or appends the name.
    void Set(std::string_view name, TFieldType type);
    void Clear();

private:
    std::vector<TEntry> FEntries;
    std::unordered_map<std::string, size_t> FIndex;  // lower-cased name -> position
};

class TTableStruct {
public:
    TTableStruct();
    virtual ~TTableStruct();
    TTableStruct(const TTableStruct&) = delete;
    TTableStruct& operator=(const TTableStruct&) = delete;

    // Column name = date pattern (or "auto detect").
    TNameValueList DateFormats;
    // Column name = the text that stands for NULL in that column.
    TNameValueList NullValues;
    // Columns found numeric by file-target sampling.
    std::vector<std::string> NumberFields;
    // Every column of the table or query, in result order.
    std::vector<std::string> AllFieldNames;
    // Column name = database type text (for example VARCHAR2(100)).
    TNameValueList FieldDBTypes;
    TFieldTypeMap FieldTypes;
    // The selected columns in write order (a subset of AllFieldNames, or all of them).
    std::vector<std::string> FieldNames;
    std::string SchemaName;
    std::string TableName;
    // "Append", "Replace", "Update" or "Upsert"; "Replace" after Clear.
    std::string LoadType = "Replace";
    // One column name.
    std::string UpdateKey;

    // Empties schema, table, update key, every list and the type map; load type "Replace".
    // The database type and the parser stay.
    virtual void Clear();

    const std::string& GetDBType() const { return FDBType; }
    // When the name differs from the current one, the parser is replaced by the one registered
    // for that type (an empty name gives the base parser). Throws EVerrandelError when no parser
    // is registered for the type.
    void SetDBType(const std::string& dbType);
    // The owned parser; valid until the database type changes.
    TDateFormatParser& DateFormatParser() const { return *FDateFormatParser; }

    void SetFieldNames(const std::vector<std::string>& names) { FieldNames = names; }
    // One line per typed column: column name "=" field type name ("ID=ftInteger"), in the order
    // the types were recorded.
    std::vector<std::string> GetFieldTypeNames() const;
    // The column's field type is a date kind (ftDate, ftTime, ftDateTime, ftTimeStamp,
    // ftTimeStampOffset).
    bool IsDateField(std::string_view name) const;
    // ftUnknown when the column has no recorded type.
    TFieldType GetFieldType(std::string_view name) const { return FieldTypes.Get(name); }
    // Position of the name in FieldNames / AllFieldNames (ignoring case), -1 when absent.
    int IndexOfFieldName(std::string_view name) const;
    int IndexOfAllFieldName(std::string_view name) const;
    bool IsNumberField(std::string_view name) const;

    // Some date format value is "auto detect" (any case).
    bool NeedReadSourceSample() const;
    // Replaces every "auto detect" date format by the parser's detection over the column of the
    // same position in FieldNames (rows hold the mapped source columns in that order); a column
    // with no sample value but NULL or empty ones gets no format. Throws EVerrandelError when
    // that position lies beyond the sample's columns or the column is not among FieldNames.
    void ReadSourceSample(const TSampleRows& rows);
    // File targets: date formats and number fields detected for every column of FieldNames.
    void ReadSourceSampleForToFile(const TSampleRows& rows);
    // File sources: field types detected for every column of FieldNames.
    void ReadSourceSampleForFieldTypes(const TSampleRows& rows);

protected:
    // The date pattern of a sample column when it is one a file target can use, else "".
    std::string DetectFileDatePattern(const TSampleRows& rows, size_t column);

private:
    std::string FDBType;
    std::unique_ptr<TDateFormatParser> FDateFormatParser;
};

// A structure filled from a connected database through its dictionary.
class TDBTableStruct : public TTableStruct {
public:
    // Keeps the dictionary (not owned; it carries the connection) and takes its database type.
    void SetDictionary(TDBDictionary* dictionary);
    TDBDictionary* Dictionary() const { return FDictionary; }

    // Database type texts from the catalog, then names and field types from an empty result
    // of the table's select-all statement.
    void FillStruct();
    // All field names, field names and field types from the result columns of a statement
    // (run with a fetch size of 1; only the column descriptions are used).
    void FetchFieldNamesAndTypes(const std::string& sql);

private:
    TUniConnection& RequireConnection() const;

    TDBDictionary* FDictionary = nullptr;  // not owned
};

}  // namespace verrandel
