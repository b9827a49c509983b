// Recent-files lists in the settings store: newest first, each entry once, at most 10.
#include <gtest/gtest.h>

#include "platform/USettingsStore.h"
#include "session/UMruList.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

TEST(RecentList, KeepsTenNewestFirstWithoutDuplicates) {
    const auto store = ScratchDir("recent_list") / "registry.ini";
    TMruList list("TableSessions", store);
    EXPECT_EQ(list.Key(), "Software\\Corbelix\\Verrandel\\TableSessions");
    EXPECT_TRUE(list.Items().empty());

    for (int i = 1; i <= 12; ++i) list.Add("/s/" + std::to_string(i) + ".uld");
    std::vector<std::string> expected;
    for (int i = 12; i >= 3; --i) expected.push_back("/s/" + std::to_string(i) + ".uld");
    EXPECT_EQ(list.Items(), expected);

    // An entry added again moves to the top; names differing in letter case are different files.
    list.Add("/s/7.uld");
    list.Add("/s/12.ULD");
    EXPECT_EQ(list.Items(),
              (std::vector<std::string>{"/s/12.ULD", "/s/7.uld", "/s/12.uld", "/s/11.uld", "/s/10.uld",
                                        "/s/9.uld", "/s/8.uld", "/s/6.uld", "/s/5.uld", "/s/4.uld"}));

    // Another object on the same store sees the list; a shorter list leaves no stale entry.
    TMruList again("TableSessions", store);
    again.Remove("/s/7.uld");
    EXPECT_EQ(again.Items().size(), 9u);
    EXPECT_FALSE(TSettingsStore(store).ValueExists(again.Key(), "Item10"));
    again.Clear();
    EXPECT_TRUE(list.Items().empty());
}

TEST(RecentList, GroupsAreSeparateAndNoGroupKeepsNothing) {
    const auto store = ScratchDir("recent_groups") / "registry.ini";
    TMruList tables("TableSessions", store);
    TMruList queries("QuerySessions", store);
    tables.Add("a.uld");
    queries.Add("b.ulq");
    EXPECT_EQ(tables.Items(), std::vector<std::string>{"a.uld"});
    EXPECT_EQ(queries.Items(), std::vector<std::string>{"b.ulq"});

    TMruList none({}, store);
    none.Add("c.uld");
    EXPECT_TRUE(none.Items().empty());
    EXPECT_EQ(TSettingsStore(store).GetKeyNames("Software\\Corbelix\\Verrandel").size(), 2u);
}

}  // namespace
}  // namespace verrandel::test
