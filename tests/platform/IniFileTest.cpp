/*
 * Checks TIniFile against files written byte for byte. Reads match sections and keys without
 * regard to case, use the first of duplicates, and trim blanks and matching outer quotes. Writes
 * rewrite the file with CRLF ends and keep comments and blank lines. The tests also cover file
 * modes, reloading after another writer, batched writes, encodings and refused text, each in its
 * own scratch folder.
 */
#include "platform/UIniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/UErrors.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

// Binary mode writes the text exactly, so "\r\n" pairs and embedded NUL bytes reach the file
// unchanged.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns only the permission bits. A failing stat is reported with EXPECT, because ASSERT cannot
// be used in a function that returns a value.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

}  // namespace

TEST(IniFile, ReadsWithProfileSemantics) {
    const auto dir = test::ScratchDir("ini_read");
    WriteBytes(dir / "s.ini",
               "; leading comment\r\n"
               "[Load]\r\n"
               "  LoadType =  Append  \r\n"
               "Query=\"  select 1  \"\r\n"
               "Single='x'\r\n"
               "Mixed=\"x'\r\n"
               "Twice=\"\"a\"\"\r\n"
               "Empty=\r\n"
               "Eq=a=b\r\n"
               "loadtype=second\r\n"
               ";Hidden=1\r\n"
               "no pair line\r\n"
               "[ SourceDB ]\r\n"
               "Server=one\r\n"
               "[load]\r\n"
               "Late=ignored\r\n");
    const TIniFile ini(dir / "s.ini");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // One pair of matching outer double or single quotes is removed and mismatched quotes stay. A
    // second LoadType key and a second [load] section are ignored, and comment and pair-less lines
    // are skipped.
    const Case cases[] = {
        {"Load", "LoadType", "Append"}, {"LOAD", "loadtype", "Append"}, {"Load", "Query", "  select 1  "},
        {"Load", "Single", "x"},        {"Load", "Mixed", "\"x'"},      {"Load", "Twice", "\"a\""},
        {"Load", "Empty", ""},          {"Load", "Eq", "a=b"},          {"Load", "Hidden", "<default>"},
        {"Load", "Late", "<default>"},  {"sourcedb", "Server", "one"},  {"Missing", "Server", "<default>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
    }
    // Sections and keys are listed in their first spelling without later duplicates, and "[
    // SourceDB ]" loses its inner blanks.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Load", "SourceDB"}));
    EXPECT_EQ(ini.ReadSection("load"),
              (std::vector<std::string>{"LoadType", "Query", "Single", "Mixed", "Twice", "Empty", "Eq"}));
    EXPECT_TRUE(ini.ValueExists("Load", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("Load", "Hidden"));
    EXPECT_TRUE(ini.SectionExists("SOURCEDB"));
}

TEST(IniFile, RawReadKeepsEnclosingQuotesButNotTheBlanksAround) {
    const auto dir = test::ScratchDir("ini_raw");
    WriteBytes(dir / "s.ini", "[Load]\r\nItems=  \"a b\",\"c d\"  \r\nSingle='x'\r\nEq=a=b\r\n");
    const TIniFile ini(dir / "s.ini");
    const std::pair<const char*, const char*> cases[] = {
        {"Items", "\"a b\",\"c d\""}, {"Single", "'x'"}, {"Eq", "a=b"}, {"Missing", "<default>"}};
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(ini.ReadRawString("load", key, "<default>"), expected) << key;
    }
    // ReadString removes only the first and last quote, even though they belong to different
    // quoted items.
    EXPECT_EQ(ini.ReadString("Load", "Items", ""), "a b\",\"c d");
}

TEST(IniFile, IntegersAndBooleans) {
    const auto dir = test::ScratchDir("ini_numbers");
    WriteBytes(dir / "n.ini", "[S]\nA=200\nB=0x20\nC=abc\nD=-1\nE=1\nF=0\nG=True\n");
    const TIniFile ini(dir / "n.ini");
    EXPECT_EQ(ini.ReadInteger("S", "A", 50), 200);
    // Hexadecimal 0x20 reads as 32, and text that is not a number gives the default.
    EXPECT_EQ(ini.ReadInteger("S", "B", 50), 32);
    EXPECT_EQ(ini.ReadInteger("S", "C", 50), 50);
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 50), 50);
    // -1, 1 and True read as true, and 0 reads as false even with a default of true.
    EXPECT_TRUE(ini.ReadBool("S", "D", false));
    EXPECT_TRUE(ini.ReadBool("S", "E", false));
    EXPECT_FALSE(ini.ReadBool("S", "F", true));
    EXPECT_TRUE(ini.ReadBool("S", "G", false));
    EXPECT_FALSE(ini.ReadBool("S", "C", false));
}

TEST(IniFile, WritesInPlaceWithCrLfAndKeepsOtherLines) {
    const auto dir = test::ScratchDir("ini_write");
    const auto file = dir / "w.ini";
    WriteBytes(file, "; comment\n[A]\nx = 1\ny=2\n\n[B]\nz=3\n");
    TIniFile ini(file);
    ini.WriteString("a", "X", "10");
    ini.WriteString("A", "new", "n");
    ini.WriteInteger("C", "i", -5);
    ini.WriteBool("C", "b", true);
    ini.DeleteKey("B", "z");
    // X updates key x of [A] in its old spelling, without the blanks around =. A new key goes
    // after the last key of its section, before the blank line, and a new section is appended.
    // DeleteKey leaves [B] empty, and true is written as 1.
    EXPECT_EQ(ReadFileBytes(file),
              "; comment\r\n[A]\r\nx=10\r\ny=2\r\nnew=n\r\n\r\n[B]\r\n[C]\r\ni=-5\r\nb=1\r\n");
    // EraseSection also matches the section name without regard to case.
    ini.EraseSection("b");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(ini.ReadInteger("C", "i", 0), -5);
}

TEST(IniFile, NewFileIsOwnerOnlyAndRewrittenFileKeepsItsMode) {
    const auto dir = test::ScratchDir("ini_mode");
    TIniFile fresh(dir / "fresh.ini");
    // Constructing and reading leave a missing file absent; the first write creates it with
    // owner-only mode 0600.
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.ini")) << "reading must not create the file";
    EXPECT_EQ(fresh.ReadString("S", "K", "d"), "d");
    fresh.WriteString("S", "K", "v");
    EXPECT_EQ(ModeOf(dir / "fresh.ini"), 0600u);

    WriteBytes(dir / "shared.ini", "[S]\nK=v\n");
    ASSERT_EQ(::chmod((dir / "shared.ini").c_str(), 0640), 0);
    TIniFile shared(dir / "shared.ini");
    shared.WriteString("S", "K", "w");
    // A rewrite keeps the mode of an existing file.
    EXPECT_EQ(ModeOf(dir / "shared.ini"), 0640u);
}

TEST(IniFile, SeesChangesMadeByAnotherWriter) {
    const auto dir = test::ScratchDir("ini_reload");
    const TIniFile reader(dir / "r.ini");
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");
    TIniFile writer(dir / "r.ini");
    writer.WriteString("S", "K", "first");
    // The reader was made before the file existed and still sees each write, including a second,
    // longer value.
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "first");
    writer.WriteString("S", "K", "second, longer");
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "second, longer");
}

TEST(IniFile, UpdateBlockWritesOnceAtTheOutermostEnd) {
    const auto dir = test::ScratchDir("ini_update");
    const auto file = dir / "u.ini";
    {
        TIniFile ini(file);
        // Nested BeginUpdate and EndUpdate pairs are counted. Only the outermost EndUpdate writes,
        // and reads inside the block see the pending values.
        ini.BeginUpdate();
        ini.WriteString("Load", "LoadType", "Append");
        ini.BeginUpdate();
        ini.WriteInteger("Load", "ErrorsToAllow", 5);
        ini.EndUpdate();
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written inside the block";
        EXPECT_EQ(ini.ReadInteger("load", "errorstoallow", 0), 5) << "reads see pending changes";
        ini.EndUpdate();
        EXPECT_EQ(ReadFileBytes(file), "[Load]\r\nLoadType=Append\r\nErrorsToAllow=5\r\n");
        EXPECT_EQ(ModeOf(file), 0600u);

        // A block left open is written when the object is destroyed at the closing brace.
        ini.BeginUpdate();
        ini.DeleteKey("Load", "LoadType");
    }
    EXPECT_EQ(ReadFileBytes(file), "[Load]\r\nErrorsToAllow=5\r\n")
        << "pending changes are written at destruction";
}

TEST(IniFile, ReadsUtf16AndWindows1252Files) {
    const auto dir = test::ScratchDir("ini_encodings");
    WriteBytes(dir / "u16.ini", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xE4\0", 18));
    // Each file's encoding is detected on read. The expected texts differ from the bytes written,
    // so ReadString returns converted text.
    EXPECT_EQ(TIniFile(dir / "u16.ini").ReadString("S", "K", ""), "\xC3\xA4");
    WriteBytes(dir / "ansi.ini", "[S]\r\nK=M\xFCnchen\r\n");
    EXPECT_EQ(TIniFile(dir / "ansi.ini").ReadString("S", "K", ""), "M\xC3\xBCnchen");
}

TEST(IniFile, RefusesTextThatWouldChangeTheFileStructure) {
    const auto dir = test::ScratchDir("ini_refuse");
    TIniFile ini(dir / "x.ini");
    // A line break in a value, = in a key, ] in a section name or a blank key each throws
    // EFileError, and no attempt creates the file.
    EXPECT_THROW(ini.WriteString("S", "K", "line1\r\n[Injected]\r\nk=v"), EFileError);
    EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EFileError);
    EXPECT_THROW(ini.WriteString("S]x", "K", "v"), EFileError);
    EXPECT_THROW(ini.WriteString("S", " ", "v"), EFileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.ini"));
}
