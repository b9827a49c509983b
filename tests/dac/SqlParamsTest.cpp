/*
 * Unit tests for ParseSqlParams, which locates :name placeholders in SQL text, and for the
 * TDacParams and TDacParam value holders that carry those names. These tests need no server.
 */
#include <gtest/gtest.h>

#include "dac/UUniQuery.h"

namespace verrandel {
namespace {

struct TParamCase {
    const char* Sql;
    bool MysqlSyntax;
    std::vector<std::string> Names;
};

TEST(SqlParams, FindsNamedParametersOutsideQuotesAndComments) {
    // The cases show that "::" casts, ":=" assignments, a bare colon and colons inside literals
    // are not parameters. Repeated names are kept in order and case is preserved. With the MySQL
    // flag set, backslash escapes and # comments are also honoured.
    const TParamCase cases[] = {
        {"select * from t where a = :a and b = :b_2", false, {"a", "b_2"}},
        {"insert into t values (:x, :y, :x)", false, {"x", "y", "x"}},
        {"select ':no', \"col:no\", `q:no` from t where c = :yes", false, {"yes"}},
        {"select 'it''s :no' from t where c = :yes", false, {"yes"}},
        {"select 1 -- :no\n, :yes /* :no\n :no */ from t", false, {"yes"}},
        {"select a::int, b := 1 from t where c=:c", false, {"c"}},
        {"begin x := :val; end;", false, {"val"}},
        {"select '12:30:00' from dual where d = :d", false, {"d"}},
        {"select 'a\\' :inside' from t where c = :yes", true, {"yes"}},
        {"select 1 # :no\nfrom t where c = :yes", true, {"yes"}},
        {"select :Name, :NAME from t", false, {"Name", "NAME"}},
        {"select : from t where x = :1", false, {"1"}},
    };
    for (const TParamCase& c : cases) {
        std::vector<std::string> names;
        for (const TParamOccurrence& o : ParseSqlParams(c.Sql, c.MysqlSyntax)) {
            names.push_back(o.Name);
            // Offset and Length cover the colon plus the name, so slicing the source reproduces
            // ":" followed by the name.
            EXPECT_EQ(std::string_view(c.Sql).substr(o.Offset, o.Length), ":" + o.Name) << c.Sql;
        }
        EXPECT_EQ(names, c.Names) << c.Sql;
    }
}

TEST(SqlParams, ParamsKeepValuesOfNamesThatStayAndMatchWithoutCase) {
    TDacParams params;
    // Names are matched without regard to case, so "A" merges with "a" and the count is 2.
    params.Assign({"a", "b", "A"});
    ASSERT_EQ(params.Count(), 2u);
    params.ParamByName("B").SetInteger(7);
    // Assign rebuilds the list in the new order. A name that stays, such as b, keeps its value, a
    // new name starts as NULL, and a dropped name disappears.
    params.Assign({"c", "b"});
    ASSERT_EQ(params.Count(), 2u);
    EXPECT_EQ(params[0].Name(), "c");
    EXPECT_TRUE(params[0].Value().IsNull());
    EXPECT_EQ(params[1].Value().Integer, 7);
    // FindParam reports a missing name with nullptr, while ParamByName throws an error that names
    // it.
    EXPECT_EQ(params.FindParam("a"), nullptr);
    try {
        params.ParamByName("zz");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'zz' not found");
    }
}

TEST(SqlParams, ArrayElementsGrowAsNullAndRejectOutOfRange) {
    TDacParam p("x");
    // A size of 3 gives valid indexes 0 to 2, all starting as NULL. Index 3 therefore throws.
    p.SetArraySize(3);
    p.Element(2) = TDacValue::FromText("z");
    EXPECT_TRUE(p.Element(1).IsNull());
    EXPECT_EQ(p.Element(2).Text, "z");
    EXPECT_THROW(p.Element(3), EDatabaseError);
}

}  // namespace
}  // namespace verrandel
