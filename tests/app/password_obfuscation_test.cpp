#include "app/password_obfuscation.h"

#include <gtest/gtest.h>

#include "app/user_settings.h"

namespace bms {
namespace {

TEST(PasswordObfuscation, RoundTripsAndNeverHoldsTheSeparatorOrThePlainText) {
    const std::string passwords[] = {"", "0", "123456", "a,b,c", "12345678901", "\xB2\xE2\xCA\xD4", "PW1$"};
    for (const auto& plain : passwords) {
        const std::string stored = obfuscate_password(plain);
        EXPECT_EQ(stored.find(','), std::string::npos) << plain;
        EXPECT_GE(stored.size(), 12u) << plain;
        if (plain.size() > 4) {
            EXPECT_EQ(stored.find(plain), std::string::npos) << plain;
        }
        auto back = reveal_password(stored);
        ASSERT_TRUE(back.has_value()) << plain;
        EXPECT_EQ(*back, plain);
    }
}

TEST(PasswordObfuscation, PlainTextOfEarlierReleasesIsNotTakenForTheStoredForm) {
    // Anything the 11-character password box can hold, and damaged stored forms, read as plain text.
    const std::string fields[] = {"", "123456", "PW1$", "PW1$0011", "PW1$ABCDEFG", "12345678901"};
    for (const auto& f : fields) EXPECT_FALSE(reveal_password(f).has_value()) << f;
    std::string damaged = obfuscate_password("123456");
    damaged[5] = damaged[5] == '0' ? '1' : '0';
    EXPECT_FALSE(reveal_password(damaged).has_value());
}

TEST(SettingsFields, MissingFieldsReadZeroAndTheLastPieceIsDropped) {
    struct Case {
        std::string text;
        std::vector<std::string> first_nine;
    };
    const Case cases[] = {
        {"", {"", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"x", {"x", "0", "0", "0", "0", "0", "0", "0", "0"}},
        // A file that ends with "," meets the first appended ",0" with an empty field.
        {"a,,b,", {"a", "", "b", "", "0", "0", "0", "0", "0"}},
        {"1,2,3,4,5,6,7,8,9,10,", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const auto& c : cases) {
        auto f = split_settings_fields(c.text);
        ASSERT_GE(f.size(), 9u);
        EXPECT_EQ(std::vector<std::string>(f.begin(), f.begin() + 9), c.first_nine) << c.text;
    }
    // "x" + thirteen "0" fields; the empty piece after the final comma is not a field.
    EXPECT_EQ(split_settings_fields("x").size(), 14u);
}

}  // namespace
}  // namespace bms
