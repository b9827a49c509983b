/*
 * Pins TFieldType ordinals and names at sample points, so a type inserted or moved shows as a
 * failure. It also checks the round trip between a type and its name.
 */
#include "platform/UFieldType.h"

#include <gtest/gtest.h>

using namespace verrandel;

TEST(FieldType, OrdinalsFollowTheFixedOrder) {
    struct Case { TFieldType type; int ordinal; const char* name; };
    const Case cases[] = {
        {TFieldType::ftUnknown, 0, "ftUnknown"},     {TFieldType::ftString, 1, "ftString"},
        {TFieldType::ftDate, 9, "ftDate"},           {TFieldType::ftBlob, 15, "ftBlob"},
        {TFieldType::ftWideString, 24, "ftWideString"}, {TFieldType::ftOraClob, 31, "ftOraClob"},
        {TFieldType::ftTimeStamp, 36, "ftTimeStamp"}, {TFieldType::ftWideMemo, 39, "ftWideMemo"},
        {TFieldType::ftTimeStampOffset, 49, "ftTimeStampOffset"},
        {TFieldType::ftSingle, 51, "ftSingle"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.ordinal) << c.name;
        EXPECT_EQ(FieldTypeName(c.type), c.name);
        EXPECT_EQ(FieldTypeFromName(c.name), c.type);
    }
    // Name lookup ignores case, and an unknown name gives ftUnknown. An out-of-range value has an
    // empty name.
    EXPECT_EQ(FieldTypeFromName("FTMEMO"), TFieldType::ftMemo);
    EXPECT_EQ(FieldTypeFromName("nonsense"), TFieldType::ftUnknown);
    EXPECT_EQ(FieldTypeName(static_cast<TFieldType>(99)), "");
}
