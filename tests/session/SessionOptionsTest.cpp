// Options objects of a session: the conversion type and its shapes, section detection, the
// conversion types by extension, rows selection and miscellaneous options, their session-file
// text and the row window the rows selection puts over an item's reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/UClock.h"
#include "platform/UErrors.h"
#include "platform/UTextFile.h"
#include "reading/ReadLoop.h"
#include "reading/UDataReader.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertTypeOptions.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

// Writes the bytes unchanged over any earlier file of that name, in a scratch folder shared by
// this file's tests, and returns its path.
std::string WriteFile(const std::string& name, const std::string& text) {
    const auto path = ScratchDir("session_options") / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Removes any file left by an earlier run so the path names a file that does not exist; removing a
// missing file is no error.
std::string FreshFile(const std::string& name) {
    const auto path = ScratchDir("session_options") / name;
    std::filesystem::remove(path);
    return path.string();
}

TEST(ConvertTypeOptions, SidesAndShapeFollowFromTheTypeName) {
    struct TCase {
        const char* Name;
        const char* Source;
        const char* Dest;
        const char* SetType;  // "" for the invalid shape
    };
    const TCase cases[] = {
        {"TableToTable", "Table", "Table", "SetType1To1"},
        {"QueryToTable", "Query", "Table", "SetType1To1"},
        {"TableSetToTable", "TableSet", "Table", "SetTypeNTo1"},
        {"TableSetToTableSet", "TableSet", "TableSet", "SetTypeNToN"},
        {"TableToTableSet", "Table", "TableSet", ""},
        {"TableSet", "", "", "SetType1To1"},  // no "To": both sides empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The name splits at "To": the part before it is the source, the part after it the
        // destination, and the shape follows from which sides are sets, so TableSetToTable gives
        // TableSet, Table and many-to-one.
        const auto options = TConvertTypeOptions::NewFromConvertType(c.Name);
        EXPECT_EQ(options->ConvertType, c.Name);
        EXPECT_EQ(options->SourceType, c.Source);
        EXPECT_EQ(options->DestType, c.Dest);
        EXPECT_EQ(options->SourceStoreType, "");
        // A one-to-many type such as TableToTableSet has no shape: empty text and none of the
        // three predicates true.
        EXPECT_EQ(options->SetTypeText(), c.SetType);
        // Exactly one shape predicate holds for each valid shape, none for the invalid one.
        const int shapes =
            int(options->IsOneToOne()) + int(options->IsManyToOne()) + int(options->IsManyToMany());
        EXPECT_EQ(shapes, std::string(c.SetType).empty() ? 0 : 1);
    }
}

TEST(ConvertTypeOptions, SetKindsAndTheirItemKind) {
    struct TCase {
        const char* Kind;
        bool IsSet;
        const char* Item;
    };
    const TCase cases[] = {
        {"TableSet", true, "Table"}, {"Table", false, "Table"},       {"QuerySetX", true, "Query"},
        {"SetOfTables", true, ""},   {"Tableset", false, "Tableset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        // A kind counts as a set when it holds "Set" in that letter case; its item kind is the
        // text before "Set", so QuerySetX gives Query and SetOfTables an empty item, and a kind
        // that is no set is its own item kind.
        EXPECT_EQ(IsSetType(c.Kind), c.IsSet);
        EXPECT_EQ(SetItemType(c.Kind), c.Item);
    }
}

TEST(ConvertTypeOptions, CloneFillsOnlyEmptySidesAndDescribesAllFour) {
    TConvertTypeOptions options;
    options.ConvertType = "TableSetToTable";
    options.DestType = "Other";
    options.SourceStoreType = "S";
    // Clone fills SourceType from the type name because it was empty, but keeps the DestType that
    // was already set.
    const auto copy = options.Clone();
    EXPECT_EQ(copy->SourceType, "TableSet");
    EXPECT_EQ(copy->DestType, "Other");
    EXPECT_EQ(copy->SourceStoreType, "S");
    EXPECT_EQ(copy->TypeText(),
              "ConvertType: TableSetToTable, SourceType: TableSet, DestType: Other, SourceStoreType: S");
    std::string description;
    // The description names the class, not the four texts.
    copy->GetDescription(description);
    EXPECT_EQ(description, "DataConvertModel class TConvertTypeOptions");
}

TEST(ConvertTypeOptions, IsSameComparesEveryTextWithLetterCase) {
    const auto base = TConvertTypeOptions::NewFromConvertType("QueryToTable");
    EXPECT_TRUE(base->IsSame(*TConvertTypeOptions::NewFromConvertType("QueryToTable")));
    const std::function<void(TConvertTypeOptions&)> changes[] = {
        [](TConvertTypeOptions& o) { o.ConvertType = "querytotable"; },
        [](TConvertTypeOptions& o) { o.SourceType = "Table"; },
        [](TConvertTypeOptions& o) { o.DestType = "TableSet"; },
        [](TConvertTypeOptions& o) { o.SourceStoreType = "x"; },
    };
    // Each change touches one of the four texts; IsSame must fail in both directions, even for a
    // difference only in letter case.
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        auto other = TConvertTypeOptions::NewFromConvertType("QueryToTable");
        changes[i](*other);
        EXPECT_FALSE(base->IsSame(*other));
        EXPECT_FALSE(other->IsSame(*base));
    }
}

TEST(ConvertTypeOptions, NewFromFileReadsTheFirstTaggedSection) {
    struct TCase {
        const char* Text;
        const char* Section;  // DetectSection
        const char* Source;   // nullptr: no options
    };
    // With Convert and Load both present, Load is read; Load is found whatever its letter case and
    // returned as Load; Convert is used when alone; LF-only lines work; a section such as Other is
    // not found.
    const TCase cases[] = {
        {"[Convert]\r\nSourceType=Query\r\nDestType=Table\r\n[Load]\r\nSourceType=Table\r\nDestType="
         "Table\r\n",
         "Load", "Table"},
        {"[LOAD]\r\nConvertType=TableToTable\r\nSourceType=TableSet\r\nDestType=Table\r\n", "Load",
         "TableSet"},
        {"[Unload]\r\nSourceType=Query\r\nDestType=Table\r\n", "Unload", "Query"},
        {"[export]\nSourceType=Table\nDestType=TableSet\n[Import]\nSourceType=Query\nDestType=Table\n",
         "Import", "Query"},
        {"[Convert]\r\nSourceType=Table\r\nDestType=Table\r\n", "Convert", "Table"},
        {"[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\n", "Load", nullptr},
        {"[Load]\r\nDestType=Table\r\nSourceType=\r\n", "Load", nullptr},
        {"[Other]\r\nSourceType=Table\r\nDestType=Table\r\n", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string file = WriteFile("detect.uld", c.Text);
        // The section is detected even when no options can be built: a missing DestType or an
        // empty SourceType gives none.
        EXPECT_EQ(DetectSection(file), c.Section);
        const auto options = TConvertTypeOptions::NewFromFile(file);
        if (c.Source == nullptr) {
            EXPECT_EQ(options, nullptr);
        } else {
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->SourceType, c.Source);
        }
    }
    // A missing file gives no section and no options rather than an error.
    EXPECT_EQ(DetectSection(FreshFile("missing.uld")), "");
    EXPECT_EQ(TConvertTypeOptions::NewFromFile(FreshFile("missing.uld")), nullptr);
}

TEST(ConvertTypeOptions, TypesByExtensionAndTheirFileSettings) {
    struct TCase {
        const char* Extension;
        const char* Type;  // "" when the extension is no session extension
        const char* Group;
    };
    const TCase cases[] = {
        {".uld", "TableToTable", "TableSessions"},
        {".ulq", "QueryToTable", "QuerySessions"},
        {".uls", "TableSetToTable", "SimilarTablesSessions"},
        {".ula", "TableSetToTableSet", "AllSessions"},
        {".ULD", "", ""},
        {"uld", "", ""},
        {".txt", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Extension);
        // Only the four lowercase extensions with their dot are known; .ULD and a name without the
        // dot give an empty type and so no file setting.
        const std::string type = ConvertTypeOfExtension(c.Extension);
        EXPECT_EQ(type, c.Type);
        const auto setting = SessionFileSettingOf(type);
        if (type.empty()) {
            EXPECT_FALSE(setting.has_value());
            continue;
        }
        ASSERT_TRUE(setting.has_value());
        EXPECT_EQ(setting->RegistryGroup, c.Group);
        EXPECT_EQ("." + setting->Extension, c.Extension);
        // The dialog filter holds "|*" followed by the extension, for example "|*.uld".
        EXPECT_NE(setting->Filter.find("|*" + std::string(c.Extension)), std::string::npos);
        // The four session types live in the Load section; the one-to-many type maps to Convert.
        EXPECT_EQ(SessionSectionOf(type), "Load");
    }
    EXPECT_EQ(SessionSectionOf("TableToTableSet"), "Convert");
}

// The three plain options objects as a session writes them, one after the other.
struct TPlainOptions {
    // Starts as TableToTable; a test that wants the file alone to fill it puts empty options in
    // its place.
    std::unique_ptr<TConvertTypeOptions> Type = TConvertTypeOptions::NewFromConvertType("TableToTable");
    TConvertRowsSelectOptions Rows;
    TConvertMiscOptions Misc;

    void Save(const std::string& file) const {
        // All three share the Load section and are written in this order, which is the key order
        // the golden text below expects.
        Type->SaveToFile(file, "Load");
        Rows.SaveToFile(file, "Load");
        Misc.SaveToFile(file, "Load");
    }
    void Load(const std::string& file) {
        Type->LoadFromFile(file, "Load");
        Rows.LoadFromFile(file, "Load");
        Misc.LoadFromFile(file, "Load");
    }
    bool IsSame(const TPlainOptions& o) const {
        return Type->IsSame(*o.Type) && Rows.IsSame(o.Rows) && Misc.IsSame(o.Misc);
    }
};

TEST(SessionOptionsFile, WritesKeysInOrderAndReadsThemBackEqual) {
    TPlainOptions saved;
    saved.Rows.LoadRowsType = "Part";
    saved.Rows.LoadRows = 100;
    saved.Rows.SkipRows = 10;
    saved.Misc.ErrorsToAllow = 7;
    saved.Misc.LogFile = "/var/log/jobs/emp 1.log";
    // FreshFile makes sure the save starts from no file, so the bytes hold only these keys.
    const std::string file = FreshFile("golden.uld");
    saved.Save(file);
    EXPECT_EQ(
        ReadFileBytes(file),
        "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceStoreType=\r\n"
        "LoadRowsType=Part\r\nLoadRows=100\r\nSkipRows=10\r\nErrorsToAllow=7\r\n"
        "LogFile=/var/log/jobs/emp 1.log\r\n");

    TPlainOptions loaded;
    // Empty type options, so the values compared below come from the file rather than from
    // construction.
    loaded.Type = std::make_unique<TConvertTypeOptions>();
    loaded.Load(file);
    EXPECT_TRUE(loaded.IsSame(saved));
    // One changed number breaks the equality; reloading restores it before the next check.
    loaded.Rows.SkipRows = 11;
    EXPECT_FALSE(loaded.IsSame(saved));
    loaded.Load(file);
    // LogFile is compared with its letter case.
    loaded.Misc.LogFile = "/var/log/jobs/EMP 1.log";
    EXPECT_FALSE(loaded.IsSame(saved));
}

TEST(SessionOptionsFile, SavingOverAFileKeepsKeysAndSectionsItDoesNotWrite) {
    const std::string file = WriteFile("over.uld",
                                       "[SourceDB]\r\nServer=orcl\r\n"
                                       "[Load]\r\nLoadRows=5\r\nUpdateKey=ID\r\nConvertType=QueryToTable\r\n"
                                       "[TargetDB]\r\nServer=maria\r\n");
    TPlainOptions saved;
    // The defaults overwrite LoadRows and ConvertType in their places, new keys are added at the
    // end of Load before TargetDB, and UpdateKey and the other sections stay as they were.
    saved.Save(file);
    EXPECT_EQ(
        ReadFileBytes(file),
        "[SourceDB]\r\nServer=orcl\r\n"
        "[Load]\r\nLoadRows=0\r\nUpdateKey=ID\r\nConvertType=TableToTable\r\nSourceType=Table\r\n"
        "DestType=Table\r\nSourceStoreType=\r\nLoadRowsType=\r\nSkipRows=0\r\nErrorsToAllow=0\r\nLogFile=\r\n"
        "[TargetDB]\r\nServer=maria\r\n");
}

TEST(SessionOptionsFile, ReadsHandEditedValues) {
    const std::string file =
        WriteFile("edited.uld",
                  "[load]\r\nconverttype = \"TableToTable\" \r\nSourceType='Table'\r\n"
                  "DestType=Table\r\nSourceStoreType=\"a\"b\"\r\n"
                  "LoadRowsType=PART\r\nLoadRows=12x\r\nSkipRows=$10\r\nLogFile=  \"x.log\"\r\n");
    const std::string relative = std::filesystem::relative(file).string();
    TPlainOptions loaded;
    // Loaded through a path relative to the working directory.
    loaded.Load(relative);
    // Section and key names match whatever their case, blanks around a value are dropped and one
    // pair of enclosing quotes, double or single, is removed, so "a"b" becomes a"b.
    EXPECT_EQ(loaded.Type->ConvertType, "TableToTable");
    EXPECT_EQ(loaded.Type->SourceType, "Table");
    EXPECT_EQ(loaded.Type->SourceStoreType, "a\"b");
    EXPECT_EQ(loaded.Rows.LoadRowsType, "PART");
    // The text stays as written, but IsPart ignores letter case.
    EXPECT_TRUE(loaded.Rows.IsPart());
    EXPECT_EQ(loaded.Rows.LoadRows, 0);  // not an integer: the default
    // "$10" is read as hexadecimal, giving 16, while "12x" is no integer and leaves 0.
    EXPECT_EQ(loaded.Rows.SkipRows, 16);
    // A missing ErrorsToAllow takes kErrorsToAllowWhenMissing on load, while a new object starts
    // at 0.
    EXPECT_EQ(loaded.Misc.ErrorsToAllow, TConvertMiscOptions::kErrorsToAllowWhenMissing);
    EXPECT_EQ(loaded.Misc.LogFile, "x.log");
    EXPECT_EQ(TConvertMiscOptions().ErrorsToAllow, 0);
}

TEST(SessionOptionsFile, UnknownConvertTypeOrRowsTypeFailsNamingKeyAndValue) {
    struct Case {
        const char* Text;
        const char* Key;
        const char* Value;
    };
    const Case cases[] = {
        {"ConvertType=TableToTables\r\nSourceType=Table\r\nDestType=Table\r\n", "ConvertType", "TableToTables"},
        {"ConvertType=Query\r\n", "ConvertType", "Query"},
        {"ConvertType=TableToTable\r\nLoadRowsType=Some\r\n", "LoadRowsType", "Some"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        const std::string file = WriteFile("unknown.uld", std::string("[Load]\r\n") + c.Text);
        try {
            TPlainOptions().Load(file);
            ADD_FAILURE() << "no error";
        } catch (const EVerrandelError& e) {
            // The message names the file, the key, the value and the section; "ConvertType=Query"
            // has no "To" and is unknown as well.
            EXPECT_EQ(e.what(), "Session file " + file + ": " + c.Key + "=" + c.Value + " in section [Load] is not a known value of " +
                                    c.Key + ".");
        }
    }
    // Missing keys keep their defaults; letter case does not matter.
    TPlainOptions loaded;
    loaded.Load(WriteFile("known.uld", "[Load]\r\nConvertType=tabletotable\r\nLoadRowsType=all\r\n"));
    // A known value in another letter case is stored in its canonical form.
    EXPECT_EQ(loaded.Type->ConvertType, "TableToTable");
    EXPECT_FALSE(loaded.Rows.IsPart());
    // Loading again from an empty section resets the values to their defaults instead of keeping
    // those of the previous load.
    loaded.Load(WriteFile("bare.uld", "[Load]\r\n"));
    EXPECT_EQ(loaded.Type->ConvertType, "");
    EXPECT_EQ(loaded.Rows.LoadRowsType, "");
}

// Rows r1..rN in one column; the count it reports is given separately (-1: not counted).
class TRowsReader : public TDataReader {
public:
    TRowsReader(int rows, int64_t reportedCount) : FRows(rows), FReportedCount(reportedCount) {}
    std::string ClassName() const override { return "TRowsReader"; }
    // Open starts at row 1; HasNext holds from 1 to the row count, and each value is "r" with the
    // row number.
    void Open() override { FRecordIndex = 1; }
    void Close() override {}
    // Moves forward only, one row at a time, until the index is reached.
    void GotoIndex(int64_t index) override {
        while (FRecordIndex < index) Next();
    }
    bool HasNext() override { return FRecordIndex >= 1 && FRecordIndex <= FRows; }
    void Next() override { ++FRecordIndex; }
    std::string GetFieldName(int) override { return "A"; }
    std::string GetValue(int) override { return "r" + std::to_string(FRecordIndex); }
    // The count is set by the test apart from the rows, so a reader can report none (-1) or a
    // count other than the rows it holds.
    int64_t GetRecordCount() override { return FReportedCount; }
    int GetFieldCount() override { return 1; }
    std::string GetDesc() override { return "rows"; }
    std::string GetBadFileName() override { return ""; }

private:
    int FRows;
    int64_t FReportedCount;
};

TEST(RowsSelectOptions, PartReadsTheWindowAfterTheSkippedRows) {
    struct TCase {
        const char* Type;
        int LoadRows;
        int SkipRows;
        int Rows;
        int64_t Reported;
        bool Wrapped;
        int First;  // first and last row read; First 0: none
        int Last;
    };
    // A Part window reads rows SkipRows+1 to SkipRows+LoadRows, cut at the last row: 100 after 10
    // of 200 gives 11 to 110, of 50 gives 11 to 50, 5 after 9 of 10 gives row 10 only; an
    // uncounted reader still gives 11 to 13, a reported 0 gives none, and All or empty leaves the
    // reader unwrapped.
    const TCase cases[] = {
        {"Part", 100, 10, 200, 200, true, 11, 110}, {"PART", 100, 10, 200, 200, true, 11, 110},
        {"Part", 100, 10, 50, 50, true, 11, 50},    {"part", 5, 9, 10, 10, true, 10, 10},
        {"Part", 3, 10, 20, -1, true, 11, 13},      {"Part", 3, 10, 5, 0, true, 0, 0},
        {"All", 0, 5, 8, 8, false, 1, 8},           {"", 2, 5, 8, 8, false, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Type << " " << c.LoadRows << "/" << c.SkipRows << " of " << c.Rows);
        TConvertRowsSelectOptions options;
        options.LoadRowsType = c.Type;
        options.LoadRows = c.LoadRows;
        options.SkipRows = c.SkipRows;
        TRowsReader inner(c.Rows, c.Reported);
        // WrapReader returns null when no window is needed, and the reader is then read directly.
        const auto window = options.WrapReader(inner);
        EXPECT_EQ(window != nullptr, c.Wrapped);
        std::vector<std::vector<std::string>> expected;
        for (int r = c.First; c.First > 0 && r <= c.Last; ++r) expected.push_back({"r" + std::to_string(r)});
        EXPECT_EQ(ReadLikeTheEngine(window ? *window : static_cast<TDataReader&>(inner)), expected);
    }
}

TEST(RowsSelectOptions, SkippingAllCountedRowsStopsTheItem) {
    struct TCase {
        int SkipRows;
        int Rows;
        const char* Message;
    };
    const TCase cases[] = {
        {10, 10, "Error: Skip rows (10) >= Total rows (10)"},
        {12, 3, "Error: Skip rows (12) >= Total rows (3)"},
    };
    for (const auto& c : cases) {
        TConvertRowsSelectOptions options;
        options.LoadRowsType = "Part";
        options.LoadRows = 100;
        options.SkipRows = c.SkipRows;
        // Here the reported count is the true one and the skip covers all of it, which WrapReader
        // refuses with both numbers in the message.
        TRowsReader inner(c.Rows, c.Rows);
        try {
            options.WrapReader(inner);
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const EVerrandelError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}

TEST(MiscOptions, LogFileIsCreatedEmptyOrReported) {
    const std::string file = WriteFile("run.log", "old content\r\n");
    // An existing log is cut down to a single CR LF.
    ResetSessionLogFile(file);
    EXPECT_EQ(ReadFileBytes(file), "\r\n");
    // A new log is owner-only; an existing one keeps its mode.
    const std::string fresh = (std::filesystem::path(file).parent_path() / "fresh.log").string();
    // A new log is readable and writable by its owner only; an existing one keeps its mode.
    ResetSessionLogFile(fresh);
    EXPECT_EQ(static_cast<int>(std::filesystem::status(fresh).permissions()), 0600);
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    ResetSessionLogFile(file);
    EXPECT_EQ(static_cast<int>(std::filesystem::status(file).permissions()), 0640);

    const std::string bad = (ScratchDir("session_options") / "no_such_folder" / "run.log").string();
    try {
        // A folder that does not exist gives EFileError with the system's reason in the message.
        ResetSessionLogFile(bad);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Can not create log file \"" + bad +
                                             "\": No such file or directory, please select another file.");
    }
}

// Gives the same local time on every call, late in the day, so the log name does not depend on
// when the test runs.
class TFixedClock : public IClock {
public:
    std::int64_t TickCount() const override { return 0; }
    TDateTimeParts LocalNow() const override { return {2026, 3, 7, 23, 59, 58, 0}; }
};

TEST(MiscOptions, DefaultLogFileIsTodayInTheVerrandelDataFolder) {
    const auto root = ScratchDir("session_logdefault") / "cfg";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string oldConfig = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    TFixedClock clock;
    SetClock(&clock);
    std::string name;
    std::string error;
    try {
        name = DefaultSessionLogFile();
    } catch (const EFileError& e) {
        error = e.what();
    }
    // Clears the clock before the local one goes out of scope.
    SetClock(nullptr);
    if (old) {
        ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(error, "");
    // The log is named by the clock's year, month and day run together, in a Verrandel folder
    // under the settings folder, which the call creates.
    EXPECT_EQ(name, (root / "Verrandel" / "20260307.log").string());
    EXPECT_TRUE(std::filesystem::is_directory(root / "Verrandel"));
}

TEST(SessionOptionsFile, NameListsSplitAtEachSeparatorAfterTrimming) {
    struct TCase {
        const char* Text;
        std::vector<std::string> Items;
    };
    const TCase cases[] = {
        {"", {""}},      {"  A|B  ", {"A", "B"}},      {"A||B|", {"A", "", "B", ""}},
        {"|", {"", ""}}, {" one item ", {"one item"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // The whole text is trimmed, then each '|' splits it: an empty text gives one empty item,
        // and a separator at the end gives an empty item after it.
        EXPECT_EQ(SplitNameList(c.Text), c.Items);
    }
    // Another separator can be passed in place of '|'.
    EXPECT_EQ(SplitNameList("a,b", ','), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace verrandel::test
