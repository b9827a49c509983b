/*
 * Tests the tnsnames.ora alias parser on a fixed text, and the search for that file. The file is
 * looked for first under TNS_ADMIN and then under the client home's network/admin directory. Each
 * environment variable is set for one block only through TScopedEnv.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ScopedEnv.h"
#include "connect/UOracleDBLogonOption.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

// The fixture has a multi-line entry, a dotted name, a hyphenated name and an entry without
// spaces. It also has two comment lines whose '=' must not be taken for aliases.
const char* const kTnsNames =
    "# comment line: NOT_AN_ALIAS = (x)\n"
    "SALES.WORLD =\n"
    "  (DESCRIPTION =\n"
    "    (ADDRESS = (PROTOCOL = TCP)(HOST = ora1)(PORT = 1521))\n"
    "    (CONNECT_DATA = (SERVICE_NAME = sales.example.org))\n"
    "  )\n"
    "HR.SALES.EAST = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = ora2)(PORT = 1521)))\n"
    "   # indented comment = (y)\n"
    "MY-DB = (DESCRIPTION = (ADDRESS_LIST = (ADDRESS = (HOST = h)(PORT = 1)))"
    " (CONNECT_DATA = (SID = ORCL)))\n"
    "ORCL19C=(DESCRIPTION=(ADDRESS=(HOST=h3)))\n";

}  // namespace

TEST(TnsNames, AliasesAreTheTopLevelNames) {
    // SALES.WORLD is expected to come back as SALES, while HR.SALES.EAST keeps all of its dots.
    EXPECT_EQ(ParseTnsAliases(kTnsNames),
              (std::vector<std::string>{"SALES", "HR.SALES.EAST", "MY-DB", "ORCL19C"}));
    EXPECT_EQ(ParseTnsAliases(""), std::vector<std::string>{});
    // Unbalanced text ends quietly with what was read.
    EXPECT_EQ(ParseTnsAliases("A = (DESCRIPTION = (\nB = (x)"), std::vector<std::string>{"A"});
}

TEST(TnsNames, FileIsFoundThroughTnsAdminThenTheClientHome) {
    const auto dir = test::ScratchDir(test::UniqueName("tns"));
    std::filesystem::create_directories(dir / "admin");
    std::filesystem::create_directories(dir / "home" / "network" / "admin");
    std::ofstream(dir / "admin" / "tnsnames.ora") << kTnsNames;
    std::ofstream(dir / "home" / "network" / "admin" / "tnsnames.ora") << "HOMEDB = (x)\n";

    test::TScopedEnv home("ORACLE_HOME", (dir / "home").string());
    {
        test::TScopedEnv admin("TNS_ADMIN", (dir / "admin").string());
        EXPECT_EQ(GetTnsAdmin(), (dir / "admin").string());
        std::vector<std::string> items;
        GetTnsAliases(items);
        // The four aliases come from the TNS_ADMIN copy; the home copy, which holds only HOMEDB,
        // is not read.
        EXPECT_EQ(items.size(), 4u);
    }
    {
        // When TNS_ADMIN names a missing directory, the home's file is used. The vector is
        // replaced, not appended to, so "old" is gone.
        test::TScopedEnv admin("TNS_ADMIN", (dir / "nowhere").string());
        std::vector<std::string> items{"old"};
        GetTnsAliases(items);
        EXPECT_EQ(items, std::vector<std::string>{"HOMEDB"});
    }
    {
        test::TScopedEnv admin("TNS_ADMIN", std::nullopt);
        // This shadows the outer ORACLE_HOME setting. Objects are destroyed in reverse order, so
        // noHome restores the outer value first, and home restores the original value at the end
        // of the test.
        test::TScopedEnv noHome("ORACLE_HOME", (dir / "empty").string());
        std::vector<std::string> items{"old"};
        GetTnsAliases(items);
        EXPECT_EQ(items, std::vector<std::string>{}) << "a known home without the file gives no aliases";
    }
}
