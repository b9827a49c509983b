#pragma once
// Byte-for-byte comparison with an expected file under tests/data/ddl. On a difference the
// actual text is written beside the build's scratch files for inspection.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/TestEnv.h"

namespace verrandel::test {

inline ::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& fileName) {
    const auto path = TestDataDir() / "ddl" / fileName;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream expected;
    if (in) {
        expected << in.rdbuf();
        if (expected.str() == actual) {
            return ::testing::AssertionSuccess();
        }
    }
    const auto out = ScratchDir("golden") / fileName;
    std::ofstream(out, std::ios::binary) << actual;
    return ::testing::AssertionFailure()
           << fileName << (in ? " differs" : " is missing") << "; actual text written to " << out;
}

}  // namespace verrandel::test
