// Text helpers of the environment and position windows.
#include <gtest/gtest.h>

#include "modules/environment_monitor_window.h"
#include "modules/position_info_window.h"

namespace bms {
namespace {

// From 8000 upwards the result is the unsigned number less 65536: FF9C is 65436, which gives -100.
// Either letter case works, and unreadable digits give 0.
TEST(Hex4ToSignedText, TwosComplementOfSixteenBits) {
    const struct {
        const char* digits;
        const char* text;
    } cases[] = {{"FF9C", "-100"}, {"0064", "100"}, {"8000", "-32768"}, {"7FFF", "32767"},
                 {"FFFF", "-1"},   {"0000", "0"},   {"ff9c", "-100"},  {"ZZZZ", "0"}};
    for (const auto& c : cases) EXPECT_EQ(hex4_to_signed_text(c.digits), c.text) << c.digits;
}

// Padding only adds: text already longer than the width comes back whole. Dropping more characters
// than there are leaves empty text.
TEST(PositionTexts, PaddingAndDropping) {
    EXPECT_EQ(pad_left_zeros("10203", 6), "010203");
    EXPECT_EQ(pad_left_zeros("58", 3), "058");
    EXPECT_EQ(pad_left_zeros("1234567", 6), "1234567");
    EXPECT_EQ(pad_left_zeros("", 3), "000");
    EXPECT_EQ(drop_last_chars("12030", 2), "120");
    EXPECT_EQ(drop_last_chars("058", 2), "0");
    EXPECT_EQ(drop_last_chars("5", 2), "");
}

}  // namespace
}  // namespace bms
