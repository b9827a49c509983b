#include "ddl/UTableInfoMapper.h"

#include <vector>

#include "dac/UClassRegistry.h"
#include "ddl/UDdlLog.h"
#include "ddl/UDdlText.h"
#include "ddl/UMysqlTableCreator.h"
#include "ddl/UNameValueWalk.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {

using namespace ddl_text;

namespace {

std::vector<std::string> NamesOf(const TNameValueList& list) {
    std::vector<std::string> names;
    ForEachEntry(list, [&](const std::string& name, const std::string&) { names.push_back(name); });
    return names;
}

// The text inside one pair of `quote` characters with doubled quotes made single; the text
// unchanged when it does not start with the quote.
std::string Dequoted(const std::string& text, char quote) {
    if (text.empty() || text.front() != quote) {
        return text;
    }
    std::string result;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                result += quote;
                ++i;
                continue;
            }
            break;
        }
        result += text[i];
    }
    return result;
}

bool IsVarcharWithLength(const std::string& type) {
    const std::string lower = LowerCase(type);
    return Contains(lower, "varchar") && Contains(lower, "(") && Contains(lower, ")");
}

// A MySQL column that stands for a timestamp: "timestamp" itself or the datetime(p) an Oracle
// timestamp becomes; both take CURRENT_TIMESTAMP defaults.
bool IsMysqlTimestampLike(const std::string& type) {
    return type == "timestamp" || MysqlDatetimePrecision(type) >= 0;
}

}  // namespace

TTableInfoMapper::TTableInfoMapper(TDBDictionary* sourceDictionary) : FSourceDictionary(sourceDictionary) {}

std::unique_ptr<TTableInfo> TTableInfoMapper::Map(const std::string& sourceType,
                                                  const std::string& sourceSchema,
                                                  const std::string& sourceTable, const std::string& destType,
                                                  const std::string& destSchema,
                                                  const std::string& destTable) {
    ddl_log::Debug("TTableInfoMapper.Map: " + sourceType + " " + sourceSchema + "." + sourceTable + " to " +
                   destType + " " + destSchema + "." + destTable);
    if (FSourceDictionary == nullptr) {
        throw EVerrandelError("TTableInfoMapper.Map: no source dictionary");
    }
    std::unique_ptr<TTableInfo> info = FSourceDictionary->GetTableInfo(sourceSchema, sourceTable);
    info->SchemaName = destSchema;
    info->TableName = destTable;
    ConvertTableInfo(*info, sourceType, destType);
    return info;
}

std::string TTableInfoMapper::SimplifyDefaultValue(const std::string& text) {
    std::string value = Trim(text);
    // The current time with a precision ("current_timestamp(3)", as MariaDB's catalog reports
    // it) is kept whole: the rules below would leave only the precision.
    if (const std::string lower = LowerCase(value);
        (lower.starts_with("current_timestamp(") || lower.starts_with("now(")) && lower.ends_with(")")) {
        return value;
    }
    if (!Contains(value, "()") && Contains(value, "(") && Contains(value, ")")) {
        value = Between(value, "(", ")");
    }
    if (const size_t open = value.find('('); open != std::string::npos) {
        value = value.substr(open + 1);
    }
    if (const size_t cast = value.find("::"); cast != std::string::npos) {
        value = Contains(value, "seq") ? std::string() : value.substr(0, cast);
    }
    if (const size_t national = value.find("N'"); national != std::string::npos) {
        value = value.substr(national + 1);
    }
    if (value.starts_with("'")) {
        value = Dequoted(value, '\'');
    }
    return value;
}

void TTableInfoMapper::ConvertTableInfo(TTableInfo& info, const std::string& sourceType,
                                        const std::string& destType) {
    FSourceType = sourceType;
    FDestType = destType;
    FSourceKey = LowerCase(NormalizeDBType(sourceType));
    FDestKey = LowerCase(NormalizeDBType(destType));
    const bool sameKeys = FSourceKey == FDestKey;

    for (const std::string& column : NamesOf(info.DefaultValues)) {
        const std::string before = info.DefaultValues.Value(column);
        std::string after = SimplifyDefaultValue(before);
        // Between databases of one kind DEFAULT NULL is no default: MariaDB's catalog reports a
        // column without default that way, and the created table would take the text NULL for a
        // literal value. (Across kinds the destination rules below decide.)
        if (sameKeys && SameText(after, "null") && !Trim(before).starts_with("'")) {
            after.clear();
        }
        ddl_log::Debug("TTableInfoMapper.SimplifyDefaultValue: " + before + " => " + after);
        info.DefaultValues.SetValue(column, after);
    }
    if (!sameKeys) {
        ConvertDefaultsBySource(info);
    }

    FFieldTypeMap.SetSourceDBType(sourceType);
    FFieldTypeMap.SetDestDBType(destType);
    info.FieldTypes = std::move(*FFieldTypeMap.ConvertTypes(info.FieldTypes));

    if (!sameKeys) {
        for (const std::string& column : info.FieldNames) {
            const std::string type = info.FieldTypes.Value(column);
            if (FDestKey == "db2" && Contains(type, "decimal(")) {
                const std::string precision = Between(type, "(", ",");
                if (ToInt64Def(precision, 0) >= 32) {
                    info.FieldTypes.SetValue(column, "double");
                }
            }
            if (info.AutoIncrements.BoolValue(column) && type == "numeric(18,0)") {
                info.FieldTypes.SetValue(column, "bigint");
            }
        }
        ConvertDefaultsByDest(info);
    }

    DropUnsupportedIndexes(info);
    ForEachEntry(info.AutoIncrements, [&](const std::string& column, const std::string&) {
        if (info.AutoIncrements.BoolValue(column)) {
            info.PrimaryKeys.SetBoolValue(column, true);
        }
    });
}

void TTableInfoMapper::ConvertDefaultsBySource(TTableInfo& info) const {
    for (const std::string& column : NamesOf(info.DefaultValues)) {
        const std::string type = info.FieldTypes.Value(column);
        const std::string before = info.DefaultValues.Value(column);
        std::string after = before;
        if (FSourceKey == "sqlite" && type == "boolean") {
            after = Contains(before, "t") ? "1" : "0";
        } else if (FSourceKey == "postgres" && Contains(type, "int") && Contains(before, "seq")) {
            after.clear();
        } else if (FSourceKey == "mysql" && type == "bit") {
            after = Contains(before, "1") ? "1" : "0";
        } else if (FSourceKey == "mysql" && Contains(type, "int")) {
            after = Dequoted(before, '"');
        }
        if (after != before) {
            ddl_log::Debug("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: " + before + " => " + after);
            info.DefaultValues.SetValue(column, after);
        }
    }
}

void TTableInfoMapper::ConvertDefaultsByDest(TTableInfo& info) const {
    for (const std::string& column : NamesOf(info.DefaultValues)) {
        const std::string type = info.FieldTypes.Value(column);
        const std::string before = info.DefaultValues.Value(column);
        std::string after = before;
        if (FDestKey == "mysql" && (Contains(LowerCase(type), "text") || type == "datetime")) {
            after.clear();
        } else if (FDestKey == "mssql" && info.PrimaryKeys.BoolValue(column)) {
            after.clear();
        }
        if (!after.empty() && SameText(after, "null")) {
            after = Contains(LowerCase(type), "int") ? "0" : "";
        }
        if (after != before) {
            ddl_log::Debug("TTableInfoMapper.ConvertDefaultValuesByDestDBType: " + before + " => " + after);
            info.DefaultValues.SetValue(column, after);
        }
    }
    if (FDestKey == "mysql") {
        // Older servers allow one CURRENT_TIMESTAMP column per table: with several, none keeps
        // its default.
        std::vector<std::string> timestamps;
        for (const std::string& column : info.FieldNames) {
            if (IsMysqlTimestampLike(info.FieldTypes.Value(column))) {
                timestamps.push_back(column);
            }
        }
        if (timestamps.size() > 1) {
            for (const std::string& column : timestamps) {
                info.DefaultValues.SetValue(column, "");
            }
        }
    }
}

void TTableInfoMapper::DropUnsupportedIndexes(TTableInfo& info) const {
    const std::vector<std::string> indexes = NamesOf(info.IndexColumns);
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        const std::string columns = info.IndexColumns.Value(*it);
        // A multi-column list names no column, so it finds no type and is always kept.
        const std::string type = info.FieldTypes.Value(columns);
        const std::string lower = LowerCase(type);
        bool drop = false;
        if (FDestKey == "mysql") {
            drop = Contains(lower, "blob") || Contains(lower, "text");
        } else if (FDestKey == "oracle") {
            drop = type == "blob" || type == "clob" || type == "nclob";
        } else if (FDestKey == "mssql") {
            drop = Contains(lower, "(max)");
        } else if (FDestKey == "db2") {
            const std::string length = Trim(Between(type, "(", ")"));
            drop = (IsVarcharWithLength(type) && ToInt64Def(length, 0) >= 1023) || type == "blob" ||
                   type == "clob" || type == "dbclob" || type == "long varchar" || type == "long vargraphic";
        }
        if (drop) {
            info.IndexKinds.SetValue(*it, "");
            info.IndexColumns.SetValue(*it, "");
            info.PrimaryKeys.SetValue(columns, "false");
        }
    }
}

}  // namespace verrandel
