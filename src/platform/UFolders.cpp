/*
 * Resolves per-user folders the XDG way: the home folder from the environment or the password
 * database, and the configuration root. The documents folder falls back from the environment to
 * the user-dirs.dirs file under that root, then to ~/Documents. The running executable comes from
 * /proc, and the help pages are searched relative to its folder.
 */
#include "platform/UFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>

#include "platform/UStrUtils.h"
#include "platform/USystemInfo.h"

namespace verrandel {
namespace {

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file, "$HOME" expanded; "" when absent.
std::string DocumentsDirFromUserDirs(const std::filesystem::path& file, const std::string& home) {
    // A missing or unreadable file fails the first getline, so the result is "".
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // Only a line that starts with the key counts, and the first such line wins.
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0) {
            // Replaces just the five characters of "$HOME": "$HOME/Docs" with home /home/u becomes
            // /home/u/Docs.
            value = home + value.substr(5);
        }
        return value;
    }
    return "";
}

}  // namespace

std::filesystem::path HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            home = pw->pw_dir;
        }
    }
    // Empty when neither source gives a folder; AppDataRootFolder then yields the relative path
    // .config.
    return home;
}

std::filesystem::path AppDataRootFolder() {
    const std::filesystem::path configHome = EnvironmentValue("XDG_CONFIG_HOME");
    // A relative or empty value falls through to the folder under home.
    if (configHome.is_absolute()) {
        return configHome;
    }
    return HomeFolder() / ".config";
}

std::filesystem::path DocumentsFolder() {
    const std::string home = HomeFolder().string();
    std::string documents = EnvironmentValue("XDG_DOCUMENTS_DIR");
    if (documents.empty()) {
        documents = DocumentsDirFromUserDirs(AppDataRootFolder() / "user-dirs.dirs", home);
    }
    // A relative path, from either the environment or the file, falls back to ~/Documents; values
    // from the environment get no $HOME expansion.
    if (!documents.empty() && std::filesystem::path(documents).is_absolute()) {
        return documents;
    }
    return std::filesystem::path(home) / "Documents";
}

std::filesystem::path ExecutablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path when the link cannot be read.
    return ec ? std::filesystem::path() : path;
}

std::filesystem::path HelpFolderFor(const std::filesystem::path& executableFolder) {
    const std::filesystem::path candidates[] = {
        executableFolder / "help",
        executableFolder / ".." / "help",
        executableFolder / ".." / "share" / "verrandel" / "help",
    };
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate / "index.html", ec)) {
            // lexically_normal folds the "..", so /usr/bin gives /usr/share/verrandel/help.
            return candidate.lexically_normal();
        }
    }
    return candidates[0].lexically_normal();
}

}  // namespace verrandel
