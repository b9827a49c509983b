#pragma once
// The small SQL differences between database types (quoting, escaping, upsert, row limits,
// text/date conversions, test statement, large-object type names, the MySQL row-size rule), and
// value helpers shared by the reader, the writers and the progress display.
//
// A helper has no state. One is created per user by the class registry
// (CreateByDBType<TDBHelper>(type, "DBHelper", "TDBHelper")) and freed by that user.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "dac/UClassRegistry.h"
#include "dac/UDacTypes.h"
#include "platform/UFieldType.h"
#include "platform/UNameValueList.h"

namespace verrandel {

class TUniConnection;

class TDBHelper : public TRegisteredObject {
public:
    // Base: the name unchanged. A dialect with quoted identifiers puts any name between its quote
    // characters with every inner quote character doubled (QuoteIdentifier), so no name can end
    // the identifier early; a name already written as a quoted identifier is kept as it is.
    virtual std::string QuoteName(const std::string& name) const;
    // Base: every "'" doubled.
    virtual std::string EscapeString(const std::string& text) const;
    // EscapeString(text) appended to out.
    virtual void AppendEscaped(std::string_view text, std::string& out) const {
        out += EscapeString(std::string(text));
    }
    virtual bool UseTransaction() const { return true; }
    virtual int GetBatchSize() const { return 1000; }
    // One statement that inserts a row or updates the row with the same key. valueExpressions
    // and columnNames run in column order; the key column is found among the names without
    // regard to case. Throws EVerrandelError when the key column is not among the columns.
    virtual std::string GetUpsertSql(const std::string& schema, const std::string& table,
                                     const std::vector<std::string>& valueExpressions,
                                     const std::vector<std::string>& columnNames,
                                     const std::string& keyColumn) const = 0;
    virtual std::string GetValueExpression(const std::string& paramName, const std::string& columnType) const;
    virtual std::string GetLobValueExpression(const std::string& paramName,
                                              const std::string& columnType) const;
    virtual std::string GetCurrentDateFunction() const { return {}; }
    virtual bool UsesStringToDateFunction() const = 0;
    // Base: empty, or throws "Class: <name> Should implement GetStringToDateFunction" when the
    // helper announces string-to-date functions.
    virtual std::string GetStringToDateFunction(TFieldType fieldType) const;
    // A statement that proves the connection is alive; empty when there is none.
    virtual std::string GetTestSql() const { return {}; }
    // The statement limited to its first n rows. Base: unchanged.
    virtual std::string AddRowLimit(const std::string& sql, int64_t n) const;
    // Select-list expressions that return a date or number column as text in a format.
    virtual std::string GetDateSelectExpression(const std::string& column, const std::string& format) const;
    virtual std::string GetNumberSelectExpression(const std::string& column, const std::string& format) const;
    virtual std::string GetBlobTypeName() const { return "BLOB"; }
    virtual std::string GetClobTypeName() const { return "CLOB"; }
    virtual bool CanUseLoader(const TUniConnection* connection) const;
    // Whether the provider's own record count may be used for the statement.
    virtual bool CanCountRecords(const TUniConnection* connection, const std::string& sql) const;
    // Adjusts the column=type list of a table about to be created. Base: nothing.
    virtual void AdjustFieldTypes(TNameValueList& fieldTypes) const;

    // Schema and table trimmed and quoted, joined by "." when the schema is not empty.
    std::string GetQualifiedName(const std::string& schema, const std::string& table) const;
    // Every name quoted, joined by "," without blanks.
    std::string JoinQuotedNames(const std::vector<std::string>& names) const;

protected:
    // The pieces both upsert statements are built from.
    struct TUpsertParts {
        std::string QualifiedName;
        std::string ColumnList;    // quoted names joined by ","
        std::string ValueList;     // value expressions joined by ","
        std::string Assignments;   // quoted non-key column "=" its expression, joined by ","
        std::string KeyCondition;  // quoted key column "=" its expression
    };
    TUpsertParts BuildUpsertParts(const std::string& schema, const std::string& table,
                                  const std::vector<std::string>& valueExpressions,
                                  const std::vector<std::string>& columnNames,
                                  const std::string& keyColumn) const;
};

// Shared value helpers.

// Hours, minutes and whole seconds (rounded) as "hh:mm:ss"; hours may exceed two digits.
std::string FormatElapsed(int64_t milliseconds);
// The time still needed when done of total took elapsed: elapsed / (done / total) - elapsed.
// 0 when done or total is 0. Same unit as elapsed.
int64_t EstimateRemaining(int64_t done, int64_t total, int64_t elapsed);
// Replaces "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#", "#ss#" (any case) by the parts of the
// current local time (four-digit year, two digits for the others).
std::string ExpandDateTags(const std::string& text);
std::string ExpandDateTags(const std::string& text, const std::tm& now);
// A column value as the readers pass it on: dates as "yyyy-mm-dd", times "hh:nn:ss", date-times
// "yyyy-mm-dd hh:nn:ss", timestamps with their fraction of a second (and the offset " hh:mm",
// "-hh:mm" west of UTC, for ftTimeStampOffset); any other type as the value's own text.
// NULL gives "".
std::string FieldValueText(TFieldType fieldType, const TDacFieldView& value);

// The type text contains "varchar", "(" and ")".
bool IsVarcharWithLength(std::string_view typeText);
// Exactly "null" or "(null)".
bool IsNullText(std::string_view text);
// Empty, "-", "--" or "N/A" in any case.
bool IsNullMarker(std::string_view text);

// name as an identifier quoted with quote: kept when it already is one (it starts and ends with
// quote and holds the character inside only doubled), else quoted with inner quotes doubled.
std::string QuoteIdentifier(const std::string& name, char quote);

}  // namespace verrandel
