#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "connect/UPasswordCodec.h"
#include "platform/UErrors.h"
#include "platform/USettingsStore.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

// Expected cipher texts computed independently of this code with OpenSSL:
//   key=$(printf '%s' 58213 | openssl md5 -r | cut -c1-8 | tr a-f A-F)      # D8271BFA
//   (printf '%s' "$password"; head -c $pad /dev/zero) |
//     openssl enc -des-ecb -K $(printf '%s' "$key" | xxd -p) -nopad
//       -provider legacy -provider default | xxd -p -u
struct TVector {
    const char* PassPhrase;
    const char* Clear;
    const char* Hex;
};
const TVector kVectors[] = {
    {"58213", "secret", "4DCEB09CBA61B023"},
    {"58213", "12345678", "5BD870B4C38C3FCB"},  // one full block, no padding
    {"58213", "Tiger#2024", "A72D846EB3C72C69E012E17395F1F3C4"},
    {"58213", "p\xC3\xA4sssw\xC3\xB6rt", nullptr},  // round trip only
    {"58213", "", ""},
    {"11111", "secret", "C3B210839DC0BF09"},
};

class PasswordCodecTest : public ::testing::Test {
protected:
    void SetUp() override { FConfig = test::ScratchDir(test::UniqueName("codec")); }
    std::filesystem::path FConfig;
    test::TScopedEnv FEnv{"XDG_CONFIG_HOME", std::nullopt};
};

}  // namespace

TEST_F(PasswordCodecTest, MatchesIndependentlyComputedVectorsAndRoundTrips) {
    ::setenv("XDG_CONFIG_HOME", FConfig.c_str(), 1);
    EXPECT_EQ(PasswordPassPhrase(), kDefaultPasswordPassPhrase);
    for (const auto& v : kVectors) {
        const std::string hex = EncryptPassword(v.Clear, v.PassPhrase);
        if (v.Hex != nullptr) {
            EXPECT_EQ(hex, v.Hex) << v.Clear;
        }
        EXPECT_EQ(hex.size(), (std::string(v.Clear).size() + 7) / 8 * 16) << v.Clear;
        EXPECT_EQ(DecryptPassword(hex, v.PassPhrase), v.Clear);
    }
    EXPECT_EQ(EncryptPassword("secret"), "4DCEB09CBA61B023") << "the default pass phrase";
    EXPECT_EQ(DecryptPassword("4dceb09cba61b023"), "secret") << "lower-case digits read";
    EXPECT_EQ(DecryptPassword("4DCEB09CBA61B0237"), "secret") << "an unpaired digit is ignored";
    EXPECT_EQ(DecryptPassword("4DCEB09CBA61B02312AB"), "secret") << "a partial block is ignored";
    // Older files hold 8-bit text: "\xE9t\xE9" (Windows-1252) encoded under the default phrase.
    EXPECT_EQ(DecryptPassword("7A5F4FADB3EB8613"), "\xC3\xA9t\xC3\xA9");
}

TEST_F(PasswordCodecTest, PassPhraseSettingChangesTheKey) {
    ::setenv("XDG_CONFIG_HOME", FConfig.c_str(), 1);
    TSettingsStore().WriteString("Software\\Corbelix\\Verrandel", "PasswordPassPhrase", "11111");
    EXPECT_EQ(EncryptPassword("secret"), "C3B210839DC0BF09");
    EXPECT_EQ(DecryptPassword("C3B210839DC0BF09"), "secret");
}

TEST_F(PasswordCodecTest, RejectsTrailingNulAndNonHexText) {
    struct Case {
        std::function<void()> Call;
        const char* Message;
    };
    const Case cases[] = {
        {[] { EncryptPassword(std::string("abc\0", 4), "58213"); }, "Error: the last char is NULL char."},
        {[] { DecryptPassword("4DCEB09CBA61B0G3", "58213"); }, "Error: not a Hex String"},
        {[] { DecryptPassword("4DCE B09C", "58213"); }, "Error: not a Hex String"},
    };
    for (const auto& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << "no error, expected " << c.Message;
        } catch (const EVerrandelError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}
