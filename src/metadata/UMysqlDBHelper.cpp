#include "metadata/UMysqlDBHelper.h"

#include <optional>

#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

const TClassRegistrar<TMysqlDBHelper> registrar("UMysqlDBHelper.TMysqlDBHelper");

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
    long long length = 0;
    if (!TryStrToInt64(Trim(text), length)) {
        throw EVerrandelError("'" + text + "' is not a valid integer value");
    }
    return length;
}

}  // namespace

std::string TMysqlDBHelper::QuoteName(const std::string& name) const {
    return QuoteIdentifier(name, '`');
}

std::string TMysqlDBHelper::EscapeString(const std::string& text) const {
    std::string result;
    AppendEscaped(text, result);
    return result;
}

void TMysqlDBHelper::AppendEscaped(std::string_view text, std::string& out) const {
    out.reserve(out.size() + text.size() + 8);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' || text[i] == '\'') {
            out.append(text.data() + start, i - start);
            out += '\\';
            start = i;
        }
    }
    out.append(text.data() + start, text.size() - start);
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
    const std::string lower = LowerCase(sql);
    int selects = 0;
    for (size_t pos = lower.find("select"); pos != std::string::npos; pos = lower.find("select", pos + 6)) {
        ++selects;
    }
    return selects < 2;
}

void TMysqlDBHelper::AdjustFieldTypes(TNameValueList& fieldTypes) const {
    int64_t sum = 0;
    std::vector<std::pair<std::string, int64_t>> varchars;
    for (size_t i = 0; i < fieldTypes.Count(); ++i) {
        const std::string lower = LowerCase(fieldTypes.ValueFromIndex(i));
        if (lower.find("varchar") == std::string::npos) {
            continue;
        }
        if (const auto length = VarcharLength(lower)) {
            sum += *length;
            varchars.emplace_back(fieldTypes.Name(i), *length);
        }
    }
    if (sum <= kVarcharSumLimit) {
        return;
    }
    for (const auto& [name, length] : varchars) {
        if (length > kVarcharKeptLength) {
            fieldTypes.SetValue(name, "text");
        }
    }
}

}  // namespace verrandel
