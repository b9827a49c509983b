#include <gtest/gtest.h>

#include "metadata/UTableInfo.h"

using namespace verrandel;

TEST(NameValueList, NamesCompareWithoutCaseAndEmptyValuesRemove) {
    TNameValueList list;
    list.SetValue("Name", "varchar(20)");
    list.SetValue("ID", "int");
    list.SetValue("NAME", "varchar(30)");
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Name(0), "Name");  // the first spelling stays
    EXPECT_EQ(list.Value("name"), "varchar(30)");
    EXPECT_EQ(list.IndexOfName("id"), 1);
    EXPECT_EQ(list.Value("missing"), "");

    list.SetValue("name", "");
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.Contains("Name"));
    list.SetValue("other", "");
    EXPECT_EQ(list.Count(), 1u);
}

TEST(NameValueList, BooleansFollowTheTextToBooleanRule) {
    TNameValueList list;
    list.SetBoolValue("a", true);
    list.SetBoolValue("b", false);
    EXPECT_EQ(list.Value("a"), "-1");
    EXPECT_EQ(list.Value("b"), "0");
    EXPECT_TRUE(list.BoolValue("A"));
    EXPECT_FALSE(list.BoolValue("b"));
    EXPECT_FALSE(list.BoolValue("missing"));

    const std::pair<const char*, bool> texts[] = {
        {"-1", true},     {"1", true},      {"TRUE", true}, {"true", true}, {"7", true},  {"0", false},
        {"false", false}, {"False", false}, {"yes", false}, {"", false},    {"1x", false}};
    for (const auto& [text, expected] : texts) {
        EXPECT_EQ(TNameValueList::TextToBool(text, false), expected) << text;
    }
    EXPECT_TRUE(TNameValueList::TextToBool("nonsense", true));
}

TEST(TableInfo, IndexColumnsJoinInReadOrder) {
    TTableInfo info;
    info.AppendIndexColumn("IX_AB", "A");
    info.AppendIndexColumn("ix_ab", "B");
    info.AppendIndexColumn("UX_C", "C");
    EXPECT_EQ(info.IndexColumns.Value("IX_AB"), "A,B");
    EXPECT_EQ(info.IndexColumns.Value("UX_C"), "C");
    EXPECT_EQ(info.IndexColumns.Count(), 2u);

    TFieldInfo field;
    EXPECT_TRUE(field.Name.empty() && field.FieldType.empty() && field.DefaultValue.empty());
    EXPECT_FALSE(field.NotNull || field.PrimaryKey || field.AutoIncrement);
    field = {"ID", "int", true, true, true, "0"};
    field.Clear();
    EXPECT_TRUE(field.Name.empty());
    EXPECT_FALSE(field.PrimaryKey);
}
