#pragma once
// Field types, temporal values and SQL literals of the MySQL provider. Internal.
#include <mysql.h>

#include <string>
#include <string_view>
#include <vector>

#include "dac/UDacTypes.h"

namespace verrandel::mysqlprov {

// The column description of a result field; the map is documented in the provider README.
TDacColumn DescribeField(const MYSQL_FIELD& field, bool useUnicode);

bool IsTemporal(enum_field_types type);
bool IsBinaryCharset(const MYSQL_FIELD& field);

void ToDacDateTime(const MYSQL_TIME& time, TDacDateTime& out);
void FromDacDateTime(const TDacDateTime& value, TFieldType type, MYSQL_TIME& out);
// "yyyy-mm-dd", "hh:mm:ss[.ffffff]" or "yyyy-mm-dd hh:mm:ss[.ffffff]" by the field's type.
void AppendTemporalText(const MYSQL_TIME& time, unsigned decimals, std::string& out);
// Reads the server's text form of a temporal value (text protocol results).
bool ParseTemporalText(std::string_view text, enum_field_types type, MYSQL_TIME& out);

// The value as a MySQL literal: escaped for the connection's character set.
std::string SqlLiteral(MYSQL* mysql, const TDacValue& value, TFieldType dataType);
// Replaces each "?" outside quotes and comments by the literal of the next value.
std::string SubstitutePlaceholders(MYSQL* mysql, const std::string& sql,
                                   const std::vector<const TDacParam*>& params, size_t element);

}  // namespace verrandel::mysqlprov
