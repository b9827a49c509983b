#include "metadata/UDBHelper.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dac/UUniConnection.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

// The fraction of a second without trailing zeros, at least one digit: 500 ms gives "5",
// 5 ms "005", none "0".
std::string FractionDigits(uint32_t nanoseconds) {
    std::string digits = fmt::format("{:09d}", nanoseconds % 1000000000u);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

}  // namespace

std::string QuoteIdentifier(const std::string& name, char quote) {
    bool quoted = name.size() >= 2 && name.front() == quote && name.back() == quote;
    for (size_t i = 1; quoted && i + 1 < name.size(); ++i) {
        if (name[i] == quote) {
            quoted = i + 2 < name.size() && name[i + 1] == quote;
            ++i;
        }
    }
    if (quoted) {
        return name;
    }
    std::string result(1, quote);
    for (const char c : name) {
        result += c;
        if (c == quote) {
            result += quote;
        }
    }
    result += quote;
    return result;
}

std::string TDBHelper::QuoteName(const std::string& name) const {
    return name;
}

std::string TDBHelper::EscapeString(const std::string& text) const {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        result += c;
        if (c == '\'') {
            result += '\'';
        }
    }
    return result;
}

std::string TDBHelper::GetValueExpression(const std::string& paramName, const std::string&) const {
    return ":" + paramName;
}

std::string TDBHelper::GetLobValueExpression(const std::string& paramName, const std::string&) const {
    return ":" + paramName;
}

std::string TDBHelper::GetStringToDateFunction(TFieldType) const {
    if (UsesStringToDateFunction()) {
        throw EVerrandelError("Class: " + ClassName() + " Should implement GetStringToDateFunction");
    }
    return {};
}

std::string TDBHelper::AddRowLimit(const std::string& sql, int64_t) const {
    return sql;
}

std::string TDBHelper::GetDateSelectExpression(const std::string& column, const std::string&) const {
    return QuoteName(column);
}

std::string TDBHelper::GetNumberSelectExpression(const std::string& column, const std::string&) const {
    return QuoteName(column);
}

bool TDBHelper::CanUseLoader(const TUniConnection*) const {
    return false;
}

bool TDBHelper::CanCountRecords(const TUniConnection*, const std::string&) const {
    return true;
}

void TDBHelper::AdjustFieldTypes(TNameValueList&) const {}

std::string TDBHelper::GetQualifiedName(const std::string& schema, const std::string& table) const {
    const std::string trimmedSchema = Trim(schema);
    std::string result = QuoteName(Trim(table));
    if (!trimmedSchema.empty()) {
        result = QuoteName(trimmedSchema) + "." + result;
    }
    return result;
}

std::string TDBHelper::JoinQuotedNames(const std::vector<std::string>& names) const {
    std::vector<std::string> quoted;
    quoted.reserve(names.size());
    for (const auto& name : names) {
        quoted.push_back(QuoteName(name));
    }
    return Join(quoted, ",");
}

TDBHelper::TUpsertParts TDBHelper::BuildUpsertParts(const std::string& schema, const std::string& table,
                                                    const std::vector<std::string>& valueExpressions,
                                                    const std::vector<std::string>& columnNames,
                                                    const std::string& keyColumn) const {
    if (valueExpressions.size() != columnNames.size()) {
        throw EVerrandelError(fmt::format("Upsert of {}: {} value expressions for {} columns", table,
                                          valueExpressions.size(), columnNames.size()));
    }
    const auto key = std::find_if(columnNames.begin(), columnNames.end(),
                                  [&](const std::string& name) { return SameText(name, keyColumn); });
    if (key == columnNames.end()) {
        throw EVerrandelError("Key column " + keyColumn + " is not among the columns of " + table);
    }
    TUpsertParts parts;
    parts.QualifiedName = GetQualifiedName(schema, table);
    parts.ColumnList = JoinQuotedNames(columnNames);
    parts.ValueList = Join(valueExpressions, ",");
    std::vector<std::string> assignments;
    for (size_t i = 0; i < columnNames.size(); ++i) {
        if (columnNames[i] != keyColumn) {
            assignments.push_back(QuoteName(columnNames[i]) + "=" + valueExpressions[i]);
        }
    }
    parts.Assignments = Join(assignments, ",");
    parts.KeyCondition = QuoteName(keyColumn) + "=" + valueExpressions[key - columnNames.begin()];
    return parts;
}

std::string FormatElapsed(int64_t milliseconds) {
    // Round to whole seconds first so that 59.6 s shows as a minute, not as 60 seconds.
    const int64_t seconds = static_cast<int64_t>(std::llround(static_cast<double>(milliseconds) / 1000.0));
    return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

int64_t EstimateRemaining(int64_t done, int64_t total, int64_t elapsed) {
    if (done == 0 || total == 0) {
        return 0;
    }
    const double part = static_cast<double>(done) / static_cast<double>(total);
    return static_cast<int64_t>(
        std::llround(static_cast<double>(elapsed) / part - static_cast<double>(elapsed)));
}

std::string ExpandDateTags(const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return ExpandDateTags(text, local);
}

std::string ExpandDateTags(const std::string& text, const std::tm& now) {
    if (text.find('#') == std::string::npos) {
        return text;
    }
    const std::pair<std::string_view, std::string> tags[] = {
        {"#yyyy#", fmt::format("{:04d}", now.tm_year + 1900)},
        {"#mm#", fmt::format("{:02d}", now.tm_mon + 1)},
        {"#dd#", fmt::format("{:02d}", now.tm_mday)},
        {"#hh#", fmt::format("{:02d}", now.tm_hour)},
        {"#mi#", fmt::format("{:02d}", now.tm_min)},
        {"#ss#", fmt::format("{:02d}", now.tm_sec)},
    };
    std::string result = text;
    for (const auto& [tag, value] : tags) {
        size_t pos = 0;
        while (pos + tag.size() <= result.size()) {
            if (SameText(std::string_view(result).substr(pos, tag.size()), tag)) {
                result.replace(pos, tag.size(), value);
                pos += value.size();
            } else {
                ++pos;
            }
        }
    }
    return result;
}

std::string FieldValueText(TFieldType fieldType, const TDacFieldView& value) {
    if (value.IsNull) {
        return {};
    }
    const TDacDateTime& d = value.DateTime;
    switch (fieldType) {
        case TFieldType::ftDate:
            return fmt::format("{:04d}-{:02d}-{:02d}", d.Year, d.Month, d.Day);
        case TFieldType::ftTime:
            return fmt::format("{:02d}:{:02d}:{:02d}", d.Hour, d.Minute, d.Second);
        case TFieldType::ftDateTime:
            return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", d.Year, d.Month, d.Day, d.Hour,
                               d.Minute, d.Second);
        case TFieldType::ftTimeStamp:
            return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{}", d.Year, d.Month, d.Day, d.Hour,
                               d.Minute, d.Second, FractionDigits(d.Nanosecond));
        case TFieldType::ftTimeStampOffset: {
            const bool west = d.TzHour < 0 || d.TzMinute < 0;
            return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{} {}{:02d}:{:02d}", d.Year,
                               d.Month, d.Day, d.Hour, d.Minute, d.Second, FractionDigits(d.Nanosecond),
                               west ? "-" : "", std::abs(d.TzHour), std::abs(d.TzMinute));
        }
        default:
            return std::string(value.Data);
    }
}

bool IsVarcharWithLength(std::string_view typeText) {
    return typeText.find("varchar") != std::string_view::npos &&
           typeText.find('(') != std::string_view::npos && typeText.find(')') != std::string_view::npos;
}

bool IsNullText(std::string_view text) {
    return text == "null" || text == "(null)";
}

bool IsNullMarker(std::string_view text) {
    return text.empty() || text == "-" || text == "--" || SameText(text, "N/A");
}

}  // namespace verrandel
