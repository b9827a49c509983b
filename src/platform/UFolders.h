#pragma once
// Where per-user files live: the user's configuration folder (in place of the roaming
// application-data folder), the documents folder, and the running executable.
#include <filesystem>
#include <string>

namespace verrandel {

// $HOME, else the password database's home folder.
std::filesystem::path HomeFolder();

// $XDG_CONFIG_HOME when set to an absolute path, else ~/.config. Stands for the roaming
// application-data folder.
std::filesystem::path AppDataRootFolder();

// XDG_DOCUMENTS_DIR (environment, then $XDG_CONFIG_HOME/user-dirs.dirs), else ~/Documents.
std::filesystem::path DocumentsFolder();

// Full path of the running executable (/proc/self/exe).
std::filesystem::path ExecutablePath();

// The folder of the help pages for an executable in `executableFolder`: beside it (a build
// folder), one level up (a source tree), or share/verrandel/help under its prefix (an installed
// program, /usr/bin/verrandel -> /usr/share/verrandel/help). The first that holds index.html;
// when none does, the folder beside the executable, so the error names a plausible place.
std::filesystem::path HelpFolderFor(const std::filesystem::path& executableFolder);

}  // namespace verrandel
