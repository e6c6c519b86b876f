/*
 * Checks the conversions between text, integers, floating-point numbers and hexadecimal digits
 * against fixed tables of inputs and expected results. A test walks its rows with EXPECT macros,
 * which record a failure and carry on, so one wrong row does not hide the later ones; the value
 * streamed after a check names the row that failed. The tests share only the constants below and
 * can run in any order. Where two functions answer the same question, both are run over the same
 * table, so a change to one that is not made to the other shows up here.
 */
#include "text/conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace bms {
namespace {

constexpr int32_t int32_min = std::numeric_limits<int32_t>::min();
// Taken from numeric_limits because -9223372036854775808 cannot be written directly: the digits
// are read before the minus sign, and 9223372036854775808 does not fit a signed 64-bit integer.
constexpr int64_t int64_min = std::numeric_limits<int64_t>::min();
constexpr int64_t int64_max = std::numeric_limits<int64_t>::max();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The cut-off row holds the first two bytes of a three-byte UTF-8 sequence such as the one for １
// (EF BC 91), so folding must check the remaining length before it looks at a third byte.
TEST(FoldFullWidth, FoldsOnlyDigitsSignsPointAndIdeographicSpace) {
    struct Case {
        const char* text;
        const char* folded;
    } cases[] = {
        {"１２３", "123"},
        {"＋－．０９", "+-.09"},
        {"\u3000７", " 7"},
        {"Ａ，／！中", "Ａ，／！中"},  // other full-width forms stay
        {"\xEF\xBC", "\xEF\xBC"},        // a cut-off sequence stays as it is
        {"a１b", "a1b"},
    };
    for (const Case& c : cases) EXPECT_EQ(fold_full_width(c.text), c.folded) << c.text;
}

// Each width wraps on its own, modulo 2^32 or 2^64. 4294967297 is 2^32 + 1, so it gives 1 in 32
// bits and itself in 64. 99999999999999999999 less five times 2^64 leaves 7766279631452241919,
// whose low 32 bits are 1661992959. Leading white space and one sign are accepted, but a second
// sign or a space after the sign ends the number before any digit, which gives 0.
TEST(DecimalTextToInteger, ReadsLeadingDigitsAndWraps) {
    struct Case {
        const char* text;
        int32_t value32;
        int64_t value64;
    } cases[] = {
        {"12abc", 12, 12},
        {"", 0, 0},
        {"abc", 0, 0},
        {"4294967297", 1, 4294967297},
        {"2147483648", int32_min, 2147483648},
        {"-2147483649", 2147483647, -2147483649},
        {"99999999999999999999", 1661992959, 7766279631452241919},
        {"9223372036854775808", 0, int64_min},
        {"18446744073709551617", 1, 1},
        {" \t\n-42x", -42, -42},
        {"+7", 7, 7},
        {"+-5", 0, 0},
        {"- 5", 0, 0},
        {"1.9", 1, 1},
        {"－１２", -12, -12},
        {"\u3000７", 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decimal_text_to_int32(c.text), c.value32) << c.text;
        EXPECT_EQ(decimal_text_to_int64(c.text), c.value64) << c.text;
    }
}

// Text without digits gives no value here, where the wrapping readers give 0, so a caller can tell
// "" from "0". The limit applies to the value and not to the length: 26 characters of zeros ending
// in 1 still give 1. The negative side reaches one further than the positive, so
// -9223372036854775808 is a value and 9223372036854775808 is not.
TEST(ExactIntegerValue, GivesTheUnwrappedValueOrNothing) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"4294967297", 4294967297},
        {" 0012x", 12},
        {"-7", -7},
        {"２５３", 253},
        {"9223372036854775807", int64_max},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", int64_min},
        {"-9223372036854775809", std::nullopt},
        {"00000000000000000000000001", 1},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(exact_integer_value(c.text), c.value) << c.text;
}

// Both bounds belong to the range: 1 and 253 pass, 0 and 254 fail. Text that has no exact value,
// whether empty, without digits or too long for 64 bits, is outside every range.
TEST(IntegerTextInRange, TestsTheExactValueNotTheWrappedOne) {
    struct Case {
        const char* text;
        bool in_1_to_253;
    } cases[] = {
        {"1", true}, {"253", true}, {"0", false}, {"254", false},
        {"4294967297", false},  // wraps to 1, must still fail
        {"99999999999999999999", false}, {"", false}, {"x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(integer_text_in_range(c.text, 1, 253), c.in_1_to_253) << c.text;
}

// An exponent counts only when digits follow it, so "1e+" stops after the 1. Range is judged on
// the whole number, not on the exponent alone: 100000000000000000000e290 is 1e310, above the
// largest double, and 0.0000000001e-320 is 1e-330, below the smallest. 1e-310 is subnormal but
// must not be flushed to 0.
TEST(DecimalTextToDouble, ParsesTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"3.25", 3.25},
        {"  -1.5e3x", -1500},
        {"+2", 2},
        {".5", 0.5},
        {"-.25", -0.25},
        {"5.", 5},
        {"1e", 1},
        {"1e+", 1},
        {"2E-2", 0.02},
        {"1,5", 1},  // the point is '.' whatever the locale
        {"１．５", 1.5},
        {"", 0},
        {"abc", 0},
        {".", 0},
        {"-", 0},
        {"inf", 0},
        {"nan", 0},
        {"0x1F", 0},
        {"1e-310", 1e-310},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"1e-400", 0},
        {"0.0000000001e-320", 0},
        {"100000000000000000000e290", infinity},
    };
    for (const Case& c : cases) EXPECT_EQ(decimal_text_to_double(c.text), c.value) << c.text;
    // The expected value needs its f suffix: 0.1f and the double 0.1 are different numbers, and
    // EXPECT_EQ compares exactly.
    EXPECT_EQ(decimal_text_to_float("0.1"), 0.1f);
}

TEST(IntegerToHexText, WritesTwosComplementWithoutLeadingZeros) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"}, {-1, "FFFFFFFF"}, {255, "FF"}, {4660, "1234"}, {int32_min, "80000000"}};
    for (const Case& c : cases) EXPECT_EQ(integer_to_hex_text(c.value), c.text) << c.value;
}

// Trailing zeros are dropped after rounding: 0.0061799041f is 0.00617990 to six digits and is
// written 0.0061799. The exponent form starts when the whole part needs more digits than allowed,
// as with 1e13 (14 digits) or 1234567.0f (7 digits), and for small values such as 1e-5.
TEST(NumberToText, DoubleUpTo13AndFloatUpTo6SignificantDigits) {
    struct DoubleCase {
        double value;
        const char* text;
    } doubles[] = {
        {0.1 + 0.2, "0.3"},       {12.0, "12"},   {-0.5, "-0.5"}, {1234567.891, "1234567.891"},
        {1.0 / 3, "0.3333333333333"}, {2.0 / 3, "0.6666666666667"}, {0.0, "0"},
        {1e-5, "1e-05"},          {1e13, "1e+13"},
    };
    for (const DoubleCase& c : doubles) EXPECT_EQ(double_to_text(c.value), c.text) << c.text;
    struct FloatCase {
        float value;
        const char* text;
    } floats[] = {
        {0.7629627585f, "0.762963"}, {0.0061799041f, "0.0061799"}, {1.0001f, "1.0001"},
        {100.0f, "100"},             {-0.1f, "-0.1"},              {1234567.0f, "1.23457e+06"},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(float_to_text(c.value), c.text) << c.text;
}

// The sign follows a comparison with zero, not the sign bit: -0.0004 is below zero and keeps its
// minus, while -0.0 is not and loses it.
TEST(FormatDecimals, RoundsHalfAwayFromZeroAndPadsToTheCount) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {3.4565, 3, "3.457"},
        {-1.5, 3, "-1.500"},
        {12, 3, "12.000"},
        {-0.0004, 3, "-0.000"},  // a negative value that rounds to zero keeps its sign
        {-0.0, 3, "0.000"},
        {0, 3, "0.000"},
        {5, 1, "5.0"},
        {1.005, 2, "1.01"},  // 1.00499999... is lifted by the 1e-12
        {0.125, 2, "0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.00001, 5, "0.00001"},  // would be "1e-05" in the 13-digit form
        {123456789012.345, 3, "123456789012.300"},  // 13 significant digits, then zeros
        {1e13, 1, "10000000000000.0"},
        {3.3, 3, "3.300"},
        {0.0005, 3, "0.001"},
        {-0.0005, 3, "-0.001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_decimals(c.value, c.decimals), c.text) << c.text;
        // The stack-built label text writes the same, also after a unit and before another.
        EXPECT_EQ(ShortText().text("x").decimals(c.value, c.decimals).text("V").view(),
                  "x" + std::string(c.text) + "V");
    }
    EXPECT_EQ(format_3_decimals(-0.0004), "-0.000");
    // Outside the plain 13-digit range, and not finite: the general form.
    for (double v : {1e300, -1e20, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(ShortText().decimals(v, 3).str(), format_decimals(v, 3));
    // The largest 64-bit value has 19 digits, so this also checks that integer() does not narrow
    // its argument to 32 bits.
    EXPECT_EQ(ShortText().integer(-128).text("/").integer(INT64_MAX).view(), "-128/9223372036854775807");
}

// The offsets lie on either side of the tolerance: a difference of 5e-8 counts as equal, one of
// 2e-7 does not. In each row at_least holds exactly when greater or equal does, and greater is
// false for a value that is only above by less than the tolerance.
TEST(RealComparisons, UseTheTolerance) {
    struct Case {
        double x;
        bool at_least, greater, equal;  // each against t = 1
    } cases[] = {
        {1.0, true, false, true},
        {1.0 - 5e-8, true, false, true},
        {1.0 + 5e-8, true, false, true},
        {1.0 - 2e-7, false, false, false},
        {1.0 + 2e-7, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(real_at_least(c.x, 1.0), c.at_least) << c.x;
        EXPECT_EQ(real_greater(c.x, 1.0), c.greater) << c.x;
        EXPECT_EQ(real_equal(c.x, 1.0), c.equal) << c.x;
    }
}

// A pass says which characters the text has, not that its number fits. The positive check also
// looks at the value wrapped to 32 bits, so 4294967297 passes as 1, while 4294967296 (0) and
// 2147483648 (negative) fail. A decimal point needs a digit on both sides. The hex check accepts
// empty text, and "1e5" too, since e is a hex digit.
TEST(InputChecks, PassOnExactlyTheListedCharacters) {
    struct Case {
        const char* text;
        bool positive, unsigned_, signed_, decimal, hex;
    } cases[] = {
        {"", false, false, false, false, true},
        {"0", false, true, true, true, true},
        {"00", false, true, true, true, true},
        {"007", true, true, true, true, true},
        {"4294967297", true, true, true, true, true},  // wraps to 1
        {"4294967296", false, true, true, true, true},  // wraps to 0
        {"2147483648", false, true, true, true, true},  // wraps negative
        {"-5", false, false, true, true, false},
        {"+5", false, false, false, false, false},
        {"12a", false, false, false, false, true},
        {" 1", false, false, false, false, false},
        {"1 ", false, false, false, false, false},
        {"-", false, false, false, false, false},
        {"-0", false, false, true, true, false},
        {"--1", false, false, false, false, false},
        {"5-", false, false, false, false, false},
        {"1.5", false, false, false, true, false},
        {"-0.25", false, false, false, true, false},
        {"007.50", false, false, false, true, false},
        {"1.5.2", false, false, false, false, false},
        {"1..5", false, false, false, false, false},
        {"5.", false, false, false, false, false},
        {".5", false, false, false, false, false},
        {"-.5", false, false, false, false, false},
        {".", false, false, false, false, false},
        {"1e5", false, false, false, false, true},
        {"0x1F", false, false, false, false, false},
        {"abcDEF09", false, false, false, false, true},
        {"１２", false, false, false, false, false},  // full-width digits are not folded here
        {"1２", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_positive_integer_text(c.text), c.positive) << c.text;
        EXPECT_EQ(is_unsigned_integer_text(c.text), c.unsigned_) << c.text;
        EXPECT_EQ(is_signed_integer_text(c.text), c.signed_) << c.text;
        EXPECT_EQ(is_decimal_number_text(c.text), c.decimal) << c.text;
        EXPECT_EQ(is_hex_text(c.text), c.hex) << c.text;
    }
}

// Higher digits are cut off without an error, so different values can give the same text: 74565 is
// 12345 in hex and gives "45" and "2345", and 65536 gives the same as 0. Negative values use their
// two's complement: -56 is FFFFFFC8, hence "C8" and "FFC8".
TEST(HexEncoders, KeepTheLowDigits) {
    struct Case {
        int32_t value;
        const char* hex2;
        const char* hex4;
    } cases[] = {
        {0, "00", "0000"},     {5, "05", "0005"},     {255, "FF", "00FF"},   {256, "00", "0100"},
        {2495, "BF", "09BF"},  {4660, "34", "1234"},  {-56, "C8", "FFC8"},   {-1, "FF", "FFFF"},
        {65536, "00", "0000"}, {74565, "45", "2345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integer_to_hex2(c.value), c.hex2) << c.value;
        EXPECT_EQ(integer_to_hex4(c.value), c.hex4) << c.value;
    }
}

TEST(HexEncoders, TextToEightDigits) {
    struct Case {
        const char* text;
        const char* hex8;
    } decimals[] = {
        {"100000000", "05F5E100"}, {"-1", "FFFFFFFF"},        {"12abc", "0000000C"},
        {"", "00000000"},          {"4294967297", "00000001"}, {"２", "00000002"},
    };
    for (const Case& c : decimals) EXPECT_EQ(decimal_text_to_hex8(c.text), c.hex8) << c.text;
    // These are IEEE 754 single-precision bit patterns, highest digit first. 1e39 is beyond the
    // largest float and becomes infinity, 7F800000; text without a number becomes 0.
    Case floats[] = {
        {"1", "3F800000"},  {"-1", "BF800000"},        {"0.1", "3DCCCCCD"},    {"abc", "00000000"},
        {"-100", "C2C80000"}, {"0.762963", "3F43518B"}, {"1e39", "7F800000"}, {"", "00000000"},
    };
    for (const Case& c : floats) EXPECT_EQ(float_text_to_hex8(c.text), c.hex8) << c.text;
}

// At most eight digits are accepted, so "123456789" gives 0, the same result as a real zero. The
// upper-casing happens even when the text is rejected: "0x1f" gives 0 and is left as "0X1F".
TEST(HexDecoders, UpperCaseTheCallersTextAndGiveZeroWhenInvalid) {
    struct Case {
        const char* text;
        uint64_t value;
        const char* text_after;
    } cases[] = {
        {"ff", 255, "FF"},
        {"FFFFFFFF", 4294967295, "FFFFFFFF"},
        {"00000001", 1, "00000001"},
        {"abcdef", 0xABCDEF, "ABCDEF"},
        {"123456789", 0, "123456789"},
        {" 12", 0, " 12"},
        {"0x1f", 0, "0X1F"},
        {"G1", 0, "G1"},
        {"", 0, ""},
        {"中", 0, "中"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, because hex_text_to_integer changes the string it is given;
        // hex_value then reads the untouched original.
        std::string text = c.text;
        EXPECT_EQ(hex_text_to_integer(text), c.value) << c.text;
        EXPECT_EQ(text, c.text_after);
        EXPECT_EQ(hex_value(c.text), c.value) << c.text;
    }
}

// With bit 7 set the result is the low 7 bits less 128: C8 has 72 there, and 72 - 128 = -56; 181
// has 1, which gives -127.
TEST(HexDecoders, SignedByteText) {
    struct Case {
        const char* text;
        const char* signed_text;
    } cases[] = {
        {"7F", "127"}, {"80", "-128"}, {"FF", "-1"}, {"ff", "-1"}, {"C8", "-56"}, {"00", "0"},
        {"G1", "0"},   {"", "0"},
        {"100", "256"},  // bit 7 clear: the value as it is
        {"181", "-127"},  // bit 7 set: only the low 7 bits count
        {"80000000", "2147483648"},  // bit 7 clear: the whole value unsigned, never through a signed int
        {"FFFFFF7F", "4294967167"},
        {"90a20014", "2426535956"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(hex2_to_signed_text(text), c.signed_text) << c.text;
        EXPECT_EQ(hex_signed_byte_text(c.text), c.signed_text) << c.text;
    }
    std::string lower = "ff";
    hex2_to_signed_text(lower);
    EXPECT_EQ(lower, "FF");
}

TEST(HexDecoders, FloatFromBitPattern) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"3F800000", 1.0f}, {"C2C80000", -100.0f}, {"3dcccccd", 0.1f}, {"", 0.0f}, {"123456789", 0.0f},
        {"80000000", -0.0f},
    };
    // The bits are compared, not the floats, because -0.0f == 0.0f holds and would hide a lost
    // sign in the 80000000 row.
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(std::bit_cast<uint32_t>(hex8_to_float(text)), std::bit_cast<uint32_t>(c.value)) << c.text;
        EXPECT_EQ(std::bit_cast<uint32_t>(hex_float(c.text)), std::bit_cast<uint32_t>(c.value)) << c.text;
    }
    std::string lower = "3f800000";
    hex8_to_float(lower);
    EXPECT_EQ(lower, "3F800000");
}

// The unit and the number of decimals are chosen from the unrounded magnitude, three decimals
// below 10, two below 100, then one. Rounding can therefore carry into another digit without
// changing the form: 9.9999 is shown as "10.000", and 999.96 as "1000.0" rather than in k. The
// sign plays no part in the choice: -1234.5 is scaled to -1.2345 and rounds away from zero to
// "-1.235k".
TEST(FormatEngineeringValue, ScalesByMagnitudeBeforeRounding) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"0", "0.000"},          {"5", "5.000"},           {"9.9999", "10.000"},
        {"9.99999995", "10.00"},  // counts as 10 within the tolerance
        {"12.345", "12.35"},     {"150", "150.0"},         {"999.96", "1000.0"},
        {"1500", "1.500k"},      {"-1234.5", "-1.235k"},   {"15000", "15.00k"},
        {"150000", "150.0k"},    {"1500000", "1.500M"},    {"12345678", "12.35M"},
        {"150000000", "150.0M"}, {"abc", "0.000"},         {"-0.0004", "-0.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_engineering_value(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace bms
