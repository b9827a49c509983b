#include "metadata/UMysqlDBHelper.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace verrandel {
namespace {

const TClassRegistrar<TMysqlDBHelper> registrar("UMysqlDBHelper.TMysqlDBHelper");

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The length written between "varchar(" and the next ")" of a lower-cased type; none when the
// type has no such part. Throws when the length is not a whole number.
std::optional<int64_t> VarcharLength(const std::string& lowerType) {
    const size_t open = lowerType.find("varchar(");
    if (open == std::string::npos) {
        return std::nullopt;
    }
    const size_t start = open + 8;
    const size_t close = lowerType.find(')', start);
    std::string text =
        lowerType.substr(start, close == std::string::npos ? std::string::npos : close - start);
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    const std::string trimmed =
        first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    int64_t length = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), length);
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) {
        throw EVerrandelError("'" + text + "' is not a valid integer value");
    }
    return length;
}

}  // namespace

std::string TMysqlDBHelper::QuoteName(const std::string& name) const {
    if (name.find('`') != std::string::npos) {
        return name;
    }
    return "`" + name + "`";
}

std::string TMysqlDBHelper::EscapeString(const std::string& text) const {
    std::string result;
    result.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '\'') {
            result += '\\';
        }
        result += c;
    }
    return result;
}

std::string TMysqlDBHelper::GetUpsertSql(const std::string& schema, const std::string& table,
                                         const std::vector<std::string>& valueExpressions,
                                         const std::vector<std::string>& columnNames,
                                         const std::string& keyColumn) const {
    const TUpsertParts parts = BuildUpsertParts(schema, table, valueExpressions, columnNames, keyColumn);
    // With the key as the only column, the key set to itself keeps the existing row unchanged.
    const std::string assignments =
        parts.Assignments.empty() ? QuoteName(keyColumn) + "=" + QuoteName(keyColumn) : parts.Assignments;
    return "INSERT INTO " + parts.QualifiedName + " (" + parts.ColumnList + ")\r\nVALUES (" +
           parts.ValueList + ")\r\nON DUPLICATE KEY UPDATE " + assignments;
}

std::string TMysqlDBHelper::AddRowLimit(const std::string& sql, int64_t n) const {
    return sql + " limit " + std::to_string(n);
}

bool TMysqlDBHelper::CanCountRecords(const TUniConnection*, const std::string& sql) const {
    const std::string lower = Lower(sql);
    int selects = 0;
    for (size_t pos = lower.find("select"); pos != std::string::npos; pos = lower.find("select", pos + 6)) {
        ++selects;
    }
    return selects < 2;
}

void TMysqlDBHelper::AdjustFieldTypes(TNameValueList& fieldTypes) const {
    int64_t sum = 0;
    std::vector<std::pair<size_t, int64_t>> varchars;
    for (size_t i = 0; i < fieldTypes.Count(); ++i) {
        const std::string lower = Lower(fieldTypes.ValueAt(i));
        if (lower.find("varchar") == std::string::npos) {
            continue;
        }
        if (const auto length = VarcharLength(lower)) {
            sum += *length;
            varchars.emplace_back(i, *length);
        }
    }
    if (sum <= kVarcharSumLimit) {
        return;
    }
    for (const auto& [index, length] : varchars) {
        if (length > kVarcharKeptLength) {
            fieldTypes.SetValueAt(index, "text");
        }
    }
}

}  // namespace verrandel
