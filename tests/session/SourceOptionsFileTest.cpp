// Source options in session files: the keys they write and in which order, what they read back
// (older key names included), comparison, the query text rules and the delimited list of chosen
// tables. No database is set: nothing here reads from one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/UGlobals.h"
#include "dac/UClassRegistry.h"
#include "formats/UDateTime.h"
#include "platform/UTextFile.h"
#include "session/UDelimitedText.h"
#include "session/UQuerySourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableSourceOptions.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

// A session file path in a folder of its own, holding text when given.
std::string SessionFile(const std::string& text = "") {
    // Each call gets a folder of its own, so files from separate cases cannot collide. With empty
    // text no file is created, and SaveToFile creates it.
    const auto path = ScratchDir(UniqueName("source_options")) / "session.uld";
    if (!text.empty()) {
        std::ofstream(path, std::ios::binary) << text;
    }
    return path.string();
}

std::string FileText(const std::string& fileName) {
    return ReadFileBytes(fileName);
}

// The assertion confirms that no database factory is set, so saving and loading here run without a
// database.
TEST(SourceOptionsFile, TableSourceWritesColumnKeysThenSchemaThenTable) {
    ASSERT_EQ(GSourceDBObjectFactory, nullptr);
    TTableSourceOptions options;
    options.ColumnIndexes = {1, 3, 4};
    options.SelectedColumnNames = {"B", "D", "E"};
    options.MapColumns = true;
    options.SetSchemaName("sales");
    options.SetItemName("orders");
    const std::string file = SessionFile();
    options.SaveToFile(file, "Load");
    // Positions are written one-based, so {1,3,4} becomes "2|4|5". List entries are joined with
    // "|".
    EXPECT_EQ(FileText(file),
              "[Load]\r\nColumns=2|4|5\r\nSelectedColumnNames=B|D|E\r\nMapColumns=1\r\n"
              "SourceSchema=sales\r\nShowViews=0\r\nSourceTable=orders\r\n");

    TTableSourceOptions loaded;
    loaded.LoadFromFile(file, "Load");
    EXPECT_EQ(loaded.ColumnIndexes, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(loaded.SelectedColumnNames, (std::vector<std::string>{"B", "D", "E"}));
    EXPECT_TRUE(loaded.MapColumns);
    EXPECT_EQ(loaded.GetSchemaName(), "sales");
    EXPECT_EQ(loaded.TableOptions().SchemaName, "sales");
    EXPECT_EQ(loaded.GetItemName(), "orders");
    // IsSame compares the saved values, so a round trip through the file must compare equal.
    EXPECT_TRUE(loaded.IsSame(options));
}

TEST(SourceOptionsFile, TableSourceReadsOlderKeysAndKeepsListsOfEmptyKeys) {
    struct TCase {
        const char* Name;
        const char* Section;
        std::vector<int> Columns;
        std::vector<std::string> Names;
        bool MapColumns;
        const char* Schema;
        const char* Table;
    };
    const TCase cases[] = {
        {"Schema=old\r\nTable=t1\r\nMapColumns=5\r\n", "Load", {7}, {"kept"}, true, "old", "t1"},
        {"SourceSchema=new\r\nSchema=old\r\nSourceTable=t2\r\nTable=t1\r\nMapColumns=x\r\n",
         "Load",
         {7},
         {"kept"},
         false,
         "new",
         "t2"},
        {"Columns=3\r\nSelectedColumnNames=C\r\nSourceSchema= s \r\nSourceTable=\"t 3\"\r\n",
         "Load",
         {2},
         {"C"},
         false,
         "s",
         "t 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = SessionFile(std::string("[") + c.Section + "]\r\n" + c.Name);
        TTableSourceOptions options;
        options.ColumnIndexes = {7};
        options.SelectedColumnNames = {"kept"};
        options.LoadFromFile(file, c.Section);
        EXPECT_EQ(options.ColumnIndexes, c.Columns);
        EXPECT_EQ(options.SelectedColumnNames, c.Names);
        EXPECT_EQ(options.MapColumns, c.MapColumns);
        EXPECT_EQ(options.GetSchemaName(), c.Schema);
        EXPECT_EQ(options.GetItemName(), c.Table);
    }
}

TEST(SourceOptionsFile, ColumnEntryThatIsNoIntegerFailsTheLoad) {
    const std::string file = SessionFile("[Load]\r\nColumns=2|x|5\r\n");
    TTableSourceOptions options;
    // One bad entry fails the whole list with EConvertError; no entries are skipped.
    EXPECT_THROW(options.LoadFromFile(file, "Load"), EConvertError);
}

TEST(SourceOptionsFile, UnloadSectionReadsTheOlderFieldLists) {
    struct TCase {
        const char* Section;
        const char* Keys;
        std::vector<std::string> Names;
        std::vector<std::string> SelectedByStructure;  // GetSelectedColumnNames, no columns known
    };
    const TCase cases[] = {
        {"Unload", "SelectedFields=\"A\",B\r\nUnloadFields=X\r\n", {"A", "B"}, {}},
        {"UNLOAD", "UnloadFields=\"X\",Y\r\n", {"X", "Y"}, {"X", "Y"}},
        {"Unload", "SelectedColumnNames=N\r\nSelectedFields=A\r\n", {"N"}, {}},
        {"Load", "SelectedFields=A\r\nUnloadFields=X\r\n", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        const std::string file = SessionFile(std::string("[") + c.Section + "]\r\n" + c.Keys);
        TTableSourceOptions options;
        options.LoadFromFile(file, c.Section);
        EXPECT_EQ(options.SelectedColumnNames, c.Names);
        EXPECT_EQ(options.GetSelectedColumnNames(), c.SelectedByStructure);
    }
}

TEST(SourceOptionsFile, TableSourcesDifferInEverySavedValue) {
    // Each change alters one saved value of the base, and each must break IsSame on its own. "T1"
    // differs from "t1" only in letter case, so table names are compared case-sensitively.
    const std::function<void(TTableSourceOptions&)> changes[] = {
        [](TTableSourceOptions& o) {
            o.ColumnIndexes = {0, 2};
        },
        [](TTableSourceOptions& o) {
            o.SelectedColumnNames = {"A", "c"};
        },
        [](TTableSourceOptions& o) { o.MapColumns = true; },
        [](TTableSourceOptions& o) { o.SetSchemaName("other"); },
        [](TTableSourceOptions& o) { o.SchemaOptions().ShowViews = true; },
        [](TTableSourceOptions& o) { o.SetItemName("T1"); },
    };
    const auto base = [](TTableSourceOptions& o) {
        o.ColumnIndexes = {0, 1};
        o.SelectedColumnNames = {"A", "B"};
        o.SetSchemaName("s");
        o.SetItemName("t1");
    };
    TTableSourceOptions a;
    TTableSourceOptions b;
    base(a);
    base(b);
    EXPECT_TRUE(a.IsSame(b));
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        TTableSourceOptions changed;
        base(changed);
        changes[i](changed);
        EXPECT_FALSE(a.IsSame(changed));
    }
}

TEST(SourceOptionsFile, QueryTextIsStoredOnOneLineAndComesBackWithCrLf) {
    struct TCase {
        const char* Sql;
        const char* Stored;
    };
    const TCase cases[] = {
        {"select a,\r\n  b\r\nfrom t", "Sql=select a,{<br>}  b{<br>}from t"},
        // Bare LF and CR line ends are stored like CR LF instead of failing the save.
        {"select a,\n  b\rfrom t", "Sql=select a,{<br>}  b{<br>}from t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql);
        TQuerySourceOptions options;
        options.SetSql(c.Sql);
        const std::string file = SessionFile();
        options.SaveToFile(file, "Load");
        EXPECT_EQ(FileText(file), "[Load]\r\nColumns=\r\nSelectedColumnNames=\r\nMapColumns=0\r\n" +
                                      std::string(c.Stored) + "\r\n");
        TQuerySourceOptions loaded;
        loaded.LoadFromFile(file, "Load");
        // Loading turns each marker back into CR LF, which is why the bare LF and CR case comes
        // back changed yet still IsSame.
        EXPECT_EQ(loaded.GetSql(), "select a,\r\n  b\r\nfrom t");
        EXPECT_TRUE(loaded.IsSame(options));
    }
}

// Blanks and line ends around the text are trimmed before comparing. Inner spacing and letter case
// still make two queries differ.
TEST(SourceOptionsFile, QueryComparisonIgnoresSurroundingBlanksOnly) {
    TQuerySourceOptions a;
    TQuerySourceOptions b;
    a.SetSql("select 1\r\n");
    b.SetSql("  select 1");
    EXPECT_TRUE(a.IsSame(b));
    b.SetSql("select  1");
    EXPECT_FALSE(a.IsSame(b));
    b.SetSql("SELECT 1");
    EXPECT_FALSE(a.IsSame(b));
}

TEST(SourceOptionsFile, QueryIsExecutedWithoutOneTrailingSemicolon) {
    // Outer blanks are trimmed first, then a single final semicolon is removed. The blank before
    // it stays ("select 1 "). A semicolon inside quotes that is not last stays too.
    const std::pair<const char*, const char*> cases[] = {
        {"select 1;", "select 1"},
        {"select 1;;", "select 1;"},
        {"  select 1 ; \r\n", "select 1 "},
        {"select ';'", "select ';'"},
        {"", ""},
    };
    for (const auto& [sql, executed] : cases) {
        SCOPED_TRACE(sql);
        TQuerySourceOptions options;
        options.SetSql(sql);
        EXPECT_EQ(options.GetExecSql(), executed);
    }
}

// Length is counted in characters, not bytes. Up to 84 characters the SQL is shown whole; beyond
// that the first 80 are kept and " ..." is appended.
TEST(SourceOptionsFile, QuerySourceNameIsShortenedAfter84Characters) {
    const std::string eighty(80, 'q');
    struct TCase {
        std::string Sql;
        std::string Shown;
    };
    const std::string umlauts84 = std::string(80, 'q') + "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4";
    const TCase cases[] = {
        {std::string(84, 'q'), std::string(84, 'q')},
        {std::string(85, 'q'), eighty + " ..."},
        {umlauts84, umlauts84},  // 84 characters in 88 bytes
        {umlauts84 + "x", eighty + " ..."},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql.size());
        TQuerySourceOptions options;
        options.SetSql(c.Sql);
        EXPECT_EQ(options.GetSourceName(), c.Shown);
    }
    TQuerySourceOptions options;
    // A query has no table of its own, so its item name is the fixed "Data".
    EXPECT_EQ(options.GetItemName(), "Data");
}

TEST(SourceOptionsFile, DelimitedListQuotesWhatWouldSplitIt) {
    struct TCase {
        std::vector<std::string> Items;
        const char* Text;
    };
    // Items holding a blank, comma, quote or tab are quoted, and inner quotes are doubled. An
    // empty item becomes an empty field, so ",b" and "b," keep their empty entry.
    const TCase cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y", "say \"hi\"", "t\tab"}, "\"x,y\",\"say \"\"hi\"\"\",\"t\tab\""},
        {{"", "b"}, ",b"},
        {{"b", ""}, "b,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(DelimitedText(c.Items), c.Text);
        EXPECT_EQ(SplitDelimitedText(c.Text), c.Items);
    }
    // Blanks outside quotes separate items; a quoted item ends at its closing quote.
    const std::pair<const char*, std::vector<std::string>> reads[] = {
        {"a b , c", {"a", "b", "c"}},
        {"  ", {}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\"open", {"open"}},
    };
    for (const auto& [text, items] : reads) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SplitDelimitedText(text), items);
    }
    // A NUL byte is an ordinary character: it used to stop the reader from moving on (a hang).
    const std::string withNul("a\0b,c", 5);
    EXPECT_EQ(SplitDelimitedText(withNul), (std::vector<std::string>{std::string("a\0b", 3), "c"}));
    // An item ending in NUL survives the round trip with its length of 2.
    EXPECT_EQ(SplitDelimitedText(DelimitedText({std::string("x\0", 2)})), (std::vector<std::string>{std::string("x\0", 2)}));
}

TEST(SourceOptionsFile, ChosenTablesWithQuotedNamesFirstAndLastSurviveSaveAndLoad) {
    // Blanks, commas and doubled quotes may appear in the first or last item. Single quotes get no
    // special treatment.
    const std::vector<std::vector<std::string>> lists = {
        {"first table", "plain", "last,one"},
        {"only one"},
        {"say \"hi\"", "x"},
        {"'single'", "b"},
    };
    for (const auto& items : lists) {
        SCOPED_TRACE(items.front());
        TSchemaChoiceOptions choice;
        choice.SchemaOptions().SchemaName = "s";
        choice.ItemsOptions().SelectedItems = items;
        const std::string file = SessionFile();
        choice.SaveToFile(file, "Load");
        TSchemaChoiceOptions loaded;
        loaded.LoadFromFile(file, "Load");
        EXPECT_EQ(loaded.GetSelectedItems(), items);
        EXPECT_TRUE(loaded.IsSame(choice));
    }
}

TEST(SourceOptionsFile, ChosenTablesComeFromOlderKeysWhenSelectedItemsIsEmpty) {
    struct TCase {
        const char* Keys;
        std::vector<std::string> Items;
    };
    // The fallback order is SelectedItems if non-empty, then Tables, then Collections, then
    // TableMaps. TableMaps entries are split by "|" into flag, name and mapped name, separated by
    // ";" or "#". Flags -1, 1 and true select the entry, and 0 does not.
    const TCase cases[] = {
        {"SelectedItems=a,\"b c\"\r\nTables=x\r\n", {"a", "b c"}},
        {"SelectedItems=\r\nTables=x y\r\nCollections=z\r\n", {"x", "y"}},
        {"Collections=z\r\nTableMaps=1;q;q\r\n", {"z"}},
        {"TableMaps=-1;a;A|0;b;B|true;c;\r\n", {"a", "c"}},
        {"TableMaps=1#a#A|0#b#B\r\n", {"a"}},
        {"TableMaps=0;a;A\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        const std::string file = SessionFile(std::string("[Load]\r\n") + c.Keys);
        TSourceItemsOptions items;
        items.LoadFromFile(file, "Load");
        EXPECT_EQ(items.SelectedItems, c.Items);
    }
}

TEST(SourceOptionsFile, ChoiceWithoutAnyTableKeyOrWithABadTableMapFlagFailsTheLoad) {
    // A choice with no table key at all, with both keys empty, or with a TableMaps flag that is
    // neither a number nor true fails with EConvertError.
    for (const char* keys :
         {"SourceSchema=s\r\n", "SelectedItems=\r\nTableMaps=\r\n", "TableMaps=yes;a;A\r\n"}) {
        SCOPED_TRACE(keys);
        const std::string file = SessionFile(std::string("[Load]\r\n") + keys);
        TSchemaChoiceOptions choice;
        EXPECT_THROW(choice.LoadFromFile(file, "Load"), EConvertError);
    }
}

TEST(SourceOptionsFile, ChoiceFindsNamesAndAimsTheInnerTable) {
    TSchemaChoiceOptions choice;
    choice.SchemaOptions().SchemaName = "s";
    choice.ItemsOptions().SelectedItems = {"Alpha", "alpha", "Beta"};
    // An exact match wins over an earlier match that differs only in case ("alpha" gives 1, not
    // 0). Otherwise case is ignored ("BETA" gives 2), and no match gives -1.
    EXPECT_EQ(choice.IndexOfItem("alpha"), 1);
    EXPECT_EQ(choice.IndexOfItem("BETA"), 2);
    EXPECT_EQ(choice.IndexOfItem("gamma"), -1);
    EXPECT_EQ(choice.GetFirstItemName(), "Alpha");
    EXPECT_EQ(choice.GetSourceName(), "s");

    TTableSourceOptions inner;
    // SelectItem copies the schema and the chosen table into the inner options. An index past the
    // list, or an inner options object that is not a table source, throws EVerrandelError.
    choice.SelectItem(inner, 2);
    EXPECT_EQ(inner.GetSchemaName(), "s");
    EXPECT_EQ(inner.GetItemName(), "Beta");
    EXPECT_THROW(choice.SelectItem(inner, 3), EVerrandelError);
    TQuerySourceOptions query;
    EXPECT_THROW(choice.SelectItem(query, 0), EVerrandelError);
}

TEST(SourceOptionsFile, SetsWriteTheirPartsInFileOrder) {
    auto inner = std::make_unique<TTableSourceOptions>();
    inner->ColumnIndexes = {0};
    inner->SelectedColumnNames = {"A"};
    inner->SetSchemaName("s");
    inner->SetItemName("t1");
    auto choice = std::make_unique<TSchemaChoiceOptions>();
    choice->SchemaOptions().SchemaName = "s";
    choice->ItemsOptions().SelectedItems = {"t1", "t 2"};
    // The set hands its type to the inner options. Its item count and IndexOfItem come from the
    // choice's list.
    TNItemSourceSetOptions set("Table", std::move(inner), kSetTypeNToN, std::move(choice));
    EXPECT_EQ(set.Inner().SetType, kSetTypeNToN);
    EXPECT_EQ(set.GetItemCount(), 2);
    EXPECT_EQ(set.IndexOfItem("t 2"), 1);
    EXPECT_EQ(set.GetSourceName(), "s");
    const std::string file = SessionFile();
    set.SaveToFile(file, "Load");
    // The choice's schema and tables come first, then the inner options' column keys, and
    // SourceTable last.
    EXPECT_EQ(FileText(file),
              "[Load]\r\nSourceSchema=s\r\nShowViews=0\r\nSelectedItems=t1,\"t 2\"\r\nColumns=1\r\n"
              "SelectedColumnNames=A\r\nMapColumns=0\r\nSourceTable=t1\r\n");

    // A one-item set counts one item, takes the query text as its source name and marks the inner
    // options as 1To1.
    T1ItemSourceSetOptions single("Query", std::make_unique<TQuerySourceOptions>());
    dynamic_cast<TQuerySourceOptions&>(single.Inner()).SetSql("select 1");
    EXPECT_EQ(single.GetItemCount(), 1);
    EXPECT_EQ(single.GetSourceName(), "select 1");
    EXPECT_EQ(single.Inner().SetType, kSetType1To1);
    const std::string singleFile = SessionFile();
    single.SaveToFile(singleFile, "Load");
    EXPECT_EQ(FileText(singleFile),
              "[Load]\r\nColumns=\r\nSelectedColumnNames=\r\nMapColumns=0\r\nSql=select 1\r\n");
}

TEST(SourceOptionsFile, FactoryCreatesTheOptionsByName) {
    // Each name must create an object of that class which is also a TDataConvertModel, so a
    // session file can rebuild its options by class name.
    for (const char* name : {"TTableSourceOptions", "TQuerySourceOptions", "TSchemaChoiceOptions"}) {
        SCOPED_TRACE(name);
        const auto object = CreateObjectByName(name);
        EXPECT_EQ(object->ClassName(), name);
        EXPECT_NE(dynamic_cast<TDataConvertModel*>(object.get()), nullptr);
    }
}

}  // namespace
}  // namespace verrandel::test
