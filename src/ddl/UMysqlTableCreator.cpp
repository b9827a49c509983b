#include "ddl/UMysqlTableCreator.h"

#include <algorithm>

#include "metadata/UMysqlDBHelper.h"
#include "platform/UStrUtils.h"

namespace verrandel {

namespace {
const TClassRegistrar<TMysqlTableCreator> kRegistrar("UMysqlTableCreator.TMysqlTableCreator");
}

int MysqlDatetimePrecision(const std::string& type) {
    const std::string lower = LowerCase(Trim(type));
    if (!lower.starts_with("datetime(") || !lower.ends_with(")")) {
        return -1;
    }
    const std::string digits = lower.substr(9, lower.size() - 10);
    return digits.size() == 1 && digits[0] >= '0' && digits[0] <= '6' ? digits[0] - '0' : -1;
}

namespace {

// A date, time or timestamp written out ("2020-01-02 03:04:05.123").
bool IsDateTimeLiteral(const std::string& value) {
    return !value.empty() && value.front() >= '0' && value.front() <= '9' &&
           std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= '0' && c <= '9') || c == '-' || c == ':' || c == ' ' || c == '.' || c == 'T';
           });
}

// A bit-value literal as MySQL's catalog reports a BIT column's default (b'101').
bool IsBitLiteral(const std::string& value) {
    return value.size() >= 3 && (value[0] == 'b' || value[0] == 'B') && value[1] == '\'' && value.back() == '\'' &&
           std::all_of(value.begin() + 2, value.end() - 1, [](char c) { return c == '0' || c == '1'; });
}

}  // namespace

TMysqlTableCreator::TMysqlTableCreator() {
    Initialize();
}

std::string TMysqlTableCreator::AdjustNameCase(const std::string& name) const {
    return LowerCase(name);
}

std::unique_ptr<TDBHelper> TMysqlTableCreator::CreateHelper() const {
    return std::make_unique<TMysqlDBHelper>();
}

std::string TMysqlTableCreator::GetDefaultClause() const {
    const std::string type = Trim(CurrentField().FieldType);
    const std::string lower = LowerCase(type);
    const std::string& value = CurrentField().DefaultValue;
    const bool timestamp = lower == "timestamp" || lower.starts_with("timestamp(");
    if (timestamp || lower.starts_with("datetime") || lower == "date") {
        // A date or time literal stays that value; anything else (CURRENT_TIMESTAMP, SYSDATE, ...)
        // is the current time, with the column's own precision.
        if (IsDateTimeLiteral(value)) {
            return QuotedDefault();
        }
        const int precision = timestamp ? std::max(MysqlDatetimePrecision("datetime" + type.substr(9)), 0)
                                        : MysqlDatetimePrecision(type);
        if (timestamp || precision >= 0) {
            return precision > 0 ? " DEFAULT CURRENT_TIMESTAMP(" + std::to_string(precision) + ") "
                                 : " DEFAULT CURRENT_TIMESTAMP ";
        }
        return " DEFAULT NOW() ";
    }
    if (lower.starts_with("bit") && IsBitLiteral(value)) {
        return " DEFAULT " + value + " ";
    }
    if (SameText(type, "boolean") || lower.starts_with("bit")) {
        const std::string& value = CurrentField().DefaultValue;
        return SameText(value, "true") || SameText(value, "false") ? " DEFAULT " + value + " "
                                                                   : NumberOrQuotedDefault();
    }
    return QuotedDefault();
}

std::string TMysqlTableCreator::GetTableOptions() const {
    // utf8mb4: the 3-byte utf8 cannot store 4-byte characters.
    return " default charset utf8mb4 COLLATE utf8mb4_general_ci";
}

void TMysqlTableCreator::FillFieldTypes(std::vector<std::string>& types, std::string& defaultType) const {
    types = {"bigint",       "binary(50)", "bit",       "blob",       "bool",
             "boolean",      "char(255)",  "date",      "datetime",   "decimal(18, 2)",
             "double",       "enum",       "float",     "int",        "longblob",
             "longtext",     "mediumblob", "mediumint", "mediumtext", "numeric(18, 2)",
             "real",         "set",        "smallint",  "text",       "time",
             "timestamp",    "tinyblob",   "tinyint",   "tinytext",   "varbinary(50)",
             "varchar(255)", "year"};
    defaultType = "varchar(255)";
}

void TMysqlTableCreator::FillLobTypes(std::vector<std::string>& types) const {
    types = {"binary", "blob",     "tinyblob",   "mediumblob", "longblob",
             "text",   "tinytext", "mediumtext", "longtext",   "varbinary"};
}

}  // namespace verrandel
