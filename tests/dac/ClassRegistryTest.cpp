/*
 * Tests the class registry. Database type spellings are normalized, mapped to provider names and
 * built from short codes. A type plus a base name gives a qualified name of the form
 * U<Type><Base>.T<Type><Base>. CreateByDBType looks that name up among the registered classes and
 * casts the result to the requested base. Failures throw EVerrandelError with fixed texts, and the
 * lookup failure is also logged.
 */
#include <gtest/gtest.h>

#include "app/ULog.h"
#include "app/UMemoryLogAppender.h"
#include "dac/UClassRegistry.h"

namespace verrandel {
namespace {

// Only TMysqlProbe derives from TProbeBase. TOtherProbe is registered under the Oracle name, so
// creating it as a TProbeBase produces the cast error.
class TProbeBase : public TRegisteredObject {};
class TMysqlProbe : public TProbeBase {
public:
    std::string ClassName() const override { return "TMysqlProbe"; }
};
class TOtherProbe : public TRegisteredObject {
public:
    std::string ClassName() const override { return "TOracleProbe"; }
};

// The registrars are globals, so both classes are registered before any test runs.
TClassRegistrar<TMysqlProbe> gMysqlProbe("UMysqlProbe.TMysqlProbe");
TClassRegistrar<TOtherProbe> gOracleProbe("UOracleProbe.TOracleProbe");

TEST(ClassRegistry, DatabaseTypeSpellings) {
    const std::pair<const char*, const char*> normalized[] = {
        {"MySQL", "Mysql"},         {"mysql", "Mysql"},
        {"Mysql", "Mysql"},         {"Oracle", "Oracle"},
        {"PostgreSQL", "Postgres"}, {"SQL Server", "MsSql"},
        {"SQLite", "Sqlite"},       {"DBF", "DBF"},
        {"Access", "Access"},       {"my postgres mysql", "Postgres"}};
    // The last case shows that text naming several databases resolves to Postgres.
    for (const auto& [in, out] : normalized) EXPECT_EQ(NormalizeDBType(in), out) << in;
    const std::pair<const char*, const char*> providers[] = {{"MsSql", "SQL Server"},    {"Mysql", "MySQL"},
                                                             {"Postgres", "PostgreSQL"}, {"Sqlite", "SQLite"},
                                                             {"Oracle", "Oracle"},       {"DBF", "DBF"}};
    for (const auto& [in, out] : providers) EXPECT_EQ(DBTypeToProviderName(in), out) << in;
    const std::pair<const char*, const char*> codes[] = {{"My", "Mysql"},    {"Ora", "Oracle"},
                                                         {"PG", "Postgres"}, {"Sql", "MsSql"},
                                                         {"Mdb", "Access"},  {"my", "my"}};
    // An unknown code comes back unchanged, and "my" differs from "My" only in case, so code
    // matching is case sensitive.
    for (const auto& [in, out] : codes) EXPECT_EQ(ShortCodeToDBType(in), out) << in;
}

TEST(ClassRegistry, EverySpellingOfMysqlFindsTheMysqlClass) {
    for (const char* spelling : {"MySQL", "mysql", "Mysql"}) {
        EXPECT_EQ(QualifiedClassName(spelling, "Probe"), "UMysqlProbe.TMysqlProbe");
        std::unique_ptr<TProbeBase> probe = CreateByDBType<TProbeBase>(spelling, "Probe", "TProbeBase");
        EXPECT_EQ(probe->ClassName(), "TMysqlProbe");
    }
    EXPECT_EQ(QualifiedClassName("Oracle", "DBDictionary"), "UOracleDBDictionary.TOracleDBDictionary");
}

TEST(ClassRegistry, LookupAndCastFailuresCarryTheirTexts) {
    // Captures error-level log output so the test can see that the lookup failure is logged as
    // well as thrown.
    TMemoryLogAppender log(llError);
    TLog::Global().AddAppender(&log);
    try {
        CreateByDBType<TProbeBase>("Postgres", "DBHelper", "TDBHelper");
        ADD_FAILURE() << "no error";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "Can not find class type: UPostgresDBHelper.TPostgresDBHelper");
    }
    // The appender is a local, so it is removed from the global log before this scope ends.
    TLog::Global().RemoveAppender(&log);
    EXPECT_NE(log.GetText().find("Can not find class type: UPostgresDBHelper.TPostgresDBHelper"),
              std::string::npos);
    try {
        CreateByDBType<TProbeBase>("Oracle", "Probe", "TProbeBase");
        FAIL() << "no error";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "Cast Error: TObject to TProbeBase, Real type: TOracleProbe");
    }
}

}  // namespace
}  // namespace verrandel
