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

}  // namespace verrandel
