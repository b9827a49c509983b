#include "platform/UNameValueList.h"

#include <gtest/gtest.h>

using namespace verrandel;

TEST(NameValueList, NamesMatchWithoutCaseAndEmptyValueRemoves) {
    TNameValueList list;
    list.SetValue("ID", "yyyy-mm-dd");
    list.SetValue("Name", "x");
    list.SetValue("id", "dd.mm.yyyy");
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Name(0), "ID");
    EXPECT_EQ(list.Value("Id"), "dd.mm.yyyy");
    EXPECT_EQ(list.Value("missing"), "");
    list.SetValue("ID", "");
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.Contains("id"));
    list.Remove("NAME");
    EXPECT_TRUE(list.IsEmpty());
    list.SetValue("nothing", "");
    EXPECT_TRUE(list.IsEmpty());
}

TEST(NameValueList, BooleansAreWrittenNumericAndReadByTheUsualRule) {
    TNameValueList list;
    list.SetBoolValue("A", true);
    list.SetBoolValue("B", false);
    list.SetValue("C", "1");
    list.SetValue("D", "True");
    list.SetValue("E", "garbage");
    EXPECT_EQ(list.Value("A"), "-1");
    EXPECT_EQ(list.Value("B"), "0");
    EXPECT_TRUE(list.BoolValue("a"));
    EXPECT_FALSE(list.BoolValue("B"));
    EXPECT_TRUE(list.BoolValue("C"));
    EXPECT_TRUE(list.BoolValue("D"));
    EXPECT_FALSE(list.BoolValue("E"));
    EXPECT_FALSE(list.BoolValue("absent"));
}

TEST(NameValueList, TextFormRoundTripsInOrder) {
    TNameValueList list;
    list.SetValue("Z", "1");
    list.SetValue("A", "x=y");
    EXPECT_EQ(list.Text(), "Z=1\r\nA=x=y\r\n");
    TNameValueList copy;
    copy.SetText("Z=1\nA=x=y\nno equals\nz=duplicate\nEmpty=\n");
    EXPECT_EQ(copy, list);
}
