#pragma once
// A descriptive text of the operating system, for error reports.
#include <string>

namespace verrandel {

// "<PRETTY_NAME of /etc/os-release>, <kernel name> <release>, <machine> (64-bit)".
std::string OperatingSystemText();

// The PRETTY_NAME of an os-release text (NAME and VERSION when it has none); "" when neither.
std::string OsReleaseName(const std::string& osReleaseText);

}  // namespace verrandel
