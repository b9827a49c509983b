#pragma once
// The program's version, one source for --version, the About box, the manual page and the
// package: the project() line of the top CMakeLists.txt (UVersion.cpp is generated from it).

namespace verrandel {

const char* ProgramVersion();

}  // namespace verrandel
