#pragma once
// Reading and writing whole text files. Text inside the program is UTF-8.
// Reading: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE; without one the bytes are
// taken as UTF-8 when they are valid UTF-8, else as Windows-1252 (the files of older systems).
#include <sys/types.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace verrandel {

enum class TTextEncoding { teUtf8, teUtf8Bom, teUtf16LE, teUtf16BE, teWindows1252 };

// The encoding the rule above picks for these bytes.
TTextEncoding DetectTextEncoding(std::string_view bytes);

// The bytes as UTF-8 text, byte-order mark removed.
std::string DecodeText(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// Unpaired surrogates and an odd final byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Whole file as bytes / as decoded text / as decoded lines (see SplitLines).
// Throw EFileError "Cannot open file \"<path>\". <reason>" when the file cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
std::string ReadTextFile(const std::filesystem::path& path);
std::vector<std::string> ReadTextFileLines(const std::filesystem::path& path);

// The system's text for an errno value ("No such file or directory").
std::string SystemErrorText(int err);

// Opens path for writing with O_WRONLY | O_CREAT | O_CLOEXEC | extraFlags (O_APPEND, O_TRUNC):
// a file it creates is owner-only (0600) whatever the umask allows, an existing file keeps its
// mode. Returns the descriptor, which the caller closes. Throws EFileError
// "Cannot create file \"<path>\". <system text>". Logs, bad files and skipped-row files hold
// row values and statements, so they are created through this.
int OpenOwnerOnlyFile(const std::filesystem::path& path, int extraFlags);
// Creates path as an empty owner-only file when it does not exist (then a stream can open it).
void CreateOwnerOnlyFile(const std::filesystem::path& path);

// Replaces the file's content atomically (temporary file in the same folder, then rename).
// An existing file keeps its permission bits; a new file gets newFileMode. A symbolic link is
// followed and its target replaced. Throws EFileError "Unable to write to <path>. <reason>".
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode);

}  // namespace verrandel
