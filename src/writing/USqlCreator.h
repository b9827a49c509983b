#pragma once
// Turns a destination table structure into the statements that write its rows, and the text
// values of a source row into bound parameter values or SQL literals. Dialect details come from
// the destination's dialect helper, dates from the structure's date format parser, numbers from
// the number format parser. One creator per writer; not thread-safe.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/UDateFormatParser.h"
#include "formats/UNumberFormatParser.h"
#include "metadata/UDBHelper.h"
#include "platform/UFieldType.h"
#include "writing/USqlStatementTemplate.h"

namespace verrandel {

class TTableStruct;

enum class TStatementKind { skInsert, skUpdate, skUpsert };

class TSqlCreator {
public:
    TSqlCreator();
    ~TSqlCreator();
    TSqlCreator(const TSqlCreator&) = delete;
    TSqlCreator& operator=(const TSqlCreator&) = delete;

    // Keeps the structure (not owned) and makes the dialect helper of its database type.
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* TableStruct() const { return FTableStruct; }

    // Resets the per-run caches (date parser, number formats), derives the parameter names,
    // classifies the columns and builds the value expressions. Throws EVerrandelError when a
    // column name holds the template marker character.
    void Prepare();
    // Prepare, then the statement of the load type with ":" + parameter name as values.
    std::string BuildStatement();
    // Prepare, then an INSERT whose values are the bare parameters.
    std::string BuildInsertWithParams();
    // The statement of a kind as a template for literal values (after Prepare). Update and
    // upsert throw EVerrandelError when the update key matches no destination column.
    TSqlStatementTemplate BuildTemplate(TStatementKind kind) const;
    // Multi-row INSERT pieces (after Prepare): "insert into Q (C1,...,Cn) \r\n  values" and the
    // template of one row " (E1,...,En) ".
    std::string InsertValuesHead() const;
    TSqlStatementTemplate ValuesRowTemplate() const;
    // The kind the load type asks for ("update", "upsert", anything else inserts).
    TStatementKind StatementKindOfLoadType() const;

    std::string GetTruncateSql() const { return "truncate table " + GetQualifiedTableName(); }
    std::string GetDeleteSql() const { return "delete from " + GetQualifiedTableName(); }
    std::string GetQualifiedTableName() const;

    size_t ColumnCount() const { return FColumns.size(); }
    const std::string& GetColumnName(size_t column) const { return FColumns.at(column).Name; }
    const std::string& GetParamName(size_t column) const { return FColumns.at(column).ParamName; }
    TFieldType GetFieldType(size_t column) const { return FColumns.at(column).FieldType; }
    const std::string& GetColumnDBType(size_t column) const { return FColumns.at(column).DBType; }
    bool IsDateColumn(size_t column) const { return FColumns.at(column).Class == TClass::Date; }
    // The column's date format ("" when the values come in the readers' standard text).
    const std::string& GetDateFormat(size_t column) const { return FColumns.at(column).DateFormat; }
    bool IsNumberColumn(size_t column) const { return FColumns.at(column).Class == TClass::Number; }
    bool IsLobColumn(size_t column) const;
    // Whole numbers only: integer field types, integer database types, DECIMAL/NUMBER of scale 0.
    bool IsIntegerColumn(size_t column) const { return FColumns.at(column).Integer; }
    const std::string& LoadType() const { return FLoadType; }

    // The column has a configured null text and the value equals it, ignoring case. A null text
    // of "NULL" (the field map's hidden default, never shown to a user) is not applied.
    bool IsNullValue(size_t column, std::string_view value) const;
    // The value is stored as NULL: its column's null text, or the null texts "null" and "(null)"
    // in a column that cannot hold them (numbers, dates, booleans). A text or binary column keeps
    // them as they are; a NULL read from the source comes through the writers' SetNull instead.
    bool IsNullToken(size_t column, std::string_view value) const;
    static bool IsEmptyDate(std::string_view value);
    // IsEmptyDate for a value of the column; the valid dates 1899-12-31 and 1900-01-01 (with or
    // without a midnight time) read from a date column are dates, not empty marks.
    bool IsEmptyDateValue(size_t column, std::string_view value) const;
    // Field types of the source columns in write order (unknown when not given).
    void SetSourceFieldTypes(std::vector<TFieldType> types) { FSourceTypes = std::move(types); }
    // The literal that stores NULL in a column (the whole value expression becomes null).
    static void NullLiteralTo(TColumnLiteral& out) {
        out.Text.assign("null");
        out.WholeExpression = true;
    }
    bool HasFieldDBType(std::string_view typeText) const;
    bool HasLobFields() const { return FHasLob; }
    bool HasBinaryLob() const { return FHasBinaryLob; }

    // The date parser's text for the value under the column's date format. Under "detect per
    // record" the value is read here by its own pattern and given as CanonicalDateTo writes it
    // (throws EConvertError when no pattern reads it).
    std::string ConvertDate(size_t column, std::string_view value);
    // "yyyy-mm-dd hh:nn:ss" (a time column "hh:nn:ss", a date column at midnight "yyyy-mm-dd")
    // of the value read by the column's format, with the fraction digits as the value gives them
    // when the format has a fraction. Throws EConvertError when the format does not read it.
    void CanonicalDateTo(size_t column, std::string_view value, std::string& out);
    // The column's date format is "detect per record".
    bool DetectsPerRecord(size_t column) const;
    // Plain number text of a value by the column's notation (detected from its first value);
    // target "DB" or "SQL". Throws EConvertError for a notation it cannot convert.
    std::string ParseNumber(size_t column, std::string_view value, std::string_view target);
    // ParseNumber checked: the result must be a plain decimal number, and a whole number when
    // the column holds integers. Throws EConvertError otherwise.
    std::string ExactNumber(size_t column, std::string_view value, std::string_view target);
    // The value read by the column's format; an empty format is detected from this value first,
    // "detect per record" detects the pattern of every value. Throws EConvertError when the
    // format does not read the value.
    TDateTimeValue ParseDateTime(size_t column, std::string_view value);
    // The column's date format as used now ("" when none).
    const std::string& DateFormat(size_t column) const { return FColumns.at(column).DateFormat; }
    // Forgets the per-column date formats of this run: each is then detected from its first value
    // ("detect per record" stays).
    void ClearDateFormats();

    // The literal a value contributes to a statement with literal values (escaped last).
    // Throws EConvertError for a number column whose value is not a valid number.
    TColumnLiteral LiteralValue(size_t column, std::string_view value);
    // The same into an existing literal, whose text buffer is reused.
    void LiteralValueTo(size_t column, std::string_view value, TColumnLiteral& out);
    // Sets the column's literal of a row under assembly.
    void ReplaceParamByValue(std::vector<TColumnLiteral>& row, size_t column, std::string_view value) {
        LiteralValueTo(column, value, row.at(column));
    }

    // Extra number columns (script output): the names whose field type is a number type.
    void SetNumberFieldTypes(const std::map<std::string, TFieldType>& fieldTypes);
    // Script output: the structure's date detection for file targets; date columns are then
    // the names that received a format.
    void DetectDateFormatsForFile(const TSampleRows& rows);

    TDBHelper& Helper() const;
    TDateFormatParser& DateParser() const;

private:
    enum class TClass { Other, Date, Number, TextLob, BinaryLob };
    struct TColumn {
        std::string Name;
        std::string ParamName;
        std::string DBType;
        TFieldType FieldType = TFieldType::ftUnknown;
        TClass Class = TClass::Other;
        bool Integer = false;
        int Scale = -1;  // digits after the point of a decimal(p,s) column; -1 for other types
        std::string DateFormat;
        std::string NullText;
        std::string ExprHead;  // value expression before the value
        std::string ExprTail;  // value expression after the value
        TNumberFormat NumberFormat = TNumberFormat::nfUndefined;
    };

    // The value read by the column's format (detected first when empty, per value under
    // "detect per record"); pattern receives the format used. Throws EConvertError.
    TDateTimeValue ReadDate(size_t column, std::string_view value, std::string& pattern);
    void BuildValueExpression(TColumn& column) const;
    std::string DateExpression(const TColumn& column, std::string& head, std::string& tail) const;
    std::string StatementWithSlots(TStatementKind kind) const;
    TSqlStatementTemplate MakeTemplate(TStatementKind kind) const;
    std::string NumberLiteral(size_t column, std::string_view value);
    // text escaped by the dialect between single quotes
    void QuotedLiteralTo(std::string_view text, std::string& out);

    TTableStruct* FTableStruct = nullptr;  // not owned
    std::unique_ptr<TDBHelper> FHelper;
    std::string FHelperDBType;
    TNumberFormatParser FNumberParser;
    std::vector<TColumn> FColumns;
    std::vector<std::string> FExtraNumberColumns;
    std::vector<TFieldType> FSourceTypes;
    std::string FSchema, FTable, FLoadType, FUpdateKey, FCurrentDateKeyword;
    std::string FDatePattern;  // the pattern CanonicalDateTo read its last value with
    bool FHasLob = false;
    bool FHasBinaryLob = false;
    bool FPostgres = false;
};

// Parameter names for column names, in column order (at most 30 characters, unique).
std::vector<std::string> MakeParamNames(const std::vector<std::string>& columnNames);
// The text between the first "(" and the following ")" (or the end); the whole text without "(".
std::string InsideParentheses(std::string_view text);

}  // namespace verrandel
