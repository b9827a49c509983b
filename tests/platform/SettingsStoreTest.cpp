#include "platform/USettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/UTextFile.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

// Points the current user's configuration folder at a scratch folder for one test.
class TScopedConfigHome {
public:
    explicit TScopedConfigHome(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            FOld = old;
            FHadOld = true;
        }
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~TScopedConfigHome() {
        if (FHadOld) {
            ::setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

private:
    std::string FOld;
    bool FHadOld = false;
};

}  // namespace

TEST(SettingsStore, ValuesRoundTripExactly) {
    const auto dir = test::ScratchDir("store_roundtrip");
    const std::string key = "Software\\Corbelix\\Verrandel";
    struct Case {
        const char* name;
        std::string value;
    };
    const Case cases[] = {
        {"NotShowLaunch", "-1"},
        {"Empty", ""},
        {"Path", "C:\\jobs\\a.uld"},
        {"Blanks", "  padded  "},
        {"Quoted", "\"quoted\""},
        {"Multi", "line1\r\nline2\n\ttab \\n literal"},
        {"Unicode", "K\xC3\xB6ln \xE2\x82\xAC"},
        {"name=with=equals", "v"},
        {" spaced name ", "v2"},
        {"[bracket", "v3"},
    };
    {
        TSettingsStore store(dir / "registry.ini");
        for (const auto& c : cases) {
            store.WriteString(key, c.name, c.value);
        }
    }
    const TSettingsStore reopened(dir / "registry.ini");
    for (const auto& c : cases) {
        std::string value = "<unset>";
        EXPECT_TRUE(reopened.ReadString(key, c.name, value)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    std::string value;
    EXPECT_TRUE(reopened.ReadString("SOFTWARE\\corbelix\\VERRANDEL\\", "notshowlaunch", value));
    EXPECT_EQ(value, "-1");
    EXPECT_FALSE(reopened.ReadString(key, "Absent", value));
    EXPECT_EQ(reopened.GetValueNames(key).size(), std::size(cases));
    EXPECT_EQ(ModeOf(dir / "registry.ini"), 0600u);
}

TEST(SettingsStore, OverwritesAndDeletesValues) {
    const auto dir = test::ScratchDir("store_overwrite");
    TSettingsStore store(dir / "registry.ini");
    store.WriteString("K", "A", "1");
    store.WriteString("K", "B", "2");
    store.WriteString("k", "a", "3");
    EXPECT_EQ(store.GetValueNames("K"), (std::vector<std::string>{"A", "B"}));
    std::string value;
    ASSERT_TRUE(store.ReadString("K", "A", value));
    EXPECT_EQ(value, "3");
    store.DeleteValue("K", "a");
    EXPECT_FALSE(store.ValueExists("K", "A"));
    EXPECT_TRUE(store.ValueExists("K", "B"));

    store.WriteBool("K", "Flag", true);
    store.WriteInteger("K", "Port", 1521);
    ASSERT_TRUE(store.ReadString("K", "Flag", value));
    EXPECT_EQ(value, "-1");
    EXPECT_TRUE(store.ReadBool("K", "flag", false));
    EXPECT_EQ(store.ReadInteger("K", "PORT", 0), 1521);
    EXPECT_EQ(store.ReadInteger("K", "B", 7), 2);
    store.WriteString("K", "Junk", "abc");
    EXPECT_EQ(store.ReadInteger("K", "Junk", 7), 7);
    EXPECT_TRUE(store.ReadBool("K", "Missing", true));
    EXPECT_FALSE(store.ReadBool("K", "Junk", false));
}

TEST(SettingsStore, SubKeysAreEnumeratedByPrefixAndDeletedWithTheirParent) {
    const auto dir = test::ScratchDir("store_subkeys");
    TSettingsStore store(dir / "registry.ini");
    store.WriteString("Software\\Corbelix\\OracleList\\scott@orcl", "User", "scott");
    store.WriteString("Software\\Corbelix\\OracleList\\hr@orcl\\Deep", "X", "1");
    store.CreateKey("Software\\Corbelix\\OracleList\\Empty");
    store.WriteString("Software\\Corbelix\\OracleListOther", "X", "1");
    store.WriteString("Software\\Corbelix\\OracleList\\SCOTT@orcl", "Pwd", "x");

    EXPECT_EQ(store.GetKeyNames("software\\corbelix\\oraclelist"),
              (std::vector<std::string>{"scott@orcl", "hr@orcl", "Empty"}));
    EXPECT_EQ(store.GetKeyNames("Software\\Corbelix"),
              (std::vector<std::string>{"OracleList", "OracleListOther"}));
    EXPECT_EQ(store.GetKeyNames(""), (std::vector<std::string>{"Software"}));
    EXPECT_TRUE(
        store.KeyExists("Software\\Corbelix\\OracleList\\hr@orcl"));  // only its sub-key has a section
    EXPECT_TRUE(store.KeyExists("Software\\Corbelix\\OracleList\\Empty"));

    store.DeleteKey("Software\\Corbelix\\OracleList");
    EXPECT_FALSE(store.KeyExists("Software\\Corbelix\\OracleList"));
    EXPECT_FALSE(store.KeyExists("Software\\Corbelix\\OracleList\\hr@orcl\\Deep"));
    EXPECT_TRUE(store.KeyExists("Software\\Corbelix\\OracleListOther"));
}

TEST(SettingsStore, RegistryHelpersUseTheUsersStoreAndCreateMissingValues) {
    const auto dir = test::ScratchDir("store_helpers");
    TScopedConfigHome home(dir / "config");
    const auto file = dir / "config" / "Corbelix" / "registry.ini";
    EXPECT_EQ(TSettingsStore::DefaultFileName(), file);

    EXPECT_EQ(RegReadString("Software\\Corbelix\\Verrandel", "NotShowLaunch"), "");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(file.parent_path()), 0700u);
    EXPECT_TRUE(TSettingsStore().ValueExists("Software\\Corbelix\\Verrandel", "NotShowLaunch"));

    RegWriteString("Software\\Corbelix\\Verrandel\\SqlFileList", "0", "/home/u/a.sql");
    EXPECT_EQ(RegReadString("Software\\Corbelix\\Verrandel\\SqlFileList", "0"), "/home/u/a.sql");
    EXPECT_EQ(ReadTextFile(file),
              "[Software\\Corbelix\\Verrandel]\r\nNotShowLaunch=\r\n\r\n"
              "[Software\\Corbelix\\Verrandel\\SqlFileList]\r\n0=/home/u/a.sql\r\n");
}

TEST(SettingsStore, RegistryHelpersFailQuietlyWhenTheStoreCannotBeWritten) {
    const auto dir = test::ScratchDir("store_blocked");
    // The store's folder name is taken by a plain file: nothing can be created.
    std::filesystem::create_directories(dir / "config");
    { std::ofstream(dir / "config" / "Corbelix") << "x"; }
    TScopedConfigHome home(dir / "config");
    EXPECT_EQ(RegReadString("Software\\Corbelix\\Verrandel", "NotShowLaunch"), "");
    RegWriteString("Software\\Corbelix\\Verrandel", "NotShowLaunch", "-1");
    EXPECT_EQ(RegReadString("Software\\Corbelix\\Verrandel", "NotShowLaunch"), "");
}

TEST(SettingsStore, WritersInSeveralProcessesLoseNoValue) {
    const auto dir = test::ScratchDir("store_processes");
    const auto file = dir / "registry.ini";
    constexpr int kProcesses = 4;
    constexpr int kValues = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TSettingsStore store(file);
            for (int v = 0; v < kValues; ++v) {
                store.WriteString("Software\\Corbelix\\P" + std::to_string(p), "V" + std::to_string(v), "x");
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TSettingsStore store(file);
    for (int p = 0; p < kProcesses; ++p) {
        EXPECT_EQ(store.GetValueNames("Software\\Corbelix\\P" + std::to_string(p)).size(), size_t{kValues})
            << p;
    }
}
