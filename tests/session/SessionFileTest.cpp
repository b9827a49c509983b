// Session files written and read by whole sessions against the MariaDB test server: one golden
// file per conversion type (keys in file order, CR LF), load back without change, the backup of
// the previous file, keys and sections of other writers kept, older key names, the type taken
// from the extension, and a save that never leaves a half-written file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/UConvertSession.h"
#include "platform/UErrors.h"
#include "platform/UIniFile.h"
#include "platform/UTextFile.h"
#include "session/SessionTestEnv.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/UMruList.h"
#include "session/UNToNItemMapOptions.h"
#include "session/UQuerySourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

// Searching resumes just past the inserted text, so a replacement that itself contains the
// searched text is not replaced again; "@SRC@" becomes the schema name once, whatever that name
// holds.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Keeps only the permission bits, so a regular file of mode 0100600 gives 0600; stat follows
// symbolic links, so a link reports its target's mode, and a failed stat records a test failure
// and returns 0 from the zeroed struct.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

// Binary mode writes CR LF exactly as given and truncates any existing file; the temporary stream
// closes at the end of the statement, so the bytes are on disk before the next line reads them.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets a source table with two rows, an empty second source table of the same shape, an
// empty destination table, its own scratch directory and its own user settings folder.
class SessionFileTest : public SessionDBTest {
protected:
    void SetUp() override {
        SessionDBTest::SetUp();
        // people2 gets the same columns as people but no rows; the set sessions choose both
        // tables.
        for (const char* table : {"people", "people2"}) {
            ExecSource(std::string("CREATE TABLE ") + table +
                       " (id INT PRIMARY KEY, name VARCHAR(40), born DATE)");
        }
        ExecSource("INSERT INTO people VALUES (1,'Ann','1990-01-02'),(2,'Bob','1991-02-03')");
        ExecDest("CREATE TABLE people_copy (id INT PRIMARY KEY, name VARCHAR(40), born DATE)");
        // A directory unique to the test: the tests that list it expect to find only the files
        // they wrote.
        Dir = ScratchDir(UniqueName("session_files"));
        // Recent lists live in the user's settings: test programs running side by side must not
        // share them.
        if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
            // Kept so TearDown can put the variable back; when it was unset this stays empty and
            // TearDown unsets it instead.
            FPreviousConfigHome = previous;
        }
        setenv("XDG_CONFIG_HOME", ScratchDir(UniqueName("session_files_config")).c_str(), 1);
    }
    void TearDown() override {
        // Restores the settings folder before the base teardown, undoing SetUp in reverse order.
        if (FPreviousConfigHome) {
            setenv("XDG_CONFIG_HOME", FPreviousConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        SessionDBTest::TearDown();
    }
    std::optional<std::string> FPreviousConfigHome;

    // A golden session file with the test's schema names in place of @SRC@ and @DST@.
    std::string Golden(const std::string& name) const {
        const std::string text = ReadFileBytes(TestDataDir() / "session" / name);
        return ReplaceAll(ReplaceAll(text, "@SRC@", SourceSchema), "@DST@", DestSchema);
    }

    std::unique_ptr<TConvertSession> NewSession(const std::string& type) {
        // Sides and shape come from the type name, as the conversion type tests show; the factory
        // turns those options into a session.
        return Factory.NewSession(*TConvertTypeOptions::NewFromConvertType(type));
    }

    void SetTableSource(TSourceOptions& options, const std::string& table) {
        // The reference cast throws std::bad_cast if the session's inner source is not a table
        // source, which fails the test instead of writing through a wrong type.
        auto& source = dynamic_cast<TTableSourceOptions&>(options);
        source.SetSchemaName(SourceSchema);
        source.SetItemName(table);
        // Refresh follows the schema and item name; the column choice, all three columns in table
        // order, is set after it.
        source.Refresh();
        source.ColumnIndexes = {0, 1, 2};
        source.SelectedColumnNames = {"id", "name", "born"};
    }

    TTableDestOptions& SetTableDest(TConvertSession& session, const std::string& loadType) {
        // Same reference cast as for the source: a destination that is not a table destination
        // throws std::bad_cast.
        auto& dest = dynamic_cast<TTableDestOptions&>(session.DestSetOptions().Inner());
        dest.SetSchemaName(DestSchema);
        dest.SetTableName("people_copy");
        dest.DestTableOptions().LoadType = loadType;
        dest.Refresh();
        // The second text is the field's date format and the third its null-if value: the
        // older-keys test reads back "-" for name and "yyyy-mm-dd" for born.
        dest.AddField({"id", "", "", false});
        dest.AddField({"name", "", "-", false});
        dest.AddField({"born", "yyyy-mm-dd", "", false});
        return dest;
    }

    // The session of each golden file, built option by option.
    std::unique_ptr<TConvertSession> TableSession() {
        // Every value set here appears in the golden file byte for byte, so a change to any of
        // them needs the matching golden file changed too.
        auto session = NewSession("TableToTable");
        SetTableSource(session->SourceSetOptions().Inner(), "people");
        auto& dest = SetTableDest(*session, "Update");
        // An update key goes with the Update load type; the link test shows that an Append save
        // leaves an existing UpdateKey untouched.
        dest.DestTableOptions().UpdateKey = "id";
        session->RowsSelectOptions().LoadRowsType = "All";
        session->MiscOptions().ErrorsToAllow = 50;
        return session;
    }

    std::unique_ptr<TConvertSession> QuerySession() {
        auto session = NewSession("QueryToTable");
        auto& source = dynamic_cast<TQuerySourceOptions&>(session->SourceSetOptions().Inner());
        // The query holds CR LF line breaks, so the query golden file also covers writing and
        // reading back a value that spans lines.
        source.SetSql("select id, name, born\r\nfrom people\r\nwhere id > 1");
        source.Refresh();
        source.ColumnIndexes = {0, 1, 2};
        source.SelectedColumnNames = {"id", "name", "born"};
        auto& dest = SetTableDest(*session, "Append");
        dest.DestTableOptions().SaveToSqlFile = "/tmp/people_<yyyy>.sql";
        dest.DestTableOptions().SqlToSqlEncoding = "UTF-8";
        // A Part selection of 10 rows after 2 skipped, that is rows 3 to 12 of the result as the
        // rows-selection tests count them.
        session->RowsSelectOptions().LoadRowsType = "Part";
        session->RowsSelectOptions().LoadRows = 10;
        session->RowsSelectOptions().SkipRows = 2;
        session->MiscOptions().ErrorsToAllow = 5;
        session->MiscOptions().LogFile = "/tmp/query.log";
        return session;
    }

    void ChooseTables(TConvertSession& session) {
        // Set sessions choose a schema and a list of tables; the inner table source is then filled
        // from people, the first chosen table.
        auto& set = dynamic_cast<TNItemSourceSetOptions&>(session.SourceSetOptions());
        auto& choice = dynamic_cast<TSchemaChoiceOptions&>(set.Choice());
        choice.SchemaOptions().SchemaName = SourceSchema;
        choice.ItemsOptions().SelectedItems = {"people", "people2"};
        SetTableSource(session.SourceSetOptions().Inner(), "people");
    }

    std::unique_ptr<TConvertSession> SimilarTablesSession() {
        auto session = NewSession("TableSetToTable");
        ChooseTables(*session);
        SetTableDest(*session, "Replace");
        session->RowsSelectOptions().LoadRowsType = "All";
        session->MiscOptions().ErrorsToAllow = 0;
        return session;
    }

    std::unique_ptr<TConvertSession> AllTablesSession() {
        // Both sides are sets here: the destination schema gets Struct Only as its load type, and
        // the map pairs people with the existing people_copy and people2 with the "To Be Created"
        // entry.
        auto session = NewSession("TableSetToTableSet");
        ChooseTables(*session);
        auto& set = dynamic_cast<TNItemDestSetOptions&>(session->DestSetOptions());
        auto& contain = dynamic_cast<TSchemaContainOptions&>(set.Contain());
        contain.SetSchemaName(DestSchema);
        contain.SetLoadType("Struct Only");
        auto& map = dynamic_cast<TNToNItemMapOptions&>(session->ItemMapOptions());
        map.Items() = {{true, "people", "people_copy"}, {true, "people2", "To Be Created"}};
        session->RowsSelectOptions().LoadRowsType = "All";
        session->MiscOptions().ErrorsToAllow = 50;
        return session;
    }

    fs::path Dir;
};

TEST_F(SessionFileTest, EachConversionTypeWritesItsGoldenFileAndReadsItBack) {
    struct TCase {
        const char* Golden;
        std::function<std::unique_ptr<TConvertSession>()> Build;
        const char* Type;
    };
    const TCase cases[] = {
        {"table.uld", [&] { return TableSession(); }, "TableToTable"},
        {"query.ulq", [&] { return QuerySession(); }, "QueryToTable"},
        {"similar.uls", [&] { return SimilarTablesSession(); }, "TableSetToTable"},
        {"all.ula", [&] { return AllTablesSession(); }, "TableSetToTableSet"},
    };
    // Each case runs the full round trip: build, save, compare with the golden bytes, open again
    // through the factory and compare.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Golden);
        const auto session = c.Build();
        const fs::path file = Dir / c.Golden;
        session->SaveToFile(file.string());
        EXPECT_EQ(ReadFileBytes(file), Golden(c.Golden));
        // A save that creates the file makes it readable and writable by its owner only; the link
        // test shows that an existing file keeps its mode.
        EXPECT_EQ(ModeOf(file), 0600u) << "a new session file is the owner's only";
        // Saving ties the session to its file, so it no longer counts as modified.
        EXPECT_FALSE(session->IsModified());

        // Only the path is passed: the factory learns the conversion type from the file itself.
        const auto loaded = Factory.OpenSession(file.string());
        auto* convert = dynamic_cast<TConvertSession*>(loaded.get());
        ASSERT_NE(convert, nullptr);
        EXPECT_EQ(convert->ConvertTypeOptions().ConvertType, c.Type);
        EXPECT_EQ(convert->FileName, file.string());
        // IsSameAs compares the loaded options with the built ones, so any value lost or changed
        // in the round trip fails here.
        EXPECT_TRUE(convert->IsSameAs(*session));
        EXPECT_FALSE(convert->IsModified());
        // A session with a file shows its path as caption; the next test shows that one without a
        // file shows its description.
        EXPECT_EQ(convert->GetCaption(), file.string());
        // Opening puts the file first in the recent list, which lives under the per-test settings
        // folder set in SetUp.
        EXPECT_EQ(convert->MruList().Items().front(), file.string());
    }
}

TEST_F(SessionFileTest, EditingTheLoadTypeMakesALoadedSessionModified) {
    const fs::path file = Dir / "edit.uld";
    const auto built = TableSession();
    dynamic_cast<TTableDestOptions&>(built->DestSetOptions().Inner()).DestTableOptions().LoadType = "Append";
    // A session that was never saved has no file to match, so it counts as modified.
    EXPECT_TRUE(built->IsModified()) << "a session without a file";
    EXPECT_FALSE(built->IsBlank());
    EXPECT_EQ(built->GetCaption(), built->GetDescription());
    const std::string description = built->GetDescription();
    // rfind from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(description.rfind("From : DB: ", 0), 0u) << description;
    // The source part ends with schema.table, then CR LF, then the destination part.
    EXPECT_NE(description.find(", Table: " + SourceSchema + ".people\r\nTo : DB: "), std::string::npos);
    const std::string destEnd = ", Table: " + DestSchema + ".people_copy";
    // Guards the substr below, whose start would otherwise wrap around for a short description.
    ASSERT_GT(description.size(), destEnd.size());
    EXPECT_EQ(description.substr(description.size() - destEnd.size()), destEnd);
    built->SaveToFile(file.string());

    const auto loaded = Factory.OpenSession(file.string());
    auto& session = dynamic_cast<TConvertSession&>(*loaded);
    EXPECT_FALSE(session.IsModified());
    auto& dest = dynamic_cast<TTableDestOptions&>(session.DestSetOptions().Inner());
    EXPECT_EQ(dest.DestTableOptions().LoadType, "Append");
    // The change alone marks the loaded session modified; saving it clears the mark again.
    dest.DestTableOptions().LoadType = "Replace";
    EXPECT_TRUE(session.IsModified());
    session.SaveToFile(file.string());
    EXPECT_FALSE(session.IsModified());
    // Being modified is judged against the file on disk, which now holds Replace, so the first
    // session, still set to Append, differs from it.
    EXPECT_TRUE(built->IsModified()) << "the first session now differs from the file";
}

TEST_F(SessionFileTest, SavingOverAFileKeepsThePreviousVersionAsBackup) {
    const auto session = TableSession();
    const fs::path file = Dir / "backup.uld";
    session->SaveToFile(file.string());
    // The first save creates the file, so there is nothing to back up.
    EXPECT_FALSE(fs::exists(Dir / "backup.uld.bak"));
    const std::string first = ReadFileBytes(file);

    session->MiscOptions().ErrorsToAllow = 7;
    session->SaveToFile(file.string());
    // The second save keeps the previous bytes under the same name with ".bak" added, then writes
    // the new ones.
    EXPECT_EQ(ReadFileBytes(Dir / "backup.uld.bak"), first);
    EXPECT_NE(ReadFileBytes(file), first);
    EXPECT_NE(ReadFileBytes(file).find("ErrorsToAllow=7\r\n"), std::string::npos);
}

TEST_F(SessionFileTest, SavingKeepsOtherSectionsKeysThePermissionsAndTheLink) {
    // The file is written as another program would leave it: extra sections around Load, a key
    // this code never writes and a mode of 0640, reached through a symbolic link.
    const fs::path target = Dir / "target.uld";
    WriteBytes(target,
               "[SourceDB]\r\nDBType=Oracle\r\nPassword=secret\r\n\r\n"
               "[Load]\r\nConvertType=TableToTable\r\nUpdateKey=old_key\r\nCustom=1\r\n\r\n"
               "[TargetDB]\r\nDBType=MySQL\r\n");
    ::chmod(target.c_str(), 0640);
    const fs::path link = Dir / "link.uld";
    fs::create_symlink(target, link);

    const auto session = TableSession();
    session->DestSetOptions().Inner();
    dynamic_cast<TTableDestOptions&>(session->DestSetOptions().Inner()).DestTableOptions().LoadType =
        "Append";
    // Saved through the link path, not the target path.
    session->SaveToFile(link.string());

    // The save writes through to the target instead of putting a new file in the link's place.
    EXPECT_TRUE(fs::is_symlink(link)) << "the link still points at the file";
    EXPECT_EQ(ModeOf(target), 0640u);
    const TIniFile ini(target);
    // Sections keep their order, and those the session does not write keep their keys.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"SourceDB", "Load", "TargetDB"}));
    EXPECT_EQ(ini.ReadString("SourceDB", "Password", ""), "secret");
    EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "MySQL");
    // UpdateKey keeps its old value because an Append save does not write that key.
    EXPECT_EQ(ini.ReadString("Load", "UpdateKey", ""), "old_key") << "an Append save does not write it";
    EXPECT_EQ(ini.ReadString("Load", "Custom", ""), "1");
    // Keys the session writes but the file lacked, such as DestTable, are added.
    EXPECT_EQ(ini.ReadString("Load", "DestTable", ""), "people_copy");
    const std::vector<std::string> keys = ini.ReadSection("Load");
    // The three keys already in the section stay first and in their order, so added keys come
    // after them.
    EXPECT_EQ(keys.front(), "ConvertType") << "an existing key keeps its place";
    EXPECT_EQ(keys.at(1), "UpdateKey");
    EXPECT_EQ(keys.at(2), "Custom");
    // The backup is named after the path that was saved, the link, and holds the file as it was
    // before, which began with [SourceDB].
    EXPECT_EQ(ReadFileBytes(link.string() + ".bak").find("[SourceDB]"), 0u);
    // Only the two starting entries and the backup remain: no scratch file of the save is left
    // behind.
    for (const auto& entry : fs::directory_iterator(Dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "target.uld" || name == "link.uld" || name == "link.uld.bak")
            << "left over: " << name;
    }
}

TEST_F(SessionFileTest, AFailedSaveLeavesTheFileAsItWas) {
    const fs::path file = Dir / "failing.uld";
    const auto session = TableSession();
    // This save creates the file, so it makes no backup; the directory count below relies on that.
    session->SaveToFile(file.string());
    const std::string before = ReadFileBytes(file);

    // The last options object cannot write its value: nothing of this save reaches the file.
    session->RowsSelectOptions().LoadRows = 99;
    session->MiscOptions().LogFile = "first line\nsecond line";
    // WriteToFile is called directly and throws EFileError; the comparison below shows that the
    // LoadRows change made before it did not reach the file either.
    EXPECT_THROW(session->WriteToFile(file.string()), EFileError);
    EXPECT_EQ(ReadFileBytes(file), before);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(Dir)) {
        (void)entry;
        ++files;
    }
    // One entry means the failed write left neither a backup nor a scratch file.
    EXPECT_EQ(files, 1u) << "no scratch file is left";
}

TEST_F(SessionFileTest, OlderKeyNamesLoadIntoTheSameOptions) {
    const fs::path current = Dir / "current.uld";
    WriteBytes(current, Golden("table.uld"));
    std::string older = Golden("table.uld");
    // Each search carries the line's CR LF so it matches the whole key line; the older file names
    // the source by Schema and Table, names no destination schema or table, and calls the fields
    // Fields.
    older = ReplaceAll(older, "SourceSchema=" + SourceSchema + "\r\n", "Schema=" + SourceSchema + "\r\n");
    older = ReplaceAll(older, "SourceTable=", "Table=");
    older = ReplaceAll(older, "DestSchema=" + DestSchema + "\r\n", "");
    older = ReplaceAll(older, "DestTable=people_copy\r\n", "");
    older = ReplaceAll(older, "DestFields=", "Fields=");
    const fs::path old = Dir / "older.uld";
    WriteBytes(old, older);
    // Makes sure the replacements took effect; a file that still named DestSchema would test
    // nothing here.
    ASSERT_EQ(older.find("DestSchema"), std::string::npos);

    const auto fromCurrent = Factory.OpenSession(current.string());
    const auto fromOlder = Factory.OpenSession(old.string());
    auto& source = dynamic_cast<TTableSourceOptions&>(
        dynamic_cast<TConvertSession&>(*fromOlder).SourceSetOptions().Inner());
    EXPECT_EQ(source.GetSchemaName(), SourceSchema);
    EXPECT_EQ(source.GetItemName(), "people");
    auto& dest =
        dynamic_cast<TTableDestOptions&>(dynamic_cast<TConvertSession&>(*fromOlder).DestSetOptions().Inner());
    // With no DestSchema or DestTable, the destination takes the older Schema and Table values,
    // which here are the source's schema and people.
    EXPECT_EQ(dest.SchemaName(), SourceSchema) << "\"Schema\" serves both sides";
    EXPECT_EQ(dest.TableName(), "people") << "\"Table\" serves both sides";
    // Fields still yields all three names, with the null-if value of name and the date format of
    // born.
    EXPECT_EQ(dest.FieldNames, (std::vector<std::string>{"id", "name", "born"}));
    EXPECT_EQ(dest.NullIfValues.Value("name"), "-");
    EXPECT_EQ(dest.DateFormats.Value("born"), "yyyy-mm-dd");
}

TEST_F(SessionFileTest, AFileWithoutConversionTypeTakesItFromItsExtension) {
    std::string text = Golden("table.uld");
    text = ReplaceAll(text, "ConvertType=TableToTable\r\n", "");
    // Without its side kinds the file is typed by the extension when it is opened; with them,
    // the type name alone is filled in from the extension after loading.
    const fs::path noSides = Dir / "nosides.uld";
    WriteBytes(noSides, ReplaceAll(ReplaceAll(text, "SourceType=Table\r\n", ""), "DestType=Table\r\n", ""));
    const fs::path noName = Dir / "noname.uld";
    WriteBytes(noName, text);
    for (const fs::path& file : {noSides, noName}) {
        SCOPED_TRACE(file.filename().string());
        const auto opened = Factory.OpenSession(file.string());
        auto& session = dynamic_cast<TConvertSession&>(*opened);
        // Both files end up as TableToTable from the .uld extension, with a one-item source set,
        // the Load section, and the destination table still read from the file.
        EXPECT_EQ(session.ConvertTypeOptions().ConvertType, "TableToTable");
        EXPECT_EQ(session.SourceSetOptions().ClassName(), "T1ItemSourceSetOptions");
        EXPECT_EQ(session.SectionName, "Load");
        EXPECT_EQ(dynamic_cast<TTableDestOptions&>(session.DestSetOptions().Inner()).TableName(),
                  "people_copy");
    }
}

}  // namespace
}  // namespace verrandel::test
