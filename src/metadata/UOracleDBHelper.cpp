/*
 * Produces Oracle SQL text for the shared helper interface: name quoting, MERGE upserts, row
 * limits, formatted select expressions and two capability checks. Apart from the arguments, only
 * the connection's "Direct" option and the ORACLE_HOME environment variable are consulted;
 * everything else is string building.
 */
#include "metadata/UOracleDBHelper.h"

#include <fmt/format.h>

#include <cctype>
#include <filesystem>
#include <string_view>

#include "dac/UUniConnection.h"
#include "platform/UStrUtils.h"
#include "platform/USystemInfo.h"

namespace verrandel {
namespace {

const TClassRegistrar<TOracleDBHelper> registrar("UOracleDBHelper.TOracleDBHelper");

// "select <list> from <one table name>" and nothing after it.
bool IsPlainSelectFromOneTable(const std::string& sql) {
    // Matches the shape from the end: trailing blanks, a run of name characters (letters, digits,
    // _ $ # . and "), blanks, then "from" preceded by a blank. "select * from hr.emp" ends in
    // "hr.emp" after " from " and is accepted. "select a from t order by a" has "by" before its
    // last word and is rejected.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const std::string lower = LowerCase(sql);
    const size_t first = lower.find_first_not_of(" \t\r\n");
    // "select" must be followed by a blank, so "selectx ..." is rejected. The first+6 bound keeps
    // that index inside the text.
    if (first == std::string::npos || lower.compare(first, 6, "select") != 0 || first + 6 >= lower.size() ||
        !blank(lower[first + 6])) {
        return false;
    }
    size_t last = lower.size();
    while (last > 0 && blank(lower[last - 1])) {
        --last;
    }
    size_t nameStart = last;
    while (nameStart > 0 &&
           (std::isalnum(static_cast<unsigned char>(lower[nameStart - 1])) ||
            std::string_view("_$#.\"").find(lower[nameStart - 1]) != std::string_view::npos)) {
        --nameStart;
    }
    if (nameStart == last) {
        return false;
    }
    size_t fromEnd = nameStart;
    while (fromEnd > 0 && blank(lower[fromEnd - 1])) {
        --fromEnd;
    }
    // fromEnd >= first + 11 puts fromEnd-5 at or after the blank that follows "select", so "from"
    // cannot overlap "select" and both indexes stay in range.
    return fromEnd < nameStart && fromEnd >= first + 11 && lower.compare(fromEnd - 4, 4, "from") == 0 &&
           blank(lower[fromEnd - 5]);
}

// Whether the Oracle client's SQL*Loader program is installed under ORACLE_HOME.
bool HasSqlLoaderProgram() {
    const std::string home = EnvironmentValue("ORACLE_HOME");
    if (home.empty()) {
        return false;
    }
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return std::filesystem::is_regular_file(std::filesystem::path(home) / "bin" / "sqlldr", error);
}

}  // namespace

std::string TOracleDBHelper::QuoteName(const std::string& name) const {
    return QuoteIdentifier(name, '"');
}

std::string TOracleDBHelper::GetUpsertSql(const std::string& schema, const std::string& table,
                                          const std::vector<std::string>& valueExpressions,
                                          const std::vector<std::string>& columnNames,
                                          const std::string& keyColumn) const {
    const TUpsertParts parts = BuildUpsertParts(schema, table, valueExpressions, columnNames, keyColumn);
    // MERGE against dual upserts a single row of given values in one statement. Lines are joined
    // with CR LF.
    std::string sql = "MERGE INTO " + parts.QualifiedName + " USING dual ON (" + parts.KeyCondition + ")\r\n";
    // With the key as the only column there is nothing to update: MERGE allows the insert alone.
    if (!parts.Assignments.empty()) {
        sql += "WHEN MATCHED THEN UPDATE SET " + parts.Assignments + "\r\n";
    }
    sql += "WHEN NOT MATCHED THEN INSERT (" + parts.ColumnList + ")\r\nVALUES (" + parts.ValueList + ")";
    return sql;
}

std::string TOracleDBHelper::GetStringToDateFunction(TFieldType fieldType) const {
    switch (fieldType) {
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            return "to_date";
        case TFieldType::ftTimeStamp:
            return "to_timestamp";
        case TFieldType::ftTimeStampOffset:
            return "to_timestamp_tz";
        default:
            return {};
    }
}

std::string TOracleDBHelper::AddRowLimit(const std::string& sql, int64_t n) const {
    // A "where" anywhere in the text, even inside a name or literal, forces the wrapped form.
    // Wrapping works for any query because ROWNUM then filters the outer select.
    if (LowerCase(sql).find("where") == std::string::npos && IsPlainSelectFromOneTable(sql)) {
        return sql + " where ROWNUM <= " + std::to_string(n);
    }
    // Example: "select a from t order by a" with n 10 becomes "select * from (select a from t
    // order by a) where ROWNUM <= 10", so the limit applies after the ordering.
    return "select * from (" + sql + ") where ROWNUM <= " + std::to_string(n);
}

std::string TOracleDBHelper::GetDateSelectExpression(const std::string& column,
                                                     const std::string& format) const {
    // "default" in any letter case means no formatting; the column is only quoted.
    if (format.empty() || SameText(format, "default")) {
        return QuoteName(column);
    }
    const std::string quoted = QuoteName(column);
    // With Q as the quoted name and format YYYY-MM-DD, the result is to_char(Q,'YYYY-MM-DD') Q.
    // The alias keeps the result column's name, and the format is escaped before it goes into the
    // single-quoted literal.
    return fmt::format("to_char({},'{}') {}", quoted, EscapeString(format), quoted);
}

std::string TOracleDBHelper::GetNumberSelectExpression(const std::string& column,
                                                       const std::string& format) const {
    if (format.empty()) {
        return QuoteName(column);
    }
    const std::string quoted = QuoteName(column);
    // ltrim removes the leading blank that Oracle's to_char leaves in the sign position of
    // non-negative numbers.
    return fmt::format("ltrim(to_char({},'{}')) {}", quoted, EscapeString(format), quoted);
}

bool TOracleDBHelper::CanUseLoader(const TUniConnection* connection) const {
    if (connection == nullptr) {
        return false;
    }
    const auto direct = connection->SpecificOptions.find("Direct");
    // Without a "Direct" option the loader is not used. The value is lower-cased first, so "FALSE"
    // also qualifies.
    return direct != connection->SpecificOptions.end() && LowerCase(direct->second) == "false" &&
           HasSqlLoaderProgram();
}

bool TOracleDBHelper::CanCountRecords(const TUniConnection*, const std::string& sql) const {
    const std::string lower = LowerCase(sql);
    // Only the SQL text decides; the connection is not consulted.
    return lower.find(" pivot") == std::string::npos && lower.find(" unpivot") == std::string::npos;
}

}  // namespace verrandel
