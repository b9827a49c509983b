// The item-map keys of a many-to-many session file: the table map (either part separator, only
// included entries read back) and the field maps, whose entries keep blanks, commas and quotes.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/UIniFile.h"
#include "session/UItemMapColumnOptions.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

// Builds a name-value list in the given order with SetValue.
TNameValueList Maps(const std::vector<std::pair<std::string, std::string>>& entries) {
    TNameValueList maps;
    for (const auto& [name, value] : entries) maps.SetValue(name, value);
    return maps;
}

// The field maps the destination half reads from a file holding these lines.
TNameValueList LoadFieldsMaps(const std::string& lines) {
    const std::string file = (ScratchDir("fieldsmaps") / "maps.ula").string();
    // The file is truncated on each call, so lines from an earlier case cannot remain. It always
    // starts with a TableMaps line with one included entry, followed by the given lines.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "[Load]\r\nTableMaps=-1;A;a\r\n" << lines;
    TItemMapItems items;
    TTableItemMapDestColumnOptions columns;
    columns.SetItems(&items);
    columns.LoadFromFile(file, "Load");
    return columns.FieldsMaps;
}

TEST(FieldsMapsText, EntriesWithSeparatorsSurviveSaveAndLoad) {
    const std::string born = "-1;ID;ID;;0|-1;BORN;BORN;dd mon, yyyy;0|0;NOTE;;;0";
    const std::string quoted = "-1;NAME;name;say \"x\";0";
    struct TCase {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Maps;
        const char* Written;  // the FieldsMaps value, when it matters
    };
    // Entries whose value holds a blank, comma or quote are written in quotes, with inner quotes
    // doubled. Plain entries stay unquoted, and no maps write an empty FieldsMaps.
    const TCase cases[] = {
        {"date format with a blank and a comma", {{"T1", born}}, nullptr},
        {"quoted first and last",
         {{"T1", born}, {"T2", "-1;A;A;;0"}, {"T3", quoted}},
         "\"T1=-1;ID;ID;;0|-1;BORN;BORN;dd mon, yyyy;0|0;NOTE;;;0\",T2=-1;A;A;;0,"
         "\"T3=-1;NAME;name;say \"\"x\"\";0\""},
        {"plain", {{"T1", "-1;A;A;;0|0;B;;;0"}, {"T2", "-1;C;c;;0"}}, "T1=-1;A;A;;0|0;B;;;0,T2=-1;C;c;;0"},
        {"none", {}, ""},
    };
    const std::string file = (ScratchDir("fieldsmaps") / "saved.ula").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(file);
        // The table map is saved too. Comparing the loaded items checks that it survives the round
        // trip.
        TItemMapItems items = {{true, "T1", "t1"}};
        TTableItemMapDestColumnOptions saved;
        saved.SetItems(&items);
        saved.FieldsMaps = Maps(c.Maps);
        saved.SaveToFile(file, "Load");
        if (c.Written) {
            // The raw value is read without unquoting. The default "?" tells a missing key apart
            // from an empty one.
            EXPECT_EQ(TIniFile(file).ReadRawString("Load", "FieldsMaps", "?"), c.Written);
        }

        TItemMapItems loadedItems;
        TTableItemMapDestColumnOptions loaded;
        loaded.SetItems(&loadedItems);
        loaded.LoadFromFile(file, "Load");
        EXPECT_EQ(loaded.FieldsMaps, saved.FieldsMaps);
        EXPECT_TRUE(loaded.IsSame(saved));
        EXPECT_EQ(loadedItems, items);
    }
}

TEST(FieldsMapsText, OlderFormsAreRead) {
    struct TCase {
        const char* Name;
        const char* Line;  // as it stands in the file
        std::vector<std::pair<std::string, std::string>> Maps;
    };
    // Older forms are read as well. "#" separators become ";", blanks around the value are
    // trimmed, and unquoted entries are split only at commas, so blanks inside them stay.
    const TCase cases[] = {
        {"hash separators",
         "FieldsMaps=T1=-1#A#A##0|0#B###0,T2=-1#C#c##0\r\n",
         {{"T1", "-1;A;A;;0|0;B;;;0"}, {"T2", "-1;C;c;;0"}}},
        {"quoted middle entry",
         "FieldsMaps=T1=-1;A;A;;0,\"T2=-1;B;B;yyyy mm;0\",T3=0;C;;;0\r\n",
         {{"T1", "-1;A;A;;0"}, {"T2", "-1;B;B;yyyy mm;0"}, {"T3", "0;C;;;0"}}},
        {"blanks around the value", "FieldsMaps=  T1=-1;A;A;;0  \r\n", {{"T1", "-1;A;A;;0"}}},
        // Written by hand without quotes: only the commas separate the entries.
        {"unquoted entries with blanks",
         "FieldsMaps=T1=-1;A;A;auto detect;0|-1;B C;b c;dd mon yyyy;0 , T2=-1;D;D;;0\r\n",
         {{"T1", "-1;A;A;auto detect;0|-1;B C;b c;dd mon yyyy;0"}, {"T2", "-1;D;D;;0"}}},
        {"missing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LoadFieldsMaps(c.Line), Maps(c.Maps));
    }
}

TEST(TableMapsText, IncludedEntriesAreReadInEitherSeparator) {
    // Included entries are written as -1 and others as 0. Reading keeps only the included ones, so
    // B drops out.
    const TItemMapItems items = {{true, "A", "a"}, {false, "B", "To Be Created"}, {true, "C/1", ""}};
    EXPECT_EQ(TableMapsToText(items), "-1;A;a|0;B;To Be Created|-1;C/1;");

    const TItemMapItems included = {{true, "A", "a"}, {true, "C/1", ""}};
    EXPECT_EQ(TableMapsFromText(TableMapsToText(items)), included);
    EXPECT_EQ(TableMapsFromText("-1#A#a|0#B#To Be Created|true#C/1#"), included);
    // Booleans are read from -1, 1, true or any other number such as 7 as true, and from 0 or
    // False as false. The blanks around the whole text are trimmed.
    EXPECT_EQ(TableMapsFromText(" 1;A;a|False;B;b|7;C/1; "), included);

    // An empty text and "yes" are both invalid booleans and throw.
    for (const char* bad : {"", "-1;A;a|yes;B;b"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TableMapsFromText(bad), EVerrandelError);
    }
    try {
        TableMapsFromText("");
        FAIL();
    } catch (const EVerrandelError& e) {
        // The message quotes the value read, here the empty text.
        EXPECT_STREQ(e.what(), "'' is not a valid boolean value");
    }
}

}  // namespace
}  // namespace verrandel::test
