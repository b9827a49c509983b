/*
 * Checks platform services that tests can replace or redirect: a fixed clock and locale installed
 * for one scope, and the config, documents and help folders found from environment variables and
 * the file system. It also checks the operating-system name read from os-release text. Tests that
 * change HOME and XDG variables put the old values back, since later tests share the process
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/UClock.h"
#include "platform/UFolders.h"
#include "platform/ULocale.h"
#include "platform/USystemInfo.h"
#include "support/TestEnv.h"

using namespace verrandel;

TEST(Clock, ReplacementIsScopedAndTheSystemClockMovesForward) {
    const TDateTimeParts fixed{2020, 6, 1, 9, 15, 2, 7};
    {
        // The fixed clock starts at tick 1000, and Advance(250) moves it to 1250. The scope
        // installs it for this block only; after it, Clock() is the system clock again.
        TFixedClock clock(fixed, 1000);
        TScopedClock scope(clock);
        EXPECT_EQ(Clock().LocalNow(), fixed);
        clock.Advance(250);
        EXPECT_EQ(Clock().TickCount(), 1250);
    }
    EXPECT_NE(Clock().LocalNow().Year, 2020);
    const auto first = Clock().TickCount();
    // Two successive readings of the system tick count must not go backwards.
    EXPECT_GE(Clock().TickCount(), first);
}

TEST(Locale, TimeSeparatorAndLanguageNameFromLocaleFacts) {
    struct SepCase {
        const char* format;
        const char* separator;
    };
    const SepCase seps[] = {{"%H:%M:%S", ":"},    {"%H.%M.%S", "."}, {"%T", ":"},
                            {"%I:%M:%S %p", ":"}, {"%OH:%OM", ":"},  {"%Hh%M", "h"}};
    for (const auto& c : seps) {
        // The separator is the text between the hour and minute directives: %T counts as ":", the
        // O modifier is skipped, and "%Hh%M" gives "h".
        EXPECT_EQ(TProcessLocale::TimeSeparatorOf(c.format), c.separator) << c.format;
    }
    struct LangCase {
        const char* locale;
        const char* name;
    };
    // Names read as the language plus the region in brackets. C and the empty locale mean English,
    // an unknown code keeps its letters, and the @latin modifier is dropped.
    const LangCase langs[] = {{"de_DE.UTF-8", "German (DE)"},
                              {"en_US", "English (US)"},
                              {"C", "English"},
                              {"", "English"},
                              {"fr", "French"},
                              {"xx_YY", "xx (YY)"},
                              {"sr_RS@latin", "Serbian (RS)"}};
    for (const auto& c : langs) {
        EXPECT_EQ(TProcessLocale::LanguageNameOf(c.locale), c.name) << c.locale;
    }
    TFixedLocale german(",", ".", "German (DE)");
    {
        TScopedLocale scope(german);
        EXPECT_EQ(Locale().DecimalSeparator(), ",");
    }
    // Outside the scope the process locale is back and still gives a separator.
    EXPECT_FALSE(Locale().DecimalSeparator().empty());
}

TEST(Folders, ConfigAndDocumentsFoldersFollowXdgRules) {
    const auto dir = test::ScratchDir("folders");
    // getenv can return null, so an unset variable is saved as an empty text.
    const std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dir.c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");

    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative XDG_CONFIG_HOME is ignored in favour of $HOME/.config. With no user-dirs file,
    // the documents folder is $HOME/Documents.
    EXPECT_EQ(AppDataRootFolder(), dir / ".config");
    EXPECT_EQ(DocumentsFolder(), dir / "Documents");

    ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    EXPECT_EQ(AppDataRootFolder(), dir / "cfg");
    std::filesystem::create_directories(dir / "cfg");
    // user-dirs.dirs is read from the current config folder. Its comment line is skipped and $HOME
    // in the value is expanded.
    std::ofstream(dir / "cfg" / "user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(DocumentsFolder(), dir / "Dokumente");

    ::setenv("HOME", oldHome.c_str(), 1);
    if (oldConfig.empty()) {
        ::unsetenv("XDG_CONFIG_HOME");
    } else {
        ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    }
}

// The help pages are found beside a build's executable, in a source tree one level up, and under
// the prefix of an installed program; a folder without index.html does not count.
TEST(Folders, HelpPagesAreFoundBesideABuildAndUnderAnInstalledPrefix) {
    const auto dir = test::ScratchDir("help-folders");
    const auto page = [](const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "index.html") << "<html></html>";
    };
    std::filesystem::create_directories(dir / "usr" / "bin");
    std::filesystem::create_directories(dir / "usr" / "share" / "verrandel" / "help");
    // The share folder exists but has no index.html, so the result is the help folder beside the
    // executable.
    EXPECT_EQ(HelpFolderFor(dir / "usr" / "bin"), dir / "usr" / "bin" / "help")
        << "a folder without index.html is only the fallback";

    page(dir / "usr" / "share" / "verrandel" / "help");
    // Once it holds index.html, the folder under the prefix, share/verrandel/help beside bin, is
    // chosen.
    EXPECT_EQ(HelpFolderFor(dir / "usr" / "bin"), dir / "usr" / "share" / "verrandel" / "help");

    page(dir / "build" / "help");
    page(dir / "help");
    std::filesystem::create_directories(dir / "build");
    EXPECT_EQ(HelpFolderFor(dir / "build"), dir / "build" / "help") << "beside the executable first";
    std::filesystem::remove_all(dir / "build" / "help");
    // With the folder beside the executable gone, the one a level up is found next.
    EXPECT_EQ(HelpFolderFor(dir / "build"), dir / "help");
}

TEST(SystemInfo, OsReleaseNamePrefersPrettyName) {
    EXPECT_EQ(OsReleaseName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    // Without PRETTY_NAME, the result is NAME and VERSION joined by a blank, with double or single
    // quotes stripped.
    EXPECT_EQ(OsReleaseName("NAME=Fedora\nVERSION='39 (Workstation)'\n"), "Fedora 39 (Workstation)");
    EXPECT_EQ(OsReleaseName(""), "");
    // The whole-system text is read on the machine running the test, which must be Linux.
    EXPECT_NE(OperatingSystemText().find("Linux"), std::string::npos);
}
