// The number texts, checks, hexadecimal encoders and decoders and GBK text of src/text against plain
// reference implementations and round trips, on any text.
//
// Input: byte 0 chooses the number of decimals (0..15); the rest is the text. Its first eight bytes
// are also read as the bits of an integer and a double.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/conversions.h"
#include "text/gbk.h"

namespace {

using bms::fuzz::expect_equal;
using bms::fuzz::property_failed;

// Booleans go through expect_equal as text, so a failed check prints "true" or "false" for both
// sides.
std::string flag(bool b) { return b ? "true" : "false"; }

// Full-width digits, signs, point and the ideographic space as their ASCII forms.
std::string reference_fold(std::string_view text) {
    struct Form {
        const char* wide;
        char ascii;
    };
    // Each wide form here takes three UTF-8 bytes, which is why the loop below compares three
    // bytes at a time. A form of another length would never match.
    static const Form forms[] = {{"\uFF10", '0'}, {"\uFF11", '1'}, {"\uFF12", '2'}, {"\uFF13", '3'},
                                 {"\uFF14", '4'}, {"\uFF15", '5'}, {"\uFF16", '6'}, {"\uFF17", '7'},
                                 {"\uFF18", '8'}, {"\uFF19", '9'}, {"\uFF0B", '+'}, {"\uFF0D", '-'},
                                 {"\uFF0E", '.'}, {"\u3000", ' '}};
    std::string out;
    // Fewer than three bytes left at the end give a shorter piece that matches no form, so a
    // cut-off character is copied byte by byte, as is any other text.
    for (size_t i = 0; i < text.size();) {
        bool folded = false;
        for (const Form& f : forms)
            if (text.substr(i, 3) == f.wide) {
                out += f.ascii;
                i += 3;
                folded = true;
                break;
            }
        if (!folded) out += text[i++];
    }
    return out;
}

// A fixed set, so the result does not depend on the locale. The ideographic space also counts once
// reference_fold has turned it into ' '.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view s) {
    // Without this an empty text would pass the loop and count as a number; the callers rely on it
    // to refuse "-", "1." and ".5".
    if (s.empty()) return false;
    for (char c : s)
        if (!is_digit(c)) return false;
    return true;
}

// After folding and leading white space: the sign and the text after it.
struct Signed {
    bool negative = false;
    std::string rest;
};
Signed signed_part(std::string_view text) {
    // Folding comes first so that a full-width space or sign is recognised by the ASCII tests that
    // follow.
    std::string s = reference_fold(text);
    size_t i = 0;
    while (i < s.size() && is_space(s[i])) ++i;
    Signed out;
    // One sign at most is taken, and no white space after it: "+-5" leaves "-5" and "- 5" leaves "
    // 5", which both have no leading digits and so read as 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';
    out.rest = s.substr(i);
    return out;
}

std::string leading_digits(const std::string& s) {
    size_t n = 0;
    while (n < s.size() && is_digit(s[n])) ++n;
    return s.substr(0, n);
}

// Works out one wrapped 64-bit number from the text and derives the expected 64-bit, 32-bit and
// hexadecimal results from it, then tests the exact reading and the yes/no checks.
void check_integers(std::string_view text) {
    const Signed part = signed_part(text);
    const std::string digits = leading_digits(part.rest);
    // Modulo 2^64, then as two's complement.
    std::uint64_t wrapped = 0;
    // Unsigned arithmetic makes overflow well defined: "18446744073709551615" gives all ones,
    // which reads as -1 in the signed comparison below.
    for (char c : digits) wrapped = wrapped * 10 + static_cast<std::uint64_t>(c - '0');
    if (part.negative) wrapped = 0 - wrapped;
    expect_equal("decimal_text_to_int64", std::to_string(static_cast<std::int64_t>(wrapped)),
                 std::to_string(bms::decimal_text_to_int64(text)));
    // The low 32 bits of the same number: "4294967296" gives 0 and "2147483648" gives -2147483648.
    expect_equal("decimal_text_to_int32", std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped))),
                 std::to_string(bms::decimal_text_to_int32(text)));
    char hex8[9];
    std::snprintf(hex8, sizeof hex8, "%08X", static_cast<unsigned>(static_cast<std::uint32_t>(wrapped)));
    expect_equal("decimal_text_to_hex8", hex8, bms::decimal_text_to_hex8(text));

    // Without wrapping: none when there are no digits or the value leaves int64.
    std::optional<std::int64_t> exact;
    // "abc" leaves exact empty although wrapped is 0. For "000" find_first_not_of returns npos,
    // the minimum turns that into the length, and the empty remainder fits as the value 0.
    if (!digits.empty()) {
        // Leading zeros take no room; more than 19 digits after them never fit.
        const std::string significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
        // The negative side reaches one further than the positive. Both limits have 19 digits, so
        // one length test serves either sign.
        const std::string limit = part.negative ? "9223372036854775808" : "9223372036854775807";
        // Texts of equal length made of digits alone compare as text in the same order as by
        // value, so no wider integer type is needed.
        const bool fits = significant.size() < limit.size() || (significant.size() == limit.size() && significant <= limit);
        // When the digits fit, wrapping has lost nothing and the sign is already applied;
        // "-9223372036854775808" comes out as the smallest int64.
        if (fits) exact = static_cast<std::int64_t>(wrapped);
    }
    const auto actual = bms::exact_integer_value(text);
    expect_equal("exact_integer_value", exact ? std::to_string(*exact) : "none", actual ? std::to_string(*actual) : "none");
    // Both ends belong to the range, and a text without an exact value is outside it.
    const bool in_range = exact && *exact >= 100000000 && *exact <= 999999999;
    expect_equal("integer_text_in_range", flag(in_range), flag(bms::integer_text_in_range(text, 100000000, 999999999)));

    // The checks look at the text as it is.
    const bool unsigned_text = all_digits(text);
    // Unlike the conversions above, "+5", " 5" and full-width digits are refused here; a single
    // ASCII minus is the one extra allowed.
    const bool signed_text = all_digits(!text.empty() && text[0] == '-' ? text.substr(1) : text);
    expect_equal("is_unsigned_integer_text", flag(unsigned_text), flag(bms::is_unsigned_integer_text(text)));
    expect_equal("is_signed_integer_text", flag(signed_text), flag(bms::is_signed_integer_text(text)));
    // The sign is judged on the wrapped 32-bit value, not on the digits: "2147483648" is not
    // positive, while "4294967297" wraps to 1 and is.
    expect_equal("is_positive_integer_text", flag(unsigned_text && static_cast<std::int32_t>(wrapped) > 0),
                 flag(bms::is_positive_integer_text(text)));
    std::string_view number = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    const size_t point = number.find('.');
    // With a point, digits are required on both sides, so "1." and ".5" fail. A second point fails
    // too, because it lands in the part after the first.
    const bool decimal = point == std::string_view::npos
                             ? all_digits(number)
                             : all_digits(number.substr(0, point)) && all_digits(number.substr(point + 1));
    expect_equal("is_decimal_number_text", flag(decimal), flag(bms::is_decimal_number_text(text)));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes the text once and holds the hexadecimal readers to that value. The readers that take a
// changeable string get a copy of their own.
void check_hex(std::string_view text) {
    // An empty text counts as hexadecimal here, yet decodes to 0 below.
    bool hex = true;
    std::uint64_t value = 0;
    for (char c : text) {
        if (hex_digit(c) < 0) hex = false;
        else value = value * 16 + static_cast<std::uint64_t>(hex_digit(c));
    }
    expect_equal("is_hex_text", flag(hex), flag(bms::is_hex_text(text)));
    // More than eight digits decode to 0 rather than to their low 32 bits: "100000001" gives 0,
    // not 1. This also makes any wrapping of value in longer texts harmless.
    const std::uint64_t decoded = hex && !text.empty() && text.size() <= 8 ? value : 0;
    expect_equal("hex_value", std::to_string(decoded), std::to_string(bms::hex_value(text)));
    std::string copy(text);
    expect_equal("hex_text_to_integer", std::to_string(decoded), std::to_string(bms::hex_text_to_integer(copy)));
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Checked for every text, hexadecimal or not: "xyz" must come back as "XYZ" although its value
    // is 0.
    expect_equal("hex_text_to_integer upper-cases its argument", upper, copy);
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(decoded));
    // The previous call changed copy, so it is filled again from the input.
    copy = std::string(text);
    const float g = bms::hex8_to_float(copy);
    // Bits are compared because a NaN such as 7FC00000 is unequal to itself, and because == would
    // not tell 0 from -0.
    if (std::bit_cast<std::uint32_t>(f) != std::bit_cast<std::uint32_t>(g))
        property_failed("hex8_to_float bits", std::to_string(std::bit_cast<std::uint32_t>(f)),
                        std::to_string(std::bit_cast<std::uint32_t>(g)));
    // Bit 7 set: minus 128 - (v AND 127); clear: v itself, unsigned (two characters give a signed byte).
    const std::string signed_text =
        (decoded & 0x80) ? "-" + std::to_string(128 - (decoded & 127)) : std::to_string(decoded);
    // "FF" gives 128 - 127, so "-1"; "80" gives "-128"; "17F" has bit 7 clear and keeps its higher
    // bit, giving "383".
    expect_equal("hex_signed_byte_text", signed_text, bms::hex_signed_byte_text(text));
    copy = std::string(text);
    expect_equal("hex2_to_signed_text", signed_text, bms::hex2_to_signed_text(copy));
}

void check_encoders(std::int32_t v) {
    char text[16];
    // The cast shows negative numbers as two's complement: -1 prints as FFFFFFFF, while 0 prints
    // as a single "0".
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
    expect_equal("integer_to_hex_text", text, bms::integer_to_hex_text(v));
    // The mask keeps the text at two characters: 256 gives "00" and -1 gives "FF". The four-digit
    // form below does the same with 16 bits.
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(v) & 0xFFu);
    expect_equal("integer_to_hex2", text, bms::integer_to_hex2(v));
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(v) & 0xFFFFu);
    expect_equal("integer_to_hex4", text, bms::integer_to_hex4(v));
}

// The decimal number the text begins with, by strtod on exactly that prefix.
double reference_double(std::string_view text) {
    const Signed part = signed_part(text);
    const std::string& s = part.rest;
    size_t n = 0;
    while (n < s.size() && is_digit(s[n])) ++n;
    const size_t integer_digits = n;
    size_t fraction_digits = 0;
    if (n < s.size() && s[n] == '.') {
        size_t m = n + 1;
        while (m < s.size() && is_digit(s[m])) ++m;
        fraction_digits = m - n - 1;
        // The point joins the number if there are digits on either side of it, so "5." and ".5"
        // are both read but "." is not.
        if (integer_digits + fraction_digits > 0) n = m;
    }
    // Without digits the result is plus zero even after a minus, whereas "-0" gives minus zero;
    // same_bits tells the two apart.
    if (integer_digits + fraction_digits == 0) return 0.0;
    if (n < s.size() && (s[n] == 'e' || s[n] == 'E')) {
        size_t m = n + 1;
        if (m < s.size() && (s[m] == '+' || s[m] == '-')) ++m;
        const size_t first = m;
        while (m < s.size() && is_digit(s[m])) ++m;
        // An exponent without digits is left out of the number: "1e+" reads as 1.
        if (m > first) n = m;
    }
    // Passing just the scanned prefix keeps strtod from accepting more than this grammar: "0x10"
    // is cut to "0" and "inf" never gets here.
    const double value = std::strtod(s.substr(0, n).c_str(), nullptr);
    return part.negative ? -value : value;
}

void same_bits(const char* what, double expected, double actual) {
    if (std::bit_cast<std::uint64_t>(expected) != std::bit_cast<std::uint64_t>(actual)) {
        char e[40], a[40];
        std::snprintf(e, sizeof e, "%.17g", expected);
        // Seventeen significant digits are enough to make two different finite doubles print
        // differently.
        std::snprintf(a, sizeof a, "%.17g", actual);
        property_failed(what, e, a);
    }
}

void check_reals(std::string_view text, double bits_value, int decimals) {
    const double expected = reference_double(text);
    const double actual = bms::decimal_text_to_double(text);
    // strtod keeps subnormal results; the program's reading may flush them to zero.
    if (std::fpclassify(expected) != FP_SUBNORMAL) same_bits("decimal_text_to_double", expected, actual);
    if (std::fpclassify(expected) != FP_SUBNORMAL) {
        char hex8[9];
        // The expected float is rounded twice, from text to double and then to float, which can
        // differ in the last bit from reading the text straight into a float.
        std::snprintf(hex8, sizeof hex8, "%08X", std::bit_cast<std::uint32_t>(static_cast<float>(expected)));
        expect_equal("float_text_to_hex8", hex8, bms::float_text_to_hex8(text));
    }

    // The raw bit pattern reaches magnitudes and digit patterns that text input seldom spells out.
    // Infinities and NaN are skipped.
    for (double value : {actual, bits_value}) {
        if (!std::isfinite(value)) continue;
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.13g", value);
        expect_equal("double_to_text", printed, bms::double_to_text(value));
        const float single = static_cast<float>(value);
        // A finite double such as 1e300 has no finite float, so the float check is left out for
        // it.
        if (std::isfinite(single)) {
            std::snprintf(printed, sizeof printed, "%.6g", static_cast<double>(single));
            expect_equal("float_to_text", printed, bms::float_to_text(single));
        }
        // Exactly `decimals` digits after the point, no exponent, and the value it was, rounded.
        const std::string shown = bms::format_decimals(value, decimals);
        const size_t point = shown.find('.');
        // No point counts as no decimals, which is the right form when decimals is 0.
        const size_t after = point == std::string::npos ? 0 : shown.size() - point - 1;
        // An exponent is refused at every size; the number of decimals is checked below 1e13 only.
        if (shown.find_first_of("eE") != std::string::npos || (std::fabs(value) < 1e13 && after != size_t(decimals)))
            property_failed("format_decimals form", std::to_string(decimals) + " decimals, no exponent", shown);
        if (std::fabs(value) < 1e12) {
            const double back = std::strtod(shown.c_str(), nullptr);
            // Half a unit of the last decimal, plus a relative margin for the double's own
            // rounding. With 2 decimals 1234.5678 may be off by about 0.005, and "1234.57" is off
            // by 0.0022.
            const double allowed = 0.5 * std::pow(10.0, -decimals) + std::fabs(value) * 1e-12 + 1e-300;
            if (std::fabs(back - value) > allowed) property_failed("format_decimals value", std::to_string(value), shown);
        }
        bms::ShortText short_text;
        expect_equal("ShortText::decimals", shown, short_text.decimals(value, decimals).view());
    }
}

// Checks form alone: a lead byte followed by the right number of continuation bytes. The code
// point they spell is not looked at.
bool valid_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A stray continuation byte or an unknown lead byte gives n == 0, which has to stop here
        // because the loop would not advance.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Uses the input twice, as UTF-8 to be encoded and as raw GBK to be decoded, so both directions
// also meet malformed bytes.
void check_gbk(std::string_view text) {
    const std::string gbk = bms::utf8_to_gbk(text);
    expect_equal("gbk_byte_count", std::to_string(gbk.size()), std::to_string(bms::gbk_byte_count(text)));
    const std::string utf8 = bms::gbk_to_utf8(text);
    if (!valid_utf8(utf8)) property_failed("gbk_to_utf8 gives UTF-8", "valid UTF-8", utf8);
    // What went out as GBK comes back as the same GBK.
    expect_equal("GBK round trip", gbk, bms::utf8_to_gbk(bms::gbk_to_utf8(gbk)));
    // Malformed input cannot come back unchanged, since the decoder's output has to be valid
    // UTF-8. Any '?' in the GBK skips the comparison, including one that was in the text itself.
    if (valid_utf8(text) && gbk.find('?') == std::string::npos)
        expect_equal("UTF-8 round trip", text, bms::gbk_to_utf8(gbk));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // With no first byte there is no decimals choice, and size - 1 below would wrap to a huge
    // length.
    if (size < 1) return 0;
    const int decimals = data[0] % 16;
    // A view into the fuzzer's buffer: it is not NUL-terminated and may hold NUL bytes.
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::uint64_t bits = 0;
    // Copying avoids an unaligned read at data + 1. Texts shorter than eight bytes leave the
    // remaining bytes of bits at zero.
    std::memcpy(&bits, text.data(), std::min<size_t>(8, text.size()));

    check_integers(text);
    check_hex(text);
    check_encoders(static_cast<std::int32_t>(bits));
    check_reals(text, std::bit_cast<double>(bits), decimals);
    check_gbk(text);
    return 0;
}
