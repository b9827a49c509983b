#include "platform/UTextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/UErrors.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(TextFile, ByteOrderMarkThenUtf8ThenWindows1252) {
    struct Case {
        const char* name;
        std::string bytes;
        TTextEncoding encoding;
        std::string text;
    };
    const Case cases[] = {
        {"plain ASCII", "a=b\r\n", TTextEncoding::teUtf8, "a=b\r\n"},
        {"UTF-8 without BOM", "K\xC3\xB6ln \xE2\x82\xAC", TTextEncoding::teUtf8, "K\xC3\xB6ln \xE2\x82\xAC"},
        {"UTF-8 BOM removed", "\xEF\xBB\xBFK\xC3\xB6ln", TTextEncoding::teUtf8Bom, "K\xC3\xB6ln"},
        {"UTF-16 LE with a surrogate pair",
         std::string("\xFF\xFE"
                     "A\0\xF6\0=\0\x3D\xD8\x00\xDE",
                     12),
         TTextEncoding::teUtf16LE, "A\xC3\xB6=\xF0\x9F\x98\x80"},
        {"UTF-16 BE", std::string("\xFE\xFF\0A\0\xF6", 6), TTextEncoding::teUtf16BE, "A\xC3\xB6"},
        {"UTF-16 LE lone surrogate",
         std::string("\xFF\xFE\x00\xD8"
                     "A\0",
                     6),
         TTextEncoding::teUtf16LE,
         "\xEF\xBF\xBD"
         "A"},
        {"Windows-1252 letters and euro", "K\xF6ln \x80 \x93q\x94", TTextEncoding::teWindows1252,
         "K\xC3\xB6ln \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
        {"Windows-1252 unassigned byte", "a\x81", TTextEncoding::teWindows1252, "a\xC2\x81"},
        {"overlong UTF-8 is not UTF-8", "\xC0\x80", TTextEncoding::teWindows1252, "\xC3\x80\xE2\x82\xAC"},
        {"UTF-8 surrogate is not UTF-8", "\xED\xA0\x80", TTextEncoding::teWindows1252,
         "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"truncated UTF-8 sequence", "ab\xE2\x82", TTextEncoding::teWindows1252, "ab\xC3\xA2\xE2\x80\x9A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectTextEncoding(c.bytes), c.encoding) << c.name;
        EXPECT_EQ(DecodeText(c.bytes), c.text) << c.name;
    }
}

TEST(TextFile, ReadsLinesOfAFileAndNamesAMissingOne) {
    const auto dir = test::ScratchDir("textfile_read");
    WriteBytes(dir / "w.txt", "\xEF\xBB\xBF/a/one.uld\r\n/a/t\xC3\xA4st.uld\r\n\r\n");
    EXPECT_EQ(ReadTextFileLines(dir / "w.txt"),
              (std::vector<std::string>{"/a/one.uld", "/a/t\xC3\xA4st.uld", ""}));
    try {
        ReadTextFile(dir / "missing.txt");
        FAIL() << "no error for a missing file";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + (dir / "missing.txt").string() + "\""),
                  std::string::npos)
            << e.what();
    }
}

TEST(TextFile, AtomicWriteKeepsExistingModeAndGivesNewFilesTheirs) {
    const auto dir = test::ScratchDir("textfile_write");
    WriteFileAtomic(dir / "new.ini", "a", 0600);
    EXPECT_EQ(ModeOf(dir / "new.ini"), 0600u);

    WriteBytes(dir / "shared.ini", "old");
    ASSERT_EQ(::chmod((dir / "shared.ini").c_str(), 0644), 0);
    WriteFileAtomic(dir / "shared.ini", "new", 0600);
    EXPECT_EQ(ModeOf(dir / "shared.ini"), 0644u);
    EXPECT_EQ(ReadFileBytes(dir / "shared.ini"), "new");

    std::filesystem::create_symlink(dir / "shared.ini", dir / "link.ini");
    WriteFileAtomic(dir / "link.ini", "through link", 0600);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadFileBytes(dir / "shared.ini"), "through link");

    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
    }
    EXPECT_EQ(files, 3u) << "a temporary file was left behind";

    EXPECT_THROW(WriteFileAtomic(dir / "no-such-folder" / "x.ini", "a", 0600), EFileError);
}
