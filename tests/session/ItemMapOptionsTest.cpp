// Item maps of the three session shapes: item counts, which source and destination item each
// position reaches, the many-to-one item flags, and the many-to-many session-file keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/UErrors.h"
#include "session/ItemMapFakes.h"
#include "session/UFieldsMapStringTranslator.h"
#include "session/UItemMapColumnOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

// The source column half over the fake source set (chosen tables by name).
class TFakeSourceColumns : public TTableItemMapSourceColumnOptions {
public:
    // Returns the name's position in the fake set's Tables, or -1 when absent; the cast assumes
    // the map was bound to a TFakeSourceSet.
    int IndexOfSourceItem(const std::string& name) const override {
        const auto& tables = static_cast<TFakeSourceSet*>(FSourceSet)->Tables;
        const auto at = std::find(tables.begin(), tables.end(), name);
        return at == tables.end() ? -1 : static_cast<int>(at - tables.begin());
    }
};

// Every destination table exists.
class TExistingDestColumns : public TTableItemMapDestColumnOptions {
public:
    // Handing every name back unchanged makes each destination look as if it already exists, so
    // the map then needs a stored field map for the item.
    std::string ResolveDestItem(const std::string& destName) override { return destName; }
};

// Builds both halves by registered class name, the same way the session factory does.
std::unique_ptr<TNToNItemMapOptions> NewNToNMap() {
    return std::make_unique<TNToNItemMapOptions>(
        CreateObjectAs<TDataConvertModel>("TTableItemMapSourceColumnOptions", "TDataConvertModel"),
        CreateObjectAs<TDataConvertModel>("TTableItemMapDestColumnOptions", "TDataConvertModel"));
}

TEST(NTo1ItemMap, DestinationLearnsFirstAndLastItem) {
    TFakeSourceSet source;
    source.Tables = {"A", "B", "C"};
    TFakeDestSet dest;
    const auto map = CreateObjectAs<TItemMapOptions>("TNTo1ItemMapOptions", "TItemMapOptions");
    map->SetSourceSet(&source);
    map->SetDestSet(&dest);
    // An N-to-1 map has no include flags, so every source table counts.
    ASSERT_EQ(map->GetIncludedCount(), 3);
    // For three items, only position 0 is first and only position 2 is last; the middle one is
    // neither.
    const bool expected[3][2] = {{true, false}, {false, false}, {false, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        map->SelectItem(i);
        EXPECT_EQ(source.Source().GetItemName(), source.Tables[static_cast<size_t>(i)]);
        EXPECT_TRUE(dest.Inner().IsManyToOneItem);
        EXPECT_EQ(dest.Inner().IsFirstItem, expected[i][0]);
        EXPECT_EQ(dest.Inner().IsLastItem, expected[i][1]);
    }
    EXPECT_TRUE(dest.Selected.empty());  // the one destination table stays

    // The map reads Tables again on each call, so a one-table list makes its single item both
    // first and last.
    source.Tables = {"ONLY"};
    map->SelectItem(0);
    EXPECT_TRUE(dest.Inner().IsFirstItem);
    EXPECT_TRUE(dest.Inner().IsLastItem);
}

TEST(NToNItemMap, ExcludedMiddleTableIsSkipped) {
    TFakeSourceSet source;
    source.Tables = {"A", "B", "C"};
    source.Source().Columns["C"] = {"ID", "NAME", "BORN"};
    TFakeDestSet dest;
    TNToNItemMapOptions map(std::make_unique<TFakeSourceColumns>(), std::make_unique<TExistingDestColumns>());
    map.SetSourceSet(&source);
    map.SetDestSet(&dest);
    // B is excluded, so the included positions are 0 for A and 1 for C.
    map.Items() = {{true, "A", "a"}, {false, "B", "b"}, {true, "C", "c_copy"}};
    auto& columns = static_cast<TTableItemMapDestColumnOptions&>(map.DestColumns());
    // For C, ID goes to id, NAME is not taken, and BORN goes to born with a date format.
    columns.FieldsMaps.SetValue("C", "-1;ID;id;;0|0;NAME;;;0|-1;BORN;born;dd mon, yyyy;0");

    EXPECT_EQ(map.GetIncludedCount(), 2);
    // Position 1 is the second included item, which is origin index 2. The source set receives 2
    // and the destination set receives C's destination name.
    map.SelectItem(1);
    EXPECT_EQ(source.Selected, std::vector<int>{2});
    EXPECT_EQ(dest.Selected, std::vector<std::string>{"c_copy"});
    // NAME is skipped, so the taken source indexes are 0 and 2.
    EXPECT_EQ(source.Source().ColumnIndexes, (std::vector<int>{0, 2}));
    EXPECT_EQ(source.Source().SelectedColumnNames, (std::vector<std::string>{"ID", "BORN"}));
    EXPECT_EQ(dest.Inner().FieldNames, (std::vector<std::string>{"id", "born"}));
    // Index 1 is the second destination field, born, which carries the stored date format.
    EXPECT_EQ(dest.Inner().DateFormat(1), "dd mon, yyyy");

    // An existing destination without a stored field map cannot be converted: the error names
    // the item and the table.
    columns.FieldsMaps.Clear();
    try {
        map.SelectItem(1);
        FAIL();
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(),
                     "Item C: the destination table c_copy exists, but the session holds no field map for this item.");
    }
    // A "To Be Created" item whose table an earlier run created takes every column, as when the
    // table was created, and the map is kept.
    map.Items()[2].DestName = TItemMapItem::kToBeCreated;
    map.SelectItem(1);
    EXPECT_EQ(dest.Selected.back(), "C");  // "To Be Created" goes by the source name
    EXPECT_EQ(source.Source().SelectedColumnNames, (std::vector<std::string>{"ID", "NAME", "BORN"}));
    // FieldsMaps was cleared above, so Contains shows that SelectItem stored a new all-columns map
    // for C.
    EXPECT_TRUE(columns.FieldsMaps.Contains("C"));

    // 2 is one past the two included items and -1 is below zero. Both throw, and the message names
    // the method and the index.
    for (int beyond : {2, -1}) {
        try {
            map.SelectItem(beyond);
            FAIL();
        } catch (const EVerrandelError& e) {
            EXPECT_EQ(e.Message(), "TNToNItemMapOptions.GetOriginIndex(" + std::to_string(beyond) + ")");
        }
    }
}

TEST(NToNItemMap, SaveAndLoadKeepIncludedItemsAndFieldMaps) {
    // Removes any file left by an earlier run so the load sees only what this test saves.
    const std::string file = (ScratchDir("itemmap") / "all.ula").string();
    std::filesystem::remove(file);
    const auto saved = NewNToNMap();
    saved->Items() = {{true, "EMP", "emp"}, {false, "DEPT", "dept"}, {true, "BONUS", "To Be Created"}};
    auto& savedMaps = static_cast<TTableItemMapDestColumnOptions&>(saved->DestColumns()).FieldsMaps;
    savedMaps.SetValue("EMP", "-1;ID;id;;0|-1;HIRED;hired;dd mon, yyyy hh:nn;0|0;NOTE;;;0");
    savedMaps.SetValue("BONUS", "-1;ID;ID;;0");
    saved->SaveToFile(file, "Load");

    const auto loaded = NewNToNMap();
    loaded->LoadFromFile(file, "Load");
    // The excluded DEPT is not written, so loading yields only the two included items in their
    // saved order.
    EXPECT_EQ(loaded->Items(), (TItemMapItems{{true, "EMP", "emp"}, {true, "BONUS", "To Be Created"}}));
    EXPECT_EQ(static_cast<TTableItemMapDestColumnOptions&>(loaded->DestColumns()).FieldsMaps, savedMaps);
    // IsSame compares the items and the field maps: it differs while saved still holds DEPT,
    // matches once DEPT is erased, and differs again when one map changes.
    EXPECT_FALSE(loaded->IsSame(*saved));  // the excluded item is gone

    saved->Items().erase(saved->Items().begin() + 1);
    EXPECT_TRUE(loaded->IsSame(*saved));
    savedMaps.SetValue("BONUS", "-1;ID;id;;0");
    EXPECT_FALSE(loaded->IsSame(*saved));
}

TEST(NToNItemMap, LoadNeedsATableMap) {
    const std::string file = (ScratchDir("itemmap") / "older.ula").string();
    // The file holds only the keys SelectedTables, Tables and FieldsMaps, with CRLF line ends and
    // a quoted name that contains a space.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "[Load]\r\nSelectedTables=\"T 1\",T2\r\nTables=X\r\nFieldsMaps=\r\n";
    const auto map = NewNToNMap();
    // The source half alone turns SelectedTables into included items whose destination names are
    // empty.
    map->SourceColumns().LoadFromFile(file, "Load");
    EXPECT_EQ(map->Items(), (TItemMapItems{{true, "T 1", ""}, {true, "T2", ""}}));
    // A full load needs a TableMaps key, and this file has none.
    EXPECT_THROW(map->LoadFromFile(file, "Load"), EVerrandelError);

    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "[Load]\r\nSelectedItems=A\r\nTableMaps=-1#A#a_copy\r\n";
    map->LoadFromFile(file, "Load");
    EXPECT_EQ(map->Items(), (TItemMapItems{{true, "A", "a_copy"}}));
}

TEST(NToNItemMap, ColumnHalvesMustFitTheirRoles) {
    try {
        // Both halves are of the destination kind. Casting the first to the source-column type
        // throws, and the message names the real type.
        TNToNItemMapOptions map(std::make_unique<TTableItemMapDestColumnOptions>(),
                                std::make_unique<TTableItemMapDestColumnOptions>());
        FAIL();
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(),
                     "Cast Error: TDataConvertModel to TItemMapSourceColumnOptions, Real type: "
                     "TTableItemMapDestColumnOptions");
    }
}

TEST(FieldsMapStringTranslator, TextFollowsTakenColumnsBothWays) {
    TFakeSourceOptions source;
    source.AllColumnNames = {"A", "B", "C", "D"};
    // Only B and D, at indexes 1 and 3, are taken.
    source.ColumnIndexes = {1, 3};
    TFakeDestOptions dest;
    dest.AddField({"b", "", "", true});
    dest.AddField({"d", "dd mon, yyyy", "", false});
    TFieldsMapStringTranslator translator;
    translator.SetSourceOptions(&source);
    translator.SetDestOptions(&dest);
    // The text lists every source column, not only the taken ones. Untaken columns have empty
    // destination and format slots, and the last flag comes from the destination field (-1 for b).
    EXPECT_EQ(translator.ToText(), "0;A;;;0|-1;B;b;;-1|0;C;;;0|-1;D;d;dd mon, yyyy;0");

    // Trailing parts may be left out, and "true" counts as taken. B's 0 drops it, leaving A, C and
    // D at indexes 0, 2 and 3.
    translator.FromText("-1;A;x|0;B|-1;C;y;;|true;D;z;yyyy;-1");
    EXPECT_EQ(source.ColumnIndexes, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(source.SelectedColumnNames, (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(dest.FieldNames, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(dest.DateFormat(0), "");
    EXPECT_EQ(dest.DateFormat(2), "yyyy");
    // A had no last flag, so it reads false; D's -1 makes it true.
    EXPECT_FALSE(dest.IsFlagged(0));
    EXPECT_TRUE(dest.IsFlagged(2));
    EXPECT_TRUE(dest.NullIfValues.IsEmpty());
    EXPECT_EQ(translator.ToText(), "-1;A;x;;0|0;B;;;0|-1;C;y;;0|-1;D;z;yyyy;-1");

    // Empty text, an unknown taken word such as "maybe", and a last flag that is not a number are
    // all refused.
    for (const char* bad : {"", "-1;A;a|maybe;B;b", "-1;A;a;;x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(translator.FromText(bad), EVerrandelError);
    }
}

}  // namespace
}  // namespace verrandel::test
