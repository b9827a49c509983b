#include "ddl/UDBFieldTypeMap.h"

#include <algorithm>

#include <fmt/format.h>

#include "dac/UClassRegistry.h"
#include "ddl/UDdlLog.h"
#include "ddl/UDdlSettings.h"
#include "ddl/UDdlText.h"
#include "ddl/UNameValueWalk.h"
#include "metadata/UDBHelper.h"
#include "metadata/UTableInfo.h"
#include "platform/UStrUtils.h"

namespace verrandel {

using namespace ddl_text;

namespace {

// Whole number in the text, or -1 when it is not one (or too large to matter).
long long ParseLength(std::string_view text) {
    return ToInt64Def(text, -1);
}

bool IsVarcharWithLength(const std::string& type) {
    const std::string lower = LowerCase(type);
    return Contains(lower, "varchar") && Contains(lower, "(") && Contains(lower, ")");
}

// Fractional-second digits of an Oracle timestamp suffix such as "(9) with time zone": MySQL keeps
// at most 6; a timestamp without a precision has Oracle's default of 6.
int TimestampPrecision(std::string_view suffix) {
    const long long digits = ParseLength(Between(suffix, "(", ")"));
    return digits < 0 ? 6 : static_cast<int>(std::min<long long>(digits, 6));
}

// The MySQL type that holds every value of an Oracle NUMBER with the dictionary's "(precision,scale)"
// suffix (either part may be empty). Whole numbers up to 18 digits fit a bigint, longer ones a
// decimal of their own precision. A NUMBER without precision holds up to 38 significant digits in
// a huge range: decimal(65,30) keeps typical values (35 integer and 30 fraction digits) exactly;
// larger values fail their row instead of arriving rounded.
std::string MysqlNumberType(std::string_view suffix) {
    const bool withScale = suffix.find(',') != std::string_view::npos;
    const std::string precisionText = Trim(Between(suffix, "(", withScale ? "," : ")"));
    const std::string scaleText = withScale ? Trim(Between(suffix, ",", ")")) : std::string();
    if (precisionText.empty() && scaleText.empty()) {
        return ConfiguredNumberWithoutPrecision();
    }
    const long long precision = precisionText.empty() ? 38 : ParseLength(precisionText);
    const long long scale = scaleText.empty() ? 0 : ToInt64Def(scaleText, 0);
    if (precision <= 0) {
        return "decimal(65,30)";
    }
    if (scale <= 0) {
        // A negative scale rounds to tens, hundreds, ...: the digits before the point grow.
        const long long digits = std::min<long long>(precision - scale, 65);
        return digits <= 18 ? "bigint" : fmt::format("decimal({},0)", digits);
    }
    // Oracle allows a scale above the precision (number(3,5) holds 0.00999); MySQL keeps at most
    // 30 fraction digits.
    const long long fraction = std::min<long long>(scale, 30);
    const long long digits = std::min<long long>(std::max(precision - scale, 0LL) + fraction, 65);
    return fmt::format("decimal({},{})", std::max(digits, fraction), fraction);
}

}  // namespace

TDBFieldTypeMap::TDBFieldTypeMap() = default;
TDBFieldTypeMap::~TDBFieldTypeMap() = default;

void TDBFieldTypeMap::SetSourceDBType(const std::string& typeName) {
    FSourceName = typeName;
    FSource = DBFamilyOf(typeName);
}

void TDBFieldTypeMap::SetDestDBType(const std::string& typeName) {
    FDestName = typeName;
    FDest = DBFamilyOf(typeName);
    FDestHelper.reset();
}

std::string TDBFieldTypeMap::ConvertTypeLogLine(const std::string& sourceName, const std::string& typeText,
                                                const std::string& destName, const std::string& result) {
    return "TDBFieldTypeMap.ConvertType: " + sourceName + " " + typeText + " => " + destName + " " + result;
}

std::string TDBFieldTypeMap::ConvertType(const std::string& typeText) {
    const auto sourceTable = SourceTypeTable(FSource);
    const auto destTable = DestTypeTable(FDest);
    if (sourceTable.empty() || destTable.empty()) {
        return {};
    }
    const std::string text = Trim(typeText);
    const std::string lower = LowerCase(text);
    std::string base = lower;
    if (Contains(lower, "(") && !Contains(lower, "(max)")) {
        base = lower.substr(0, lower.find('('));
    }
    std::string suffix = text.substr(base.size());
    base = Trim(base);

    std::string generic;
    bool hasGeneric = true;
    std::string note;
    std::string result;
    if (const std::string_view* entry = FindTypePair(sourceTable, base); entry == nullptr) {
        // An unknown type's own length or precision means nothing to the destination's
        // fallback type (an interval's "(2) to month" would make invalid DDL), so it is dropped.
        generic = "other";
        suffix.clear();
    } else {
        generic = std::string(*entry);
        switch (FSource) {
            case TDBFamily::Postgres:
                if (lower == "numeric(,)") {
                    generic = "numeric";
                    suffix.clear();
                }
                break;
            case TDBFamily::MsSql:
                if (lower == "decimal(18,0)") {
                    generic = "bigint";
                    suffix.clear();
                }
                break;
            case TDBFamily::Sqlite:
                if (Contains(lower, "varchar")) {
                    if (ParseLength(Between(suffix, "(", ")")) >= 256) {
                        generic = "clob";
                        suffix.clear();
                    } else {
                        hasGeneric = false;
                    }
                }
                break;
            case TDBFamily::Oracle:
                if (base == "number" && FDest == TDBFamily::Mysql) {
                    result = MysqlNumberType(suffix);
                    if (Trim(Between(suffix, "(", ")")).find_first_not_of(", ") == std::string::npos) {
                        note = " (NUMBER without precision: [TypeMap] NumberWithoutPrecision)";
                    }
                } else if (base == "number" && (Contains(suffix, ",0") || suffix == "(,)")) {
                    generic = "bigint";
                    suffix.clear();
                } else if (base == "number" && suffix.starts_with("(,")) {
                    // A scale without a precision: Oracle's precision is then 38.
                    suffix = "(38" + suffix.substr(1);
                } else if (base == "timestamp") {
                    if (FDest == TDBFamily::Mysql) {
                        // A MySQL timestamp would drop the fractional seconds and refuse dates
                        // outside 1970-2038; datetime(p) keeps both.
                        result = fmt::format("datetime({})", TimestampPrecision(suffix));
                        if (Contains(lower, "with time zone")) {
                            note = " (time zone offset not kept: MySQL has no type that holds it)";
                        }
                    }
                    suffix.clear();
                } else if (base == "raw" && suffix.empty() && FDest == TDBFamily::Mysql) {
                    // The catalog gives no length for raw; binary alone would hold one byte.
                    result = "varbinary(2000)";
                }
                break;
            default:
                break;
        }
    }

    if (result.empty()) {
        const std::string_view* dest = hasGeneric ? FindTypePair(destTable, generic) : nullptr;
        if (dest == nullptr) {
            dest = FindTypePair(destTable, "other");
        }
        if (suffix == "(,)" || dest->find('(') != std::string_view::npos) {
            // A destination type with its own length takes no second one (bit(8) -> number(1)).
            suffix.clear();
        } else if (suffix == "(0)") {
            suffix = "(255)";
        }
        result = ApplyLengthRules(Trim(std::string(*dest) + suffix));
    }
    ddl_log::Info(ConvertTypeLogLine(FSourceName, typeText, FDestName, result) + note);
    if (FDest == TDBFamily::MsSql && FSqlServerVersion <= 8) {
        const std::string old = OldSqlServerLobName(result);
        if (old != result) {
            result = old;
            ddl_log::Info(fmt::format("For SQL Server version : {} => {}", FSqlServerVersion, result));
        }
    }
    return result;
}

TDBHelper& TDBFieldTypeMap::DestHelper() {
    if (!FDestHelper) {
        FDestHelper = CreateByDBType<TDBHelper>(FDestName, "DBHelper", "TDBHelper");
    }
    return *FDestHelper;
}

std::unique_ptr<TNameValueList> TDBFieldTypeMap::ConvertTypes(const TNameValueList& columnTypes) {
    auto converted = std::make_unique<TNameValueList>();
    if (FSourceName != FDestName) {
        ForEachEntry(columnTypes, [&](const std::string& column, const std::string& type) {
            converted->SetValue(column, ConvertType(type));
        });
        DestHelper().AdjustFieldTypes(*converted);
    } else {
        ForEachEntry(columnTypes, [&](const std::string& column, const std::string& type) {
            converted->SetValue(column, SameDatabaseFixUps(type));
        });
    }
    return converted;
}

std::string TDBFieldTypeMap::ApplyLengthRules(const std::string& type) const {
    static constexpr std::string_view bare[] = {"varchar",   "varchar2", "nvarchar",
                                                "nvarchar2", "char",     "nchar"};
    if (std::find(std::begin(bare), std::end(bare), type) != std::end(bare)) {
        return type + "(255)";
    }
    const bool varcharWithLength = IsVarcharWithLength(type);
    const std::string lengthText = Between(type, "(", ")");
    const long long length = ParseLength(lengthText);
    if (varcharWithLength && length < 0 && !SameText(Trim(lengthText), "MAX")) {
        return type.substr(0, type.find('(')) + "(255)";
    }
    switch (FDest) {
        case TDBFamily::Mysql:
            if (LowerCase(type).starts_with("char(") && length > 255) {
                // MySQL's char holds at most 255 characters; a longer one is a varchar.
                return "varchar(" + std::to_string(length) + ")";
            }
            return varcharWithLength && length > 21845 ? "text" : type;
        case TDBFamily::Oracle:
            if (varcharWithLength && length > 2000) {
                return Contains(LowerCase(type), "nvarchar2") ? "nclob" : "clob";
            }
            return type;
        case TDBFamily::MsSql:
            return varcharWithLength && length > 4000 ? type.substr(0, type.find('(')) + "(MAX)" : type;
        case TDBFamily::DB2:
            return varcharWithLength && length > 4000 ? "clob" : type;
        case TDBFamily::Access:
            if (Contains(LowerCase(type), "numeric")) {
                return "numeric";
            }
            return varcharWithLength && length >= 256 ? "longchar" : type;
        case TDBFamily::Postgres:
            return Contains(LowerCase(type), "bytea") ? "bytea" : type;
        default:
            return type;
    }
}

std::string TDBFieldTypeMap::OldSqlServerLobName(const std::string& type) const {
    const std::string upper = UpperCase(type);
    if (upper == "VARCHAR(MAX)") {
        return "TEXT";
    }
    if (upper == "NVARCHAR(MAX)") {
        return "NTEXT";
    }
    if (upper == "VARBINARY(MAX)") {
        return "IMAGE";
    }
    return type;
}

std::string TDBFieldTypeMap::SameDatabaseFixUps(const std::string& type) const {
    switch (FDest) {
        case TDBFamily::Mysql:
            // A set's members are not known here; its longest text fits the varchar of its length.
            if (type.starts_with("set("))
                return "varchar" + type.substr(3);
            return ReplaceAll(type, "enum", "varchar");
        case TDBFamily::MsSql:
            return FSqlServerVersion <= 8 ? OldSqlServerLobName(type) : type;
        case TDBFamily::Oracle:
            return type == "number(,)" ? "number" : type;
        case TDBFamily::Postgres:
            if (type == "numeric(,)") {
                return "numeric";
            }
            if (type == "character varying()") {
                return "character varying(255)";
            }
            return type == "character" ? "character(255)" : type;
        default:
            return type;
    }
}

}  // namespace verrandel
