/*
 * Checks how settings come back from files and the settings store: config.ini values with their
 * defaults, fallbacks and ranges, long and quoted session-file values, and the launch flag stored
 * inverted. Each test writes its input into its own scratch directory and reads it back through
 * the app's readers. Tables of cases run in one loop, and each case's name is streamed into its
 * failure messages.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/UAppSettings.h"
#include "app/UMyIniFile.h"
#include "platform/USettingsStore.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

// Returns the path so that a test can write a file and name it in one expression.
std::filesystem::path WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps the "\r\n" and "\n" endings exactly as the cases spell them. The temporary
    // stream closes at the end of the statement, so the file is complete before any reader opens
    // it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

TEST(ConfigFile, ReadBufferRules) {
    const auto dir = test::ScratchDir("config_readbuffer");
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        int configured;
        int applied;
    };
    // Per the cases, [Unload] ReadBuffer decides when [DBRead] is absent, not a number or 50 (50
    // with Unload 10 gives 10), but not when DBRead is 200. Section and key names match in any
    // case, with blanks around "=". ClampReadBuffer keeps 65535 and turns 0, -5 and 70000 into 50.
    const Case cases[] = {
        {"no file", nullptr, 50, 50},
        {"DBRead 200, Unload not read", "[DBRead]\r\nReadBuffer=200\r\n[Unload]\r\nReadBuffer=10\r\n", 200,
         200},
        {"DBRead absent, Unload 500", "[Unload]\r\nReadBuffer=500\r\n", 500, 500},
        {"DBRead 50, Unload 10", "[DBRead]\r\nReadBuffer=50\r\n[Unload]\r\nReadBuffer=10\r\n", 10, 10},
        {"DBRead 70000", "[DBRead]\r\nReadBuffer=70000\r\n", 70000, 50},
        {"DBRead not a number, Unload 30", "[dbread]\nreadbuffer=lots\n[UNLOAD]\nREADBUFFER = 30\n", 30, 30},
        {"DBRead 0", "[DBRead]\nReadBuffer=0\n", 0, 50},
        {"DBRead negative", "[DBRead]\nReadBuffer=-5\n", -5, 50},
        {"DBRead 65535", "[DBRead]\nReadBuffer=65535\n", 65535, 65535},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Numbering the files gives each case its own file, so the case without content never
        // reads a file written for another case.
        const auto file = dir / ("config" + std::to_string(++n) + ".ini");
        if (c.content != nullptr) {
            WriteFile(file, c.content);
        }
        const TConfigSettings settings = TConfigSettings::ReadFromFile(file);
        EXPECT_EQ(settings.ReadBufferRows, c.configured) << c.name;
        EXPECT_EQ(ClampReadBuffer(settings.ReadBufferRows), c.applied) << c.name;
    }
}

TEST(ConfigFile, TextKeysWithDefaults) {
    const auto dir = test::ScratchDir("config_text");
    // A missing file gives the defaults: no default field type, Oracle as the source and Mysql as
    // the target.
    const TConfigSettings none = TConfigSettings::ReadFromFile(dir / "absent.ini");
    EXPECT_EQ(none.DefaultFieldType, "");
    EXPECT_EQ(none.SourceDBType, "Oracle");
    EXPECT_EQ(none.DestDBType, "Mysql");

    const auto file = WriteFile(dir / "config.ini",
                                "[DBImport]\r\nDefaultFieldType = \"varchar(255)\"\r\n"
                                "[Databases]\r\nSourceDBType=Mysql\r\n");
    const TConfigSettings some = TConfigSettings::ReadFromFile(file);
    // The surrounding double quotes are removed, and a key the file leaves out keeps its default,
    // as DestDBType shows.
    EXPECT_EQ(some.DefaultFieldType, "varchar(255)");
    EXPECT_EQ(some.SourceDBType, "Mysql");
    EXPECT_EQ(some.DestDBType, "Mysql");
    EXPECT_EQ(TConfigSettings::DefaultFileName().filename(), "config.ini");
    EXPECT_EQ(TConfigSettings::DefaultFileName().parent_path().filename(), "Verrandel");
}

TEST(ConfigFile, WriteSafetySettings) {
    const auto dir = test::ScratchDir("config_write_safety");
    const struct {
        const char* Name;
        const char* Content;  // nullptr: no file
        bool Raise;
        int LockWait, NetWrite, ClientRead, ClientWrite;
    } cases[] = {
        {"defaults", nullptr, false, 120, 86400, 0, 0},
        {"all set",
         "[DBWrite]\r\nRaiseServerPacketLimit=1\r\nLockWaitTimeout=5\r\n[DBRead]\r\nNetWriteTimeout=600\r\n"
         "[Databases]\r\nClientReadTimeout=30\r\nClientWriteTimeout=40\r\n",
         true, 5, 600, 30, 40},
        {"out of range",
         "[DBWrite]\r\nRaiseServerPacketLimit=0\r\nLockWaitTimeout=0\r\n[Databases]\r\nClientReadTimeout=-"
         "1\r\n",
         false, 1, 86400, 0, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto file = dir / ("config" + std::to_string(++n) + ".ini");
        if (c.Content != nullptr) {
            WriteFile(file, c.Content);
        }
        const TConfigSettings settings = TConfigSettings::ReadFromFile(file);
        EXPECT_EQ(settings.RaiseServerPacketLimit, c.Raise) << c.Name;
        EXPECT_EQ(settings.LockWaitTimeout, c.LockWait) << c.Name;
        EXPECT_EQ(settings.NetWriteTimeout, c.NetWrite) << c.Name;
        EXPECT_EQ(settings.ClientReadTimeout, c.ClientRead) << c.Name;
        EXPECT_EQ(settings.ClientWriteTimeout, c.ClientWrite) << c.Name;
    }
}

TEST(SessionIni, LongValuesComeBackWhole) {
    const auto dir = test::ScratchDir("myini_long");
    // Longer than the 307,200 characters that profile functions elsewhere stop at, and in
    // characters of two bytes, so neither a character nor a byte limit may cut it.
    const std::string query = "select '" + std::string(400000, 'q') + "' x";
    std::string wide;
    // 310,000 two-byte characters come to 620,000 bytes.
    for (int i = 0; i < 310000; ++i) wide += "\xC3\xA4";
    const auto file = WriteFile(dir / "job.uld", "[Load]\r\nQuery=" + query + "\r\nWide=" + wide +
                                                     "\r\nQuoted=\"  C:\\My Jobs\\a.uld \"\r\nAfter=1\r\n");
    const TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Load", "Query", ""), query);
    EXPECT_EQ(ini.ReadRawString("Load", "Wide", ""), wide);
    EXPECT_EQ(ini.ReadString("Load", "Quoted", ""), "  C:\\My Jobs\\a.uld ");
    // A short key after the long values proves that reading went on past them.
    EXPECT_EQ(ini.ReadString("Load", "After", ""), "1");
}

TEST(AppSettings, ShowLaunchIsStoredInvertedAndMissingMeansShow) {
    const auto dir = test::ScratchDir("showlaunch");
    // The old value is saved before XDG_CONFIG_HOME is pointed at the scratch directory, so that
    // the store writes there. Failed EXPECTs do not stop the test, so the restore at the end still
    // runs.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string oldValue = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);

    TAppSettings::LoadShowLaunch();
    EXPECT_TRUE(TAppSettings::ShowLaunch());
    std::string stored = "<absent>";
    EXPECT_TRUE(TSettingsStore().ReadString(TAppSettings::kKey, "NotShowLaunch", stored));
    // Loading with no stored value shows the launch screen and creates the value, empty.
    EXPECT_EQ(stored, "") << "a missing value is created empty";

    TAppSettings::SetShowLaunch(false);
    TAppSettings::SaveShowLaunch();
    // The flag is stored inverted: false is written as "-1", and true as "0".
    EXPECT_EQ(RegReadString("Software\\Corbelix\\Verrandel", "NotShowLaunch"), "-1");
    // Setting true in memory and then loading again proves the value comes from the store and not
    // from the last call.
    TAppSettings::SetShowLaunch(true);
    TAppSettings::LoadShowLaunch();
    EXPECT_FALSE(TAppSettings::ShowLaunch());

    TAppSettings::SetShowLaunch(true);
    TAppSettings::SaveShowLaunch();
    EXPECT_EQ(RegReadString("Software\\Corbelix\\Verrandel", "NotShowLaunch"), "0");

    if (old != nullptr) {
        ::setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}
