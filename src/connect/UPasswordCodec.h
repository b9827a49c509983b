#pragma once
// The reversible encoding of saved passwords (recent-connection list, session files): DES in
// ECB mode under a key derived from a pass phrase, written as upper-case hexadecimal digits.
// The pass phrase is the setting "PasswordPassPhrase" under "Software\Corbelix\Verrandel" in the
// settings store; when that is missing or empty, the built-in default that every earlier file
// was written with. Thread-safe: each call builds its own key schedule.
#include <string>

namespace verrandel {

constexpr const char* kDefaultPasswordPassPhrase = "58213";

// The pass phrase in use (the setting, else the default).
std::string PasswordPassPhrase();

// Throws EVerrandelError "Error: the last char is NULL char." when the password ends in NUL
// (trailing NULs are the padding and would not survive decoding).
std::string EncryptPassword(const std::string& password);
std::string EncryptPassword(const std::string& password, const std::string& passPhrase);

// Throws EVerrandelError "Error: not a Hex String" for any character that is not a hex digit.
// A trailing unpaired digit and a trailing partial block are ignored; trailing NULs are removed.
// Bytes that are not valid UTF-8 (passwords saved as 8-bit text by older files) are read as
// Windows-1252.
std::string DecryptPassword(const std::string& hex);
std::string DecryptPassword(const std::string& hex, const std::string& passPhrase);

}  // namespace verrandel
