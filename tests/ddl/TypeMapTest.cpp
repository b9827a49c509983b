/*
 * Checks the two DDL type maps: TDBFieldTypeMap turns a source database's column type text into
 * the destination family's type text, and TFieldKindTypeMap turns a field-kind name into a
 * destination type. Every test sets the families first (SetSourceDBType and SetDestDBType, or
 * SetDBType and SetDefaultStringType) and only then converts. ConvertType handles one type and
 * writes a log line for it. ConvertTypes takes a whole column list and can also widen long varchar
 * columns to text under a row-size rule. A family with no table gives an empty string from
 * ConvertType and no entry at all from ConvertTypes.
 */
#include <gtest/gtest.h>

#include "ddl/DdlTestSupport.h"
#include "ddl/UDBFieldTypeMap.h"
#include "ddl/UFieldKindTypeMap.h"
#include "metadata/UTableInfo.h"

namespace verrandel {
namespace {

// One expected conversion. The result is compared as a plain string, so letter case, spaces and
// parentheses in Expected must match exactly.
struct TTypeCase {
    const char* Source;
    const char* Expected;
};

// Oracle NUMBER follows a digit rule. Scale 0 with up to 18 digits gives bigint, and more digits
// give decimal. A negative scale adds its size to the precision: (5,-2) needs 7 digits and (20,-5)
// needs 25. A scale above the precision raises the precision to the scale, so (3,5) gives (5,5).
// Scale is capped at 30 and precision drops by the same amount, so (38,35) keeps its 3 integer
// digits as (33,30).
TEST(DBFieldTypeMap, OracleTypesBecomeMysqlTypes) {
    // The dictionary's spelling of every Oracle type the map knows, and what MySQL receives.
    const TTypeCase cases[] = {
        {"number(10,2)", "decimal(10,2)"},
        {"NUMBER(5,2)", "decimal(5,2)"},
        {"number(10,0)", "bigint"},
        {"number(1,0)", "bigint"},
        {"number(,)", "decimal(65,30)"},  // unconstrained: fractions and 35 integer digits exactly
        {"number(18,0)", "bigint"},
        {"number(19,0)", "decimal(19,0)"},  // beyond bigint's 18 safe digits
        {"number(38,0)", "decimal(38,0)"},
        {"number(,0)", "decimal(38,0)"},  // INTEGER
        {"number(3,5)", "decimal(5,5)"},  // Oracle allows a scale above the precision
        {"number(5,-2)", "bigint"},       // rounded to hundreds: 7 digits
        {"number(20,-5)", "decimal(25,0)"},
        {"number(38,35)", "decimal(33,30)"},  // MySQL keeps 30 fraction digits
        {"number(,2)", "decimal(38,2)"},      // a scale without precision: Oracle's precision 38
        {"float", "varchar(255)"},
        {"binary_double", "double"},
        {"binary_float", "float"},
        {"char(10)", "char(10)"},
        {"nchar(10)", "char(10)"},
        {"char(255)", "char(255)"},
        {"char(256)", "varchar(256)"},  // MySQL's char holds at most 255 characters
        {"nchar(2000)", "varchar(2000)"},
        {"varchar2(30)", "varchar(30)"},
        {"varchar2(4000)", "varchar(4000)"},
        {"varchar2(30000)", "text"},
        {"nvarchar2(20)", "varchar(20)"},  // not MySQL's 3-byte national varchar
        {"date", "datetime"},
        {"timestamp(6)", "datetime(6)"},
        {"timestamp(9)", "datetime(6)"},
        {"timestamp(0)", "datetime(0)"},
        {"timestamp", "datetime(6)"},
        {"timestamp(3) with time zone", "datetime(3)"},
        {"timestamp(6) with local time zone", "datetime(6)"},
        {"clob", "longtext"},
        {"nclob", "longtext"},
        {"blob", "longblob"},
        {"long", "longblob"},
        {"long raw", "longblob"},  // bytes stay bytes
        {"raw", "varbinary(2000)"},
        {"raw(16)", "binary(16)"},
        {"rowid", "varchar(255)"},
        {"xmltype", "varchar(255)"},
        {"interval year(2) to month", "varchar(255)"},
        {"interval day(2) to second(6)", "varchar(255)"},
    };
    // One map serves every case, so a conversion must not depend on the cases before it.
    TDBFieldTypeMap map;
    map.SetSourceDBType("Oracle");
    map.SetDestDBType("MySQL");
    for (const auto& c : cases) {
        // Streaming the source type into the assertion names the failing row in the gtest message.
        EXPECT_EQ(map.ConvertType(c.Source), c.Expected) << c.Source;
    }
}

// Lengths decide the target type per family: MySQL varchar(100) becomes nvarchar2(100), but
// varchar(3000) becomes nclob. A length that is not a positive number, such as "abc" or 0, falls
// back to varchar(255). Informix on either side yields an empty string.
TEST(DBFieldTypeMap, OtherFamiliesFollowTheirTablesAndLengthRules) {
    struct TCase {
        const char* From;
        const char* To;
        const char* Source;
        const char* Expected;
    };
    const TCase cases[] = {
        {"MySQL", "Oracle", "varchar(100)", "nvarchar2(100)"},
        {"MySQL", "Oracle", "varchar(3000)", "nclob"},
        {"MySQL", "Oracle", "int", "number"},
        {"MySQL", "Oracle", "bit(1)", "number(1)"},
        {"MySQL", "Oracle", "binary(16)", "raw(16)"},
        {"Oracle", "SQL Server", "varchar2(5000)", "varchar(MAX)"},
        {"Oracle", "DB2", "varchar2(5000)", "clob"},
        {"Oracle", "Access", "varchar2(300)", "longchar"},
        {"Oracle", "Access", "number(10,2)", "numeric"},
        {"Oracle", "PostgreSQL", "raw(10)", "bytea"},
        {"SQL Server", "MySQL", "decimal(18,0)", "bigint"},
        {"SQL Server", "MySQL", "varchar(abc)", "varchar(255)"},
        {"SQL Server", "MySQL", "nvarchar(MAX)", "longtext"},
        {"SQL Server", "MySQL", "varchar(0)", "varchar(255)"},
        {"PostgreSQL", "MySQL", "numeric(,)", "numeric"},
        {"PostgreSQL", "MySQL", "money", "varchar(255)"},
        {"SQLite", "MySQL", "varchar(300)", "longtext"},
        {"SQLite", "MySQL", "varchar(100)", "varchar(100)"},
        {"SQLite", "MySQL", "float", "varchar(255)"},
        {"Oracle", "Informix", "number(10,2)", ""},
        {"Informix", "MySQL", "int", ""},
    };
    for (const auto& c : cases) {
        // A fresh map per case keeps one case's family settings out of the next.
        TDBFieldTypeMap map;
        map.SetSourceDBType(c.From);
        map.SetDestDBType(c.To);
        EXPECT_EQ(map.ConvertType(c.Source), c.Expected) << c.From << " " << c.Source << " -> " << c.To;
    }
}

// The major version is read at each conversion, not fixed at first use. Changing it from 8 to 9 on
// the same map turns IMAGE into varbinary(MAX).
TEST(DBFieldTypeMap, OldSqlServerGetsOldLargeObjectNames) {
    TDBFieldTypeMap map;
    map.SetSourceDBType("Oracle");
    map.SetDestDBType("SQL Server");
    map.SetSqlServerMajorVersion(8);
    EXPECT_EQ(map.ConvertType("varchar2(5000)"), "TEXT");
    EXPECT_EQ(map.ConvertType("blob"), "IMAGE");
    map.SetSqlServerMajorVersion(9);
    EXPECT_EQ(map.ConvertType("blob"), "varbinary(MAX)");
}

// The destination is spelled "Mysql" here, and the log repeats that spelling as given. Each line
// ends in CR LF. Only "with time zone" adds the offset note; "with local time zone" maps to the
// same datetime(6) without one.
TEST(DBFieldTypeMap, ConvertTypeLogsEachTypeAndSaysWhenTheOffsetIsLost) {
    test::TLogCapture log;
    TDBFieldTypeMap map;
    map.SetSourceDBType("Oracle");
    map.SetDestDBType("Mysql");
    map.ConvertType("varchar2(30)");
    map.ConvertType("timestamp(6) with time zone");
    map.ConvertType("timestamp(6) with local time zone");
    map.ConvertType("number(,)");
    map.ConvertType("number(10,0)");
    // Text is read once after all five conversions. Each check uses find, so the order of the
    // lines is not tested.
    const std::string text = log.Text();
    // A NUMBER without precision names the setting that chose its type.
    EXPECT_NE(text.find("Oracle number(,) => Mysql decimal(65,30) (NUMBER without precision: [TypeMap] "
                        "NumberWithoutPrecision)\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Oracle number(10,0) => Mysql bigint\r\n"), std::string::npos) << text;
    // Only this line is checked with its full prefix: the info level, a tab, and the class and
    // method name.
    EXPECT_NE(text.find("[info]\tTDBFieldTypeMap.ConvertType: Oracle varchar2(30) => Mysql varchar(30)\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("TDBFieldTypeMap.ConvertType: Oracle timestamp(6) with time zone => Mysql datetime(6)"
                        " (time zone offset not kept: MySQL has no type that holds it)\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Oracle timestamp(6) with local time zone => Mysql datetime(6)\r\n"),
              std::string::npos)
        << text;
}

// Row-size rule: 100 columns of 150 characters total 15000 and stay varchar. After adding one
// varchar2(300), only that widest column becomes text, and the other hundred keep varchar(150).
// Twenty varchar2(4000) columns each map to varchar(4000) alone, but together every one of them
// becomes text.
TEST(DBFieldTypeMap, ConvertTypesAppliesTheRowSizeRuleAcrossTheTable) {
    TDBFieldTypeMap map;
    map.SetSourceDBType("Oracle");
    map.SetDestDBType("Mysql");

    TNameValueList small;
    for (int i = 0; i < 100; ++i) {
        small.SetValue("c" + std::to_string(i), "varchar2(150)");
    }
    // ConvertTypes returns a new list, so small can be extended and converted again below.
    auto converted = map.ConvertTypes(small);
    EXPECT_EQ(converted->Value("c0"), "varchar(150)");  // 15000 in total: unchanged

    small.SetValue("wide", "varchar2(300)");
    small.SetValue("n", "number(10,0)");
    converted = map.ConvertTypes(small);
    EXPECT_EQ(converted->Value("wide"), "text");
    EXPECT_EQ(converted->Value("c99"), "varchar(150)");
    EXPECT_EQ(converted->Value("n"), "bigint");

    TNameValueList twenty;
    for (int i = 0; i < 20; ++i) {
        twenty.SetValue("v" + std::to_string(i), "varchar2(4000)");
    }
    converted = map.ConvertTypes(twenty);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(converted->Value("v" + std::to_string(i)), "text");
    }
}

// Same family on both sides: enum and set become varchar of the same length. 100 columns of
// varchar(300) stay unchanged because no row-size rule applies.
TEST(DBFieldTypeMap, SameDatabaseCopiesWithItsOwnFixUpsOnly) {
    TDBFieldTypeMap map;
    map.SetSourceDBType("Mysql");
    map.SetDestDBType("Mysql");
    TNameValueList types;
    types.SetValue("e", "enum(5)");
    types.SetValue("s", "set(7)");
    for (int i = 0; i < 100; ++i) {
        types.SetValue("c" + std::to_string(i), "varchar(300)");
    }
    const auto converted = map.ConvertTypes(types);
    EXPECT_EQ(converted->Value("e"), "varchar(5)");
    EXPECT_EQ(converted->Value("s"), "varchar(7)");
    EXPECT_EQ(converted->Value("c7"), "varchar(300)");  // no row-size rule

    // The families can be changed between calls on the same map. Oracle to Oracle still rewrites
    // the unconstrained number(,) as plain "number".
    map.SetSourceDBType("Oracle");
    map.SetDestDBType("Oracle");
    TNameValueList oracle;
    oracle.SetValue("n", "number(,)");
    EXPECT_EQ(map.ConvertTypes(oracle)->Value("n"), "number");
}

// A source family with no table gives an empty list, not entries with empty text. Callers
// therefore find no type for the column.
TEST(DBFieldTypeMap, SourceWithoutTableLeavesNoTypeSoTheDefaultApplies) {
    TDBFieldTypeMap map;
    map.SetSourceDBType("Informix");
    map.SetDestDBType("Mysql");
    TNameValueList types;
    types.SetValue("a", "int");
    // The cast makes this a signed comparison with 0.
    EXPECT_EQ(static_cast<int>(map.ConvertTypes(types)->Count()), 0);
}

// Kind names match regardless of case ("FTWIDESTRING"). Kinds outside a family's table, such as
// ftSmallint and ftGuid for MySQL, get varchar(255).
TEST(FieldKindTypeMap, GivesEachKindItsDestinationType) {
    struct TCase {
        const char* DB;
        const char* Kind;
        const char* Expected;
    };
    const TCase cases[] = {
        {"MySQL", "ftString", "varchar(255)"},
        {"MySQL", "ftInteger", "bigint"},
        {"MySQL", "ftLargeint", "bigint"},
        {"MySQL", "ftFloat", "double"},
        {"MySQL", "ftSmallint", "varchar(255)"},
        {"MySQL", "ftBoolean", "boolean"},
        {"MySQL", "ftDateTime", "datetime"},
        {"MySQL", "ftTimeStamp", "datetime(6)"},
        {"MySQL", "ftMemo", "longtext"},
        {"MySQL", "ftBlob", "longblob"},
        {"MySQL", "ftGuid", "varchar(255)"},
        {"MySQL", "FTWIDESTRING", "varchar(255)"},
        {"SQL Server", "ftGuid", "uniqueidentifier"},
        {"Oracle", "ftString", "varchar2(255)"},
        {"Oracle", "ftFloat", "number"},
        {"Informix", "ftString", ""},
    };
    for (const auto& c : cases) {
        TFieldKindTypeMap map;
        // An empty default string type leaves ftString to the family's own table.
        map.SetDefaultStringType("");
        map.SetDBType(c.DB);
        EXPECT_EQ(map.GetTypeName(c.Kind), c.Expected) << c.DB << " " << c.Kind;
    }
}

// The configured type replaces only ftString. ftWideString and ftSmallint keep varchar(255).
TEST(FieldKindTypeMap, ConfiguredTypeReplacesTheTextKindOnly) {
    TFieldKindTypeMap map;
    map.SetDBType("Mysql");
    map.SetDefaultStringType("varchar(100)");
    EXPECT_EQ(map.GetTypeName("ftString"), "varchar(100)");
    EXPECT_EQ(map.GetTypeName("ftWideString"), "varchar(255)");
    EXPECT_EQ(map.GetTypeName("ftSmallint"), "varchar(255)");
}

}  // namespace
}  // namespace verrandel
