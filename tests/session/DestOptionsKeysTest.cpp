// Destination options in session files: the keys of one destination table and of a many-to-many
// schema destination, the field list text with its separators, comparison, and the field lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/UErrors.h"
#include "platform/UIniFile.h"
#include "platform/UTextFile.h"
#include "reading/UTableStruct.h"
#include "session/UDestSetOptions.h"
#include "session/UTableDestOptions.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

// The text is written in binary mode, so its "\r\n" line ends reach the file unchanged. An
// existing file of that name is overwritten.
std::string SessionFile(const std::string& name, const std::string& text) {
    const fs::path path = ScratchDir("dest_options_keys") / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// The earlier file is removed, so the byte comparisons see only what this save writes.
std::string FreshFile(const std::string& name) {
    const fs::path path = ScratchDir("dest_options_keys") / name;
    fs::remove(path);
    return path.string();
}

// Keys are written in a fixed order, and the load type is written as a number (Upsert is 3). Each
// DestFields entry is name;db type;date format;null-if, with "|" between entries. ID has no db
// type in the structure, so it is written as "ID;;;".
TEST(DestOptionsKeys, TableFileKeysInOrderWithLoadTypeAsNumber) {
    TTableDestOptions options;
    options.SetSchemaName("shop");
    options.SetTableName("orders");
    options.DestTableOptions().LoadType = "Upsert";
    options.DestTableOptions().UpdateKey = "ID";
    options.DestTableOptions().SaveToSqlFile = "/tmp/#yyyy#.sql";
    options.DestTableOptions().SqlToSqlEncoding = "UTF-8";
    options.TableStruct().FieldDBTypes.SetValue("ORDERED", "datetime");
    // AddFieldAsRead keeps the date format without checking the column type, unlike AddField.
    options.AddFieldAsRead({"ID", "", "", false});
    options.AddFieldAsRead({"ORDERED", "yyyy-mm-dd", "N/A", false});
    const std::string file = FreshFile("upsert.uld");
    options.SaveToFile(file, "Load");
    EXPECT_EQ(ReadFileBytes(file),
              "[Load]\r\nDestSchema=shop\r\nDestTable=orders\r\nLoadType=3\r\nUpdateKey=ID\r\n"
              "SaveToSqlFile=/tmp/#yyyy#.sql\r\nSqlToSqlEncoding=UTF-8\r\n"
              "DestFields=ID;;;|ORDERED;datetime;yyyy-mm-dd;N/A\r\n");

    TTableDestOptions read;
    read.LoadFromFile(file, "Load");
    EXPECT_EQ(read.SchemaName(), "shop");
    // The schema read back is also stored in DestSchema of the table options.
    EXPECT_EQ(read.DestTableOptions().DestSchema, "shop");
    EXPECT_EQ(read.TableName(), "orders");
    EXPECT_EQ(read.DestTableOptions().LoadType, "Upsert");
    EXPECT_EQ(read.DestTableOptions().UpdateKey, "ID");
    EXPECT_EQ(read.DestTableOptions().SaveToSqlFile, "/tmp/#yyyy#.sql");
    EXPECT_EQ(read.FieldNames, (std::vector<std::string>{"ID", "ORDERED"}));
    EXPECT_EQ(read.DateFormat(1), "yyyy-mm-dd");
    EXPECT_EQ(read.NullIf(1), "N/A");
    // After saving and reading back, the two options compare as the same.
    EXPECT_TRUE(read.IsSame(options));
}

TEST(DestOptionsKeys, LoadTypesWrittenAndReadBack) {
    struct TCase {
        const char* LoadType;
        // This is the value of the LoadType key, or "" when the key is absent. Append through
        // Upsert are written as 0 through 3, and UpdateKey only for Update and Upsert. An empty
        // load type is written as 0. "Struct Only" writes no LoadType key, and both read back as
        // Append.
        const char* Written;  // LoadType key, "" when absent
        bool WritesKey;       // UpdateKey written
        const char* ReadBack;
    };
    const TCase cases[] = {
        {"Append", "0", false, "Append"},     {"Replace", "1", false, "Replace"},
        {"Update", "2", true, "Update"},      {"Upsert", "3", true, "Upsert"},
        {"", "0", false, "Append"},  // never "Replace": that would empty the table on the next run
        {"Struct Only", "", false, "Append"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.LoadType);
        TDestTableOptions options;
        options.DestTable = "t";
        options.LoadType = c.LoadType;
        options.UpdateKey = "K";
        const std::string file = FreshFile("loadtype.uld");
        options.SaveToFile(file, "Load");
        // The file is read as a plain ini file to check the raw key values, not through the
        // options.
        const TIniFile ini(file);
        EXPECT_EQ(ini.ReadString("Load", "LoadType", ""), c.Written);
        EXPECT_EQ(ini.ValueExists("Load", "UpdateKey"), c.WritesKey);
        TDestTableOptions read;
        read.LoadFromFile(file, "Load");
        EXPECT_EQ(read.LoadType, c.ReadBack);
        // When no UpdateKey is written, none is read back, even though the saved options had "K".
        EXPECT_EQ(read.UpdateKey, c.WritesKey ? "K" : "");
    }
}

TEST(DestOptionsKeys, ReadingLoadTypeOlderKeysAndManyToManyNumbers) {
    // One table: a missing LoadType is Append.
    TTableDestOptions table;
    // The options are preset to Update to show that a file without a LoadType key resets them to
    // Append rather than keeping the earlier value.
    table.DestTableOptions().LoadType = "Update";
    // The older keys Schema, Table and Fields are read as well. "A;int;x" has three parts, so x is
    // the null-if text of A.
    table.LoadFromFile(SessionFile("old.uld", "[Load]\r\nSchema=s\r\nTable=t\r\nFields=A;int;x\r\n"), "Load");
    EXPECT_EQ(table.SchemaName(), "s");
    EXPECT_EQ(table.TableName(), "t");
    EXPECT_EQ(table.DestTableOptions().LoadType, "Append");
    EXPECT_EQ(table.FieldNames, std::vector<std::string>{"A"});
    EXPECT_EQ(table.NullIf(0), "x");
    table.DestTableOptions().LoadType = "Update";
    // A file without DestFields leaves the fields already loaded in place.
    table.LoadFromFile(SessionFile("two.uld", "[Load]\r\nDestTable=t\r\nLoadType=2\r\n"), "Load");
    EXPECT_EQ(table.DestTableOptions().LoadType, "Update");
    EXPECT_EQ(table.FieldNames, std::vector<std::string>{"A"}) << "no DestFields leaves the fields";

    // Many-to-many: the load type is a text; older files stored 0 for Replace and 1 for Append.
    const std::pair<const char*, const char*> batch[] = {{"0", "Replace"},
                                                         {"1", "Append"},
                                                         {"Struct Only", "Struct Only"},
                                                         {"Append", "Append"},
                                                         {"struct only", "Struct Only"},
                                                         {"", ""}};
    // The many-to-many load type is read as text. The stored number 0 becomes Replace and 1
    // becomes Append, words are matched ignoring case ("struct only" gives "Struct Only"), and an
    // empty value stays empty.
    for (const auto& [stored, expected] : batch) {
        SCOPED_TRACE(stored);
        const std::string file =
            SessionFile("batch.ula", std::string("[Load]\r\nLoadType=") + stored + "\r\n");
        TDestBatchDBOptions options;
        options.LoadFromFile(file, "Load");
        EXPECT_EQ(options.LoadType, expected);
    }
}

TEST(DestOptionsKeys, UnknownLoadTypeFailsNamingKeyAndValue) {
    // Running an unknown load type as Append (or a table's as the previous one) would load rows
    // the way the user did not ask for.
    struct TCase {
        const char* File;
        const char* Value;
        bool ManyToMany;
    };
    // Cases: 7 is outside 0 to 3, and "Apend" is misspelled. The number 2 and the word Upsert are
    // valid for one table but not for a many-to-many destination.
    const TCase cases[] = {{"seven.uld", "7", false},
                           {"word.uld", "Apend", false},
                           {"two.ula", "2", true},
                           {"upsert.ula", "Upsert", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string file =
            SessionFile(c.File, std::string("[Load]\r\nDestTable=t\r\nLoadType=") + c.Value + "\r\n");
        const std::string expected = "Session file " + file + ": LoadType=" + c.Value +
                                     " in section [Load] is not a known value of LoadType.";
        try {
            if (c.ManyToMany) {
                TDestBatchDBOptions().LoadFromFile(file, "Load");
            } else {
                TDestTableOptions().LoadFromFile(file, "Load");
            }
            // ADD_FAILURE is used instead of FAIL so that the remaining cases still run after one
            // case fails.
            ADD_FAILURE() << "no error";
        } catch (const EVerrandelError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
}

TEST(DestOptionsKeys, DestFieldsSeparatorsAndParts) {
    struct TCase {
        const char* Text;
        std::vector<std::string> Names;
        std::vector<std::string> DateFormats;
        std::vector<std::string> NullIfs;
    };
    // A ";" in the text decides the separator. Otherwise "#", "," or "*" is used. Trace:
    // "A,int,N/A" splits on commas into three parts, so N/A is the null-if text. "B,x,," has four
    // parts with an empty format and an empty null-if.
    const TCase cases[] = {
        {"A;int(11);;|D;datetime;yyyy-mm-dd hh24:mi;NULL",
         {"A", "D"},
         {"", "yyyy-mm-dd hh24:mi"},
         {"", "NULL"}},
        {"A#int#yyyy-mm-dd#-|B#text#", {"A", "B"}, {"yyyy-mm-dd", ""}, {"-", ""}},
        {"A,int,N/A|B,x,,", {"A", "B"}, {"", ""}, {"N/A", ""}},
        {"A*int*dd.mm.yyyy*0", {"A"}, {"dd.mm.yyyy"}, {"0"}},
        // ";" decides even when other separators come first.
        {"A,1;int;mm#dd;x", {"A,1"}, {"mm#dd"}, {"x"}},
        // Three parts: the third is the NULLIF text, no date format.
        {"ID;int;-", {"ID"}, {""}, {"-"}},
        {"ID;int;fmt;n;extra", {"ID"}, {"fmt"}, {"n"}},
    };
    // A fifth part, as in "ID;int;fmt;n;extra", is ignored.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TTableDestOptions options;
        options.LoadFromFile(
            SessionFile("fields.uld", std::string("[Load]\r\nDestFields=") + c.Text + "\r\n"), "Load");
        EXPECT_EQ(options.FieldNames, c.Names);
        for (size_t i = 0; i < c.Names.size(); ++i) {
            EXPECT_EQ(options.DateFormat(i), c.DateFormats[i]) << i;
            EXPECT_EQ(options.NullIf(i), c.NullIfs[i]) << i;
        }
    }
}

TEST(DestOptionsKeys, FieldEntryOfTwoPartsStopsTheLoad) {
    TTableDestOptions options;
    options.AddFieldAsRead({"KEEP", "", "", false});
    // The entry "B;int" has only two parts, which stops the whole load with a parse error.
    const std::string file = SessionFile("bad.uld", "[Load]\r\nDestFields=A;int;x|B;int\r\n");
    try {
        options.LoadFromFile(file, "Load");
        FAIL() << "no error";
    } catch (const EVerrandelError& e) {
        EXPECT_STREQ(e.what(), "TTableDestOptions.LoadFromFile, Parse Fields Error.");
    }
    // The failed load leaves the earlier field list as it was, with A from the same text not
    // added.
    EXPECT_EQ(options.FieldNames, std::vector<std::string>{"KEEP"});
}

TEST(DestOptionsKeys, IsSameComparesEveryPart) {
    // Each call builds options equal to the base. Each change below alters one part, and the
    // comparison must notice it.
    auto make = [] {
        auto o = std::make_unique<TTableDestOptions>();
        o->SetSchemaName("s");
        o->SetTableName("t");
        o->DestTableOptions().LoadType = "Update";
        o->DestTableOptions().UpdateKey = "K";
        o->AddFieldAsRead({"A", "yyyy", "n", false});
        return o;
    };
    const auto base = make();
    EXPECT_TRUE(base->IsSame(*make()));
    // Schema "S" against "s" and update key "k" against "K" count as changes, so these parts are
    // compared case-sensitively.
    const std::pair<const char*, std::function<void(TTableDestOptions&)>> changes[] = {
        {"schema", [](TTableDestOptions& o) { o.SetSchemaName("S"); }},
        {"table", [](TTableDestOptions& o) { o.SetTableName("T"); }},
        {"load type", [](TTableDestOptions& o) { o.DestTableOptions().LoadType = "Upsert"; }},
        {"update key", [](TTableDestOptions& o) { o.DestTableOptions().UpdateKey = "k"; }},
        {"sql file", [](TTableDestOptions& o) { o.DestTableOptions().SaveToSqlFile = "f.sql"; }},
        {"encoding", [](TTableDestOptions& o) { o.DestTableOptions().SqlToSqlEncoding = "ANSI"; }},
        {"field",
         [](TTableDestOptions& o) {
             o.AddFieldAsRead({"B", "", "", false});
         }},
        {"date format", [](TTableDestOptions& o) { o.DateFormats.SetValue("A", "yy"); }},
        {"nullif", [](TTableDestOptions& o) { o.NullIfValues.SetValue("A", "N"); }},
    };
    for (const auto& [what, change] : changes) {
        const auto other = make();
        change(*other);
        EXPECT_FALSE(base->IsSame(*other)) << what;
    }
    // An empty load type is saved and read as Append, so a saved session is not reported changed.
    const auto empty = make();
    empty->DestTableOptions().LoadType = "";
    const auto append = make();
    append->DestTableOptions().LoadType = "Append";
    EXPECT_TRUE(empty->IsSame(*append));
}

TEST(DestOptionsKeys, FieldListsAndDateFormatsOnlyForDateColumns) {
    TTableDestOptions options;
    // The field types decide date formats: AddField keeps a format only for the ftDateTime column
    // D.
    options.TableStruct().FieldTypes.Set("D", TFieldType::ftDateTime);
    options.TableStruct().FieldTypes.Set("N", TFieldType::ftInteger);
    options.AddField({"D", "yyyy-mm-dd", "", true});
    options.AddField({"N", "yyyy-mm-dd", "0", false});
    // The unnamed field is kept in FieldNames. The counts below show that its date format and its
    // null-if "x" are not kept.
    options.AddField({"", "yyyy-mm-dd", "x", false});
    options.AddFieldAsRead({"R", "auto detect", "", false});
    EXPECT_EQ(options.FieldNames, (std::vector<std::string>{"D", "N", "", "R"}));
    EXPECT_EQ(options.DateFormat(0), "yyyy-mm-dd");
    EXPECT_EQ(options.DateFormat(1), "") << "not a date column";
    EXPECT_EQ(options.NullIf(1), "0");
    EXPECT_EQ(options.DateFormat(3), "auto detect") << "kept as read";
    EXPECT_TRUE(options.IsFlagged(0));
    EXPECT_FALSE(options.IsFlagged(1));
    // The name-keyed lists hold the formats of D and R and only N's null-if "0". D and N gave the
    // same format, but N's was dropped.
    EXPECT_EQ(options.DateFormats.Count(), 2u);
    EXPECT_EQ(options.NullIfValues.Count(), 1u);
    // An index past the end gives an empty name.
    EXPECT_EQ(options.FieldName(9), "");
    // ClearFields empties the names, both name-keyed lists and the flagged fields together.
    options.ClearFields();
    EXPECT_TRUE(options.FieldNames.empty());
    EXPECT_TRUE(options.DateFormats.IsEmpty() && options.NullIfValues.IsEmpty() &&
                options.FlaggedFields.empty());
}

TEST(DestOptionsKeys, NamesAndLoadsData) {
    TTableDestOptions options;
    // Names are trimmed. With no connection, the "DB: " part of the destination name is empty.
    options.SetTableName(" t ");
    EXPECT_EQ(options.GetItemName(), "t");
    EXPECT_EQ(options.GetDestName(), "DB: , Table: t");
    options.SetSchemaName(" s ");
    EXPECT_EQ(options.GetDestName(), "DB: , Table: s.t");
    EXPECT_TRUE(options.LoadsData());
    // Of the load types set here, only "Struct Only" makes LoadsData false.
    options.DestTableOptions().LoadType = "Struct Only";
    EXPECT_FALSE(options.LoadsData());
}

TEST(DestOptionsKeys, FactoryCreatesTheOptionsByName) {
    // Options are created from their class name and checked against the named base class.
    EXPECT_EQ(CreateObjectAs<TDestOptions>("TTableDestOptions", "TDestOptions")->ClassName(),
              "TTableDestOptions");
    EXPECT_EQ(CreateObjectAs<TDestSetContainOptions>("TSchemaContainOptions", "TDestSetContainOptions")
                  ->ClassName(),
              "TSchemaContainOptions");
}

TEST(DestOptionsKeys, MakeItemNameReplacesSlashes) {
    const TSchemaContainOptions contain;
    const std::pair<const char*, const char*> cases[] = {
        {"a/b\\c", "a_b_c"}, {"//", "__"}, {"plain", "plain"}, {"", ""}};
    // Each slash or backslash becomes one underscore, so "//" gives "__".
    for (const auto& [name, expected] : cases) EXPECT_EQ(contain.MakeItemName(name), expected) << name;
}

TEST(DestOptionsKeys, ManyItemDestinationSavesOnlyTheSchemaAndLoadType) {
    auto inner = std::make_unique<TTableDestOptions>();
    inner->SetTableName("never_saved");
    auto contain = std::make_unique<TSchemaContainOptions>();
    contain->SetSchemaName("target");
    contain->SetLoadType("Struct Only");
    TNItemDestSetOptions set("Table", std::move(inner), std::move(contain));
    const std::string file = FreshFile("set.ula");
    // Only the schema and the load type are saved, the load type as text. The inner table name is
    // not written.
    set.SaveToFile(file, "Load");
    EXPECT_EQ(ReadFileBytes(file), "[Load]\r\nDestSchema=target\r\nLoadType=Struct Only\r\n");

    TNItemDestSetOptions read("Table", std::make_unique<TTableDestOptions>(),
                              std::make_unique<TSchemaContainOptions>());
    EXPECT_FALSE(read.IsSame(set));
    read.LoadFromFile(file, "Load");
    EXPECT_TRUE(read.IsSame(set));
    EXPECT_EQ(read.GetDestName(), "target");
    // The inner options get no table from the file.
    EXPECT_EQ(read.Inner().GetItemName(), "");
}

TEST(DestOptionsKeys, OneItemDestinationIsItsTable) {
    auto inner = std::make_unique<TTableDestOptions>();
    inner->SetSchemaName("s");
    inner->SetTableName("t");
    inner->DestTableOptions().LoadType = "Replace";
    T1ItemDestSetOptions set("Table", std::move(inner));
    const std::string file = FreshFile("one.uld");
    set.SaveToFile(file, "Load");
    // A one-item destination writes its table's keys. Empty settings still appear as empty keys,
    // and Replace is written as 1.
    EXPECT_EQ(ReadFileBytes(file),
              "[Load]\r\nDestSchema=s\r\nDestTable=t\r\nLoadType=1\r\nSaveToSqlFile=\r\nSqlToSqlEncoding=\r\n"
              "DestFields=\r\n");
    EXPECT_EQ(set.GetDestName(), "DB: , Table: s.t");
    // SelectItem does not change the table of a one-item destination.
    set.SelectItem("other");
    EXPECT_EQ(set.Inner().GetItemName(), "t");
}

}  // namespace
}  // namespace verrandel::test
