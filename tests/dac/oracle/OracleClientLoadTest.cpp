// Finding the client library, connect strings and the provider's text parsing, without a client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "dac/oracle/UOciLibrary.h"
#include "dac/oracle/UOracleConnectString.h"
#include "dac/oracle/UOracleProvider.h"
#include "dac/oracle/UOracleStatement.h"
#include "support/TestEnv.h"

namespace verrandel {
namespace {

using ::testing::HasSubstr;

// OciLoadPlan reads variables only through the passed function, so the map decides everything it
// sees, and a name not in the map yields an empty string.
TEST(OciLoadPlan, SearchesSettingThenLoaderThenOracleHomeThenInstantClientFolders) {
    const std::map<std::string, std::string> vars = {{"VERRANDEL_OCI_LIBRARY", "/x/libclntsh.so.19.1"},
                                                     {"ORACLE_HOME", "/u01/home"}};
    auto env = [&](const char* name) {
        auto it = vars.find(name);
        return it == vars.end() ? std::string() : it->second;
    };
    const auto plan = oci::OciLoadPlan(env, {"/opt/oracle/instantclient_21_1"});
    ASSERT_GE(plan.size(), 4u);
    EXPECT_EQ(plan[0].Path, "/x/libclntsh.so.19.1");
    EXPECT_EQ(plan[1].Path, "libclntsh.so");  // bare name: LD_LIBRARY_PATH and ldconfig
    auto home = std::find_if(plan.begin(), plan.end(),
                             [](auto& c) { return c.Path == "/u01/home/lib/libclntsh.so"; });
    auto instant = std::find_if(plan.begin(), plan.end(), [](auto& c) {
        return c.Path == "/opt/oracle/instantclient_21_1/libclntsh.so";
    });
    ASSERT_NE(home, plan.end());
    ASSERT_NE(instant, plan.end());
    // Comparing the two iterators checks the order inside the plan: the ORACLE_HOME lib folder
    // comes before the Instant Client folder given as the second argument.
    EXPECT_LT(home, instant);
    // The versioned file name in the Instant Client folder is the plan's last entry, after the
    // bare name in that same folder.
    EXPECT_EQ(plan.back().Path, "/opt/oracle/instantclient_21_1/libclntsh.so.19.1");
}

TEST(OciLoadPlan, FolderInSettingIsSearchedForEveryLibraryName) {
    const auto dir = test::ScratchDir("ociplan");
    auto env = [&](const char* name) {
        // The setting names a folder rather than a file, so the plan tries library names inside
        // it, starting with folder/libclntsh.so under the origin VERRANDEL_OCI_LIBRARY.
        return std::string(name) == "VERRANDEL_OCI_LIBRARY" ? dir.string() : "";
    };
    const auto plan = oci::OciLoadPlan(env, {});
    EXPECT_EQ(plan[0].Path, (dir / "libclntsh.so").string());
    EXPECT_EQ(plan[0].Origin, "VERRANDEL_OCI_LIBRARY");
}

TEST(OciLibraryLoad, NamesEveryAttemptAndHowToInstallWhenNothingLoads) {
    const auto dir = test::ScratchDir("ocibad");
    const std::string notALibrary = (dir / "libclntsh.so").string();
    // The file exists but holds text, so the loader rejects it with its own message rather than
    // "file not found"; only the path and origin prefix of that line is checked.
    std::ofstream(notALibrary) << "not a shared object";
    const std::vector<oci::TOciLoadCandidate> plan = {
        {"/nonexistent/libclntsh.so", "VERRANDEL_OCI_LIBRARY"},
        {notALibrary, "Instant Client folder"},
        {"libm.so.6", "library search path (LD_LIBRARY_PATH, ldconfig)"},  // loads, but is no client
    };
    try {
        oci::TOciLibrary::Load(plan);
        FAIL() << "loading must fail";
    } catch (const EDatabaseError& e) {
        const std::string text = e.what();
        EXPECT_THAT(text, HasSubstr("Oracle client library (libclntsh.so) could not be loaded"));
        EXPECT_THAT(text, HasSubstr("/nonexistent/libclntsh.so (VERRANDEL_OCI_LIBRARY): file not found"));
        EXPECT_THAT(text, HasSubstr(notALibrary + " (Instant Client folder): "));
        // libm.so.6 loads, but it lacks OCIClientVersion, so the message names that symbol and the
        // release-19 requirement instead of a load error.
        EXPECT_THAT(text,
                    HasSubstr("libm.so.6 (library search path (LD_LIBRARY_PATH, ldconfig)): not an Oracle "
                              "client library of release 19 or later (missing OCIClientVersion"));
        // After the per-candidate lines, the message also carries install advice: Instant Client
        // 19 or later, LD_LIBRARY_PATH and the "TCP/IP Connect" text.
        EXPECT_THAT(text, HasSubstr("Install Oracle Instant Client 19 or later"));
        EXPECT_THAT(text, HasSubstr("LD_LIBRARY_PATH"));
        EXPECT_THAT(text, HasSubstr("\"TCP/IP Connect\""));
    }
}

TEST(OciLibraryLoad, InstantClientFolderLoadsWithItsSiblingsAndNamesAMissingOne) {
    // Like Instant Client, the folder's libclntsh.so needs libclntshcore.so.19.1 beside it, and
    // nothing tells the loader to look there. The copy without its sibling goes first: once the
    // sibling is loaded, the process would find it for any later client.
    const auto lonely = test::ScratchDir("ocilonely");
    const std::filesystem::path folder = VERRANDEL_OCI_INSTANT_CLIENT;
    // The copy goes into an otherwise empty scratch folder, so only libclntsh.so is there and its
    // libclntshcore.so.19.1 dependency cannot be resolved from that folder.
    std::filesystem::copy_file(folder / "libclntsh.so", lonely / "libclntsh.so",
                               std::filesystem::copy_options::overwrite_existing);
    try {
        oci::TOciLibrary::Load({{(lonely / "libclntsh.so").string(), "VERRANDEL_OCI_LIBRARY"}});
        FAIL() << "a client without its sibling must not load";
    } catch (const EDatabaseError& e) {
        EXPECT_THAT(e.what(),
                    HasSubstr("The client needs libclntshcore.so.19.1, which is neither in its folder"));
        EXPECT_THAT(e.what(), HasSubstr("LD_LIBRARY_PATH or register it with ldconfig"));
    }
    auto env = [&](const char* name) {
        return std::string(name) == "VERRANDEL_OCI_LIBRARY" ? folder.string() : std::string();
    };
    // With the whole folder as the setting, the first plan entry is folder/libclntsh.so, which
    // loads because its sibling sits beside it, and the loaded client reports major version 19.
    const auto plan = oci::OciLoadPlan(env, {});
    const auto lib = oci::TOciLibrary::Load({plan.front()});
    EXPECT_EQ(lib->Path, (folder / "libclntsh.so").string());
    EXPECT_EQ(lib->ClientMajorVersion, 19);
}

TEST(OracleConnectString, ServerTextsBecomeConnectStrings) {
    struct TCase {
        std::string Server;
        int Port;
        std::string Expected;
    };
    // Traced cases: "db1::ORCL" with port 1600 takes the empty middle field from the Port
    // argument; "::SALES" with no host or port reduces to the bare alias; brackets around "::1"
    // are dropped in HOST; and texts with a slash, a single colon or an opening parenthesis pass
    // through unchanged.
    const TCase cases[] = {
        {"SALES", 0, "SALES"},
        {" SALES.WORLD ", 0, "SALES.WORLD"},
        {"::SALES", 0, "SALES"},
        {"db1:1521:ORCL", 0,
         "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))"},
        {"db1::ORCL", 1600,
         "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1600))(CONNECT_DATA=(SID=ORCL)))"},
        {"[::1]:1522:XE", 0,
         "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=::1)(PORT=1522))(CONNECT_DATA=(SID=XE)))"},
        {"db1:1521/sales.example.com", 0, "db1:1521/sales.example.com"},
        {"db1:1521", 0, "db1:1521"},
        {"(DESCRIPTION=(ADDRESS=(HOST=a)))", 0, "(DESCRIPTION=(ADDRESS=(HOST=a)))"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(OracleConnectString(c.Server, c.Port), c.Expected) << c.Server;
        // Only a SID descriptor has a service-name twin, tried when the listener knows no such SID.
        std::string service = c.Expected;
        // For "(SID=ORCL)", find returns the position of "(", and replacing the three characters
        // after it gives "(SERVICE_NAME=ORCL)"; texts without a SID descriptor expect an empty
        // service string.
        const size_t sid = service.find("(SID=");
        service = sid == std::string::npos ? "" : service.replace(sid + 1, 3, "SERVICE_NAME");
        EXPECT_EQ(OracleServiceConnectString(c.Server, c.Port), service) << c.Server;
    }
}

TEST(OracleConnectString, RejectsTextsThatWouldChangeTheDescriptor) {
    // Each of these is rejected: a parenthesis in the SID field would close the descriptor early,
    // "a:b:c:d" has four fields, and "db1:1521:" has an empty SID.
    for (const char* bad : {"db1:1521:ORCL)(SID=X", "a:b:c:d", "db1:1521:"}) {
        EXPECT_THROW(OracleConnectString(bad), EDatabaseError) << bad;
    }
}

TEST(OracleDateTimeText, ParsesTheSessionFormats) {
    struct TCase {
        const char* Text;
        bool Ok;
        TDacDateTime Expected;
    };
    // A short fraction is padded on the right (".5" gives 500000000), and the offset sign applies
    // to both parts (-03:30 gives -3 and -30); a DD-MON-YY date, a time without seconds and an
    // offset without a colon are refused.
    const TCase cases[] = {
        {"2020-03-04 05:06:07", true, {2020, 3, 4, 5, 6, 7, 0, false, 0, 0}},
        {"2020-03-04 05:06:07.123456789", true, {2020, 3, 4, 5, 6, 7, 123456789, false, 0, 0}},
        {"2020-03-04 05:06:07.5", true, {2020, 3, 4, 5, 6, 7, 500000000, false, 0, 0}},
        {"1999-12-31 23:59:59.000001000 -03:30", true, {1999, 12, 31, 23, 59, 59, 1000, true, -3, -30}},
        {"1999-12-31 23:59:59.000000000 +05:45", true, {1999, 12, 31, 23, 59, 59, 0, true, 5, 45}},
        {"31-DEC-99", false, {}},
        {"2020-03-04 05:06", false, {}},
        {"2020-03-04 05:06:07 0530", false, {}},
    };
    for (const TCase& c : cases) {
        TDacDateTime v;
        ASSERT_EQ(ParseOracleDateTimeText(c.Text, v), c.Ok) << c.Text;
        if (!c.Ok) {
            continue;
        }
        const TDacDateTime& e = c.Expected;
        // std::tie compares all ten fields in one assertion and prints both tuples when they
        // differ.
        EXPECT_EQ(std::tie(v.Year, v.Month, v.Day, v.Hour, v.Minute, v.Second, v.Nanosecond, v.HasTimeZone,
                           v.TzHour, v.TzMinute),
                  std::tie(e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second, e.Nanosecond, e.HasTimeZone,
                           e.TzHour, e.TzMinute))
            << c.Text;
    }
}

TEST(OracleMetaDataQuery, BindsOnlyTheGivenRestrictions) {
    TSpecificOptions restrictions;
    restrictions["TABLE_SCHEMA"] = "HR";
    restrictions["TABLE_TYPE"] = "VIEW";
    // TABLE_TYPE VIEW switches the source to ALL_VIEWS and is not itself bound, so TABLE_SCHEMA is
    // the only bind variable.
    const auto views = OracleMetaDataQuery("Tables", restrictions);
    EXPECT_THAT(views.Sql, HasSubstr("FROM ALL_VIEWS WHERE 1=1 AND OWNER = :TABLE_SCHEMA"));
    EXPECT_THAT(views.Sql, ::testing::Not(HasSubstr("ALL_TABLES")));
    ASSERT_EQ(views.Binds.size(), 1u);
    EXPECT_EQ(views.Binds[0], std::make_pair(std::string("TABLE_SCHEMA"), std::string("HR")));

    restrictions["TABLE_TYPE"] = "BASE TABLE";
    // Keeping the schema and changing TABLE_TYPE to "BASE TABLE" is expected to yield an empty Sql
    // text.
    EXPECT_TRUE(OracleMetaDataQuery("Tables", restrictions).Sql.empty());

    TSpecificOptions index;
    // The value carries a quote and a comment marker; it reaches the query only as a bind, so the
    // text holds the placeholder alone, and the kind name matches in lower case.
    index["INDEX_NAME"] = "X' OR 1=1 --";
    const auto columns = OracleMetaDataQuery("indexcolumns", index);
    EXPECT_THAT(columns.Sql, HasSubstr("AND INDEX_NAME = :INDEX_NAME"));
    EXPECT_THAT(columns.Sql, ::testing::Not(HasSubstr("OR 1=1")));
    // A kind with no catalog query, such as Procedures, throws EDatabaseError instead of returning
    // empty SQL.
    EXPECT_THROW(OracleMetaDataQuery("Procedures", {}), EDatabaseError);
}

}  // namespace
}  // namespace verrandel
