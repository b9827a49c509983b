/*
 * Checks that CreateByDBType finds the date-format parser class for a database type name, given
 * the unit stem and base class name. The type name matches in any case, and a type with no parser
 * throws EVerrandelError.
 */
#include <gtest/gtest.h>

#include "dac/UClassRegistry.h"
#include "formats/UMysqlDateFormatParser.h"
#include "formats/UOracleDateFormatParser.h"

using namespace verrandel;

TEST(RegisteredDateFormatParsers, DatabaseTypeNamesFindTheirParser) {
    const std::pair<const char*, const char*> cases[] = {
        {"MySQL", "TMysqlDateFormatParser"},
        {"mysql", "TMysqlDateFormatParser"},
        {"Oracle", "TOracleDateFormatParser"},
    };
    for (const auto& [dbType, className] : cases) {
        auto parser = CreateByDBType<TDateFormatParser>(dbType, "DateFormatParser", "TDateFormatParser");
        ASSERT_NE(parser, nullptr);
        EXPECT_EQ(parser->ClassName(), className) << dbType;
    }
    // The created parser is used at once, so the lookup must return a working instance.
    EXPECT_EQ(CreateByDBType<TDateFormatParser>("Mysql", "DateFormatParser", "TDateFormatParser")
                  ->TranslateFormat("yyyy-mm-dd"),
              "%Y-%m-%d");
    EXPECT_THROW(CreateByDBType<TDateFormatParser>("Postgres", "DateFormatParser", "TDateFormatParser"),
                 EVerrandelError);
}
