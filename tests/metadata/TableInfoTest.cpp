/*
 * Checks TTableInfo's keyed lists. AppendIndexColumn joins an index's columns with commas in call
 * order and matches index names without regard to case. SetValue on a name that differs only in
 * case keeps the first spelling and takes the new value. A TFieldInfo starts empty and false, and
 * Clear returns it to that state.
 */
#include <gtest/gtest.h>

#include "metadata/UTableInfo.h"

using namespace verrandel;

TEST(TableInfo, IndexColumnsJoinInReadOrderAndNamesIgnoreCase) {
    TTableInfo info;
    info.AppendIndexColumn("IX_AB", "A");
    info.AppendIndexColumn("ix_ab", "B");
    info.AppendIndexColumn("UX_C", "C");
    EXPECT_EQ(info.IndexColumns.Value("IX_AB"), "A,B");
    EXPECT_EQ(info.IndexColumns.Value("UX_C"), "C");
    EXPECT_EQ(info.IndexColumns.Count(), 2u);

    info.FieldTypes.SetValue("Name", "varchar(20)");
    info.FieldTypes.SetValue("NAME", "varchar(30)");
    EXPECT_EQ(info.FieldTypes.Text(), "Name=varchar(30)\r\n");

    TFieldInfo field;
    EXPECT_TRUE(field.Name.empty() && field.FieldType.empty() && field.DefaultValue.empty());
    EXPECT_FALSE(field.NotNull || field.PrimaryKey || field.AutoIncrement);
    field = {"ID", "int", true, true, true, "0"};
    field.Clear();
    EXPECT_TRUE(field.Name.empty());
    EXPECT_FALSE(field.PrimaryKey);
}
