// libFuzzer target for what a session file and a command line hand the program: the profile
// (INI) reader, the quoted comma lists of session keys (round trip must give the items back), and
// the command-line parameter normaliser. Built and run by scripts/fuzz, not by the test command.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "connect/UCmdLineParams.h"
#include "platform/UIniFile.h"
#include "session/UDelimitedText.h"

using namespace verrandel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/verrandel-fuzz-" + std::to_string(getpid()) + ".uld";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input;

    try {
        const TIniFile ini(file);
        for (const std::string& section : ini.ReadSections()) {
            for (const std::string& key : ini.ReadSection(section)) {
                const std::string value = ini.ReadString(section, key, "");
                // A list written as delimited text reads back as the same items (a list of one
                // empty item is written as nothing, like no list: callers skip empty lists).
                const std::vector<std::string> items = SplitDelimitedText(value);
                const bool oneEmpty = items.size() == 1 && items.front().empty();
                if (!oneEmpty && SplitDelimitedText(DelimitedText(items)) != items) {
                    std::abort();
                }
            }
        }
    } catch (const std::exception&) {
        // Unreadable files are reported as errors; only crashes and wrong round trips count.
    }

    std::vector<std::string> arguments;
    size_t start = 0;
    for (size_t at = input.find('\n'); at != std::string::npos; at = input.find('\n', start)) {
        arguments.push_back(input.substr(start, at - start));
        start = at + 1;
    }
    arguments.push_back(input.substr(start));
    (void)NormalizeCmdLineParams(arguments);
    return 0;
}
